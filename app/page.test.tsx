import { screen, waitFor } from "@testing-library/react";
import { renderApp } from "@/app/test/render-app";
import { resetStores } from "@/shared/testing/reset-stores";

beforeEach(() => resetStores());

describe("LandingView", () => {
  it.each([
    ["Iniciar Sesión", "/login", "Iniciar sesión"],
    ["Crear Cuenta", "/register", "Registro"],
  ])("leads a visitor through %s to %s", async (link, path, form) => {
    const { user, location } = renderApp("/");
    expect(await screen.findByRole("heading", { level: 1, name: "Quarn Hub" })).toBeInTheDocument();
    expect(screen.getByText("Deep Space · Dev-first")).toBeInTheDocument();

    await user.click(screen.getByRole("link", { name: link }));
    // The router moves on once the page's code is there.
    await waitFor(() => expect(location()).toBe(path));
    expect(await screen.findByRole("form", { name: form })).toBeInTheDocument();
  });
});
