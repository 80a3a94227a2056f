import { render, screen } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { appRoutes } from "@/app/routes";
import { resetStores } from "@/shared/testing/reset-stores";

const evaluated = vi.hoisted(() => ({ frameServices: false }));

vi.mock("./frame-services", async (importOriginal) => {
  evaluated.frameServices = true;
  return importOriginal();
});

beforeEach(() => {
  resetStores();
  // The update check is one of the services; it meets a back end that is down.
  vi.stubGlobal("fetch", vi.fn(async () => Promise.reject(new TypeError("Failed to fetch"))));
});

// Mounted without the render helper on purpose: the helper has the services' code loaded beforehand.
describe("start-up of the frame", () => {
  it("draws the landing page before the frame's services are evaluated, and adds them after that paint", async () => {
    render(<RouterProvider router={createMemoryRouter(appRoutes, { initialEntries: ["/"] })} />);

    expect(screen.getByRole("heading", { level: 1, name: "Quarn Hub" })).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Iniciar Sesión" })).toBeInTheDocument();
    expect(evaluated.frameServices).toBe(false);
    expect(screen.queryByRole("region", { name: /Notifications/ })).not.toBeInTheDocument();

    expect(await screen.findByRole("region", { name: /Notifications/ })).toBeInTheDocument();
    expect(evaluated.frameServices).toBe(true);
  });
});
