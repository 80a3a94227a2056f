import { act, screen, waitFor } from "@testing-library/react";
import { installFakeShell } from "@/app/test/fake-shell";
import { renderApp, sessionUser } from "@/app/test/render-app";
import { DEEP_LINK_EVENT } from "./deep-link-router";
// Loaded up front so that the router's on-demand import settles at once in these tests.
import "@/shared/bridge/events";

let shell: ReturnType<typeof installFakeShell> | null = null;
afterEach(() => shell?.uninstall());

async function appWithShell(path: string, session?: { token: string; user: ReturnType<typeof sessionUser> }) {
  shell = installFakeShell();
  const app = renderApp(path, { session });
  const fake = shell;
  await waitFor(() => expect(fake.listenerCount(DEEP_LINK_EVENT)).toBe(1));
  return { ...app, shell: fake };
}

describe("DeepLinkRouter", () => {
  it("subscribes for any target with a registered page callback", async () => {
    const { shell: fake } = await appWithShell("/playground");
    const listen = fake.calls.find((call) => call.cmd === "plugin:event|listen");
    expect(listen?.args).toMatchObject({ event: DEEP_LINK_EVENT, target: { kind: "Any" } });
    expect(typeof listen?.args.handler).toBe("number");
  });

  it.each([
    { link: "quarnhub://invite?token=abc", lands: "/invite?token=abc" },
    { link: "quarnhub://app/verify-invite?token=a+b", lands: "/invite?token=a+b" },
    { link: "quarnhub://verify-email?token=x", lands: "/verify-email?token=x" },
    { link: "quarnhub://organizations?token=t&org=o", lands: "/organizations?token=t&org=o" },
  ])("pushes the route of $link", async ({ link, lands }) => {
    const { shell: fake, location, router } = await appWithShell("/playground", { token: "t", user: sessionUser() });
    act(() => fake.emit(DEEP_LINK_EVENT, link));
    await waitFor(() => expect(location()).toBe(lands));
    expect(router.state.historyAction).toBe("PUSH");
  });

  it("lets the target's guards apply: a visitor's confirmation link ends on the sign-in page", async () => {
    const { shell: fake, location } = await appWithShell("/playground");
    act(() => fake.emit(DEEP_LINK_EVENT, "quarnhub://verify-email?token=x"));
    await waitFor(() => expect(location()).toBe("/login?next=%2Fverify-email"));
  });

  it.each([["not a link"], ["quarnhub://workspace"], [42], [{ url: "quarnhub://invite" }]])(
    "ignores the payload %j",
    async (payload) => {
      const { shell: fake, location } = await appWithShell("/playground");
      act(() => fake.emit(DEEP_LINK_EVENT, payload));
      await screen.findByRole("main");
      expect(location()).toBe("/playground");
    },
  );

  it("unsubscribes when the frame goes away", async () => {
    const { shell: fake, unmount } = await appWithShell("/playground");
    unmount();
    await waitFor(() => expect(fake.listenerCount(DEEP_LINK_EVENT)).toBe(0));
    expect(fake.calls.at(-1)).toMatchObject({ cmd: "plugin:event|unlisten", args: { event: DEEP_LINK_EVENT, eventId: 1 } });
  });

  it("leaves the pages working outside the desktop program", async () => {
    const { location } = renderApp("/playground");
    expect(await screen.findByRole("main")).toBeInTheDocument();
    expect(location()).toBe("/playground");
  });
});
