import { screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { renderApp, sessionUser } from "@/app/test/render-app";
import { resetStores } from "@/shared/testing/reset-stores";

const events = vi.hoisted(() => [] as string[]);

vi.mock("@/app/workspace/page", async (importOriginal) => {
  events.push("page code asked for");
  return importOriginal();
});

vi.mock("@/app/workspace/layout", async (importOriginal) => {
  const shell = await importOriginal<typeof import("@/app/workspace/layout")>();
  return {
    default: (props: { children: ReactNode }) => {
      events.push("shell drawn");
      return shell.default(props);
    },
  };
});

beforeEach(() => resetStores());

describe("the workspace route", () => {
  it("asks for the page's code with the route's, not once the shell has drawn", async () => {
    renderApp("/workspace", { session: { token: "t", user: sessionUser() } });

    expect(await screen.findByText("Sincronizando árbol de workspaces…")).toBeInTheDocument();
    expect(screen.getByRole("navigation", { name: "Navegación del workspace" })).toBeInTheDocument();
    expect(events[0]).toBe("page code asked for");
    expect(events).toContain("shell drawn");
  });
});
