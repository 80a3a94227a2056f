import { screen, waitFor } from "@testing-library/react";
import { renderApp, sessionUser } from "@/app/test/render-app";
import { authGuardOutcome, guestGuardOutcome, verificationGuardOutcome } from "./guard-outcome";

const verified = sessionUser();
const unverified = sessionUser({ emailVerifiedAt: null });

describe("guard outcomes", () => {
  it.each([
    { hydrated: false, token: "t", guest: { kind: "message", label: "Cargando sesión…" } },
    { hydrated: true, token: "t", guest: { kind: "redirect", to: "/workspace" } },
    { hydrated: true, token: null, guest: { kind: "children" } },
  ])("guest guard, hydrated $hydrated, token $token", ({ hydrated, token, guest }) => {
    expect(guestGuardOutcome({ hydrated, token })).toEqual(guest);
  });

  it.each([
    { hydrated: false, token: null, outcome: { kind: "message", label: "Cargando sesión…" } },
    { hydrated: true, token: "t", outcome: { kind: "children" } },
    { hydrated: true, token: null, outcome: { kind: "redirect", to: "/login?next=%2Fverify-email" } },
  ])("auth guard, hydrated $hydrated, token $token", ({ hydrated, token, outcome }) => {
    expect(authGuardOutcome({ hydrated, token }, "/login?next=%2Fverify-email")).toEqual(outcome);
  });

  it.each([
    { name: "not hydrated", hydrated: false, token: "t", user: verified, path: "/workspace", outcome: { kind: "message", label: "Cargando sesión…" } },
    { name: "no token", hydrated: true, token: null, user: verified, path: "/workspace", outcome: { kind: "nothing" } },
    { name: "no user", hydrated: true, token: "t", user: null, path: "/workspace", outcome: { kind: "message", label: "Cargando perfil…" } },
    { name: "verified, on the confirmation page", hydrated: true, token: "t", user: verified, path: "/verify-email", outcome: { kind: "redirect", to: "/workspace", label: "Redirigiendo al workspace…" } },
    { name: "unverified, elsewhere", hydrated: true, token: "t", user: unverified, path: "/organizations", outcome: { kind: "redirect", to: "/verify-email", label: "Redirigiendo a verificación…" } },
    { name: "unverified, empty date", hydrated: true, token: "t", user: sessionUser({ emailVerifiedAt: "" }), path: "/workspace", outcome: { kind: "redirect", to: "/verify-email", label: "Redirigiendo a verificación…" } },
    { name: "unverified, on the confirmation page", hydrated: true, token: "t", user: unverified, path: "/verify-email", outcome: { kind: "children" } },
    { name: "verified, elsewhere", hydrated: true, token: "t", user: verified, path: "/workspace", outcome: { kind: "children" } },
  ])("verification guard: $name", ({ hydrated, token, user, path, outcome }) => {
    expect(verificationGuardOutcome({ hydrated, token, user }, path)).toEqual(outcome);
  });
});

describe("routes behind the guards", () => {
  it.each([
    { path: "/", session: undefined, lands: "/" },
    { path: "/login", session: undefined, lands: "/login" },
    { path: "/register", session: undefined, lands: "/register" },
    { path: "/workspace", session: undefined, lands: "/" },
    { path: "/organizations", session: undefined, lands: "/" },
    { path: "/verify-email", session: undefined, lands: "/login?next=%2Fverify-email" },
    { path: "/invite?token=abc", session: undefined, lands: "/invite?token=abc" },
    { path: "/playground", session: undefined, lands: "/playground" },
    { path: "/", session: { token: "t", user: verified }, lands: "/workspace" },
    { path: "/login", session: { token: "t", user: verified }, lands: "/workspace" },
    { path: "/organizations", session: { token: "t", user: verified }, lands: "/organizations" },
    { path: "/verify-email", session: { token: "t", user: verified }, lands: "/verify-email" },
    { path: "/workspace", session: { token: "t", user: unverified }, lands: "/verify-email" },
    { path: "/organizations", session: { token: "t", user: unverified }, lands: "/verify-email" },
  ])("$path with session $session.token ends on $lands", async ({ path, session, lands }) => {
    const { location } = renderApp(path, { session });
    await waitFor(() => expect(location()).toBe(lands));
    expect(await screen.findByRole("main")).toBeInTheDocument();
  });

  it("replaces the route instead of adding a history entry", async () => {
    const { router, location } = renderApp("/workspace");
    await waitFor(() => expect(location()).toBe("/"));
    expect(router.state.historyAction).toBe("REPLACE");
  });

  it("keeps a stored token without a stored user on the profile wait", async () => {
    const { location } = renderApp("/workspace", { session: { token: "t", user: null } });
    expect(await screen.findByText("Cargando perfil…")).toBeInTheDocument();
    expect(location()).toBe("/workspace");
    expect(screen.queryByRole("main")).not.toBeInTheDocument();
  });

  it("shows the not-found page for a path that no route claims", async () => {
    renderApp("/no-such-page");
    expect(await screen.findByRole("heading", { name: "404" })).toBeInTheDocument();
    expect(screen.getByText("This page could not be found.")).toBeInTheDocument();
    expect(document.title).toBe("404: This page could not be found.");
  });
});
