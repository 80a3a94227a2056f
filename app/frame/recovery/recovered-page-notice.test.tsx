import { fireEvent, screen, waitFor } from "@testing-library/react";
import { installFakeShell } from "@/app/test/fake-shell";
import { renderApp } from "@/app/test/render-app";
import { RECOVERED_PAGE_DESCRIPTION, RECOVERED_PAGE_TITLE } from "./recovered-page-notice";

let shell: ReturnType<typeof installFakeShell> | null = null;
afterEach(() => {
  shell?.uninstall();
  delete window.__QUARN_SHELL_RECOVERED__;
});

/** The desktop program's page globals, with the recovered mark when the program reloaded the page after a failure. */
function desktopPage({ recovered }: { recovered: boolean }) {
  shell = installFakeShell();
  if (recovered) window.__QUARN_SHELL_RECOVERED__ = true;
}

describe("RecoveredPageNotice", () => {
  it.each([
    { start: "a normal start in the desktop program", recovered: false, desktop: true },
    { start: "a page outside the desktop program", recovered: false, desktop: false },
  ])("says nothing on $start", async ({ recovered, desktop }) => {
    if (desktop) desktopPage({ recovered });
    renderApp("/playground");
    await screen.findByRole("main");
    // The frame's services, the notification area among them, are in place.
    await screen.findByRole("region", { name: /Notifications/ });
    expect(screen.queryByText(RECOVERED_PAGE_TITLE)).not.toBeInTheDocument();
  });

  it("tells the user once, in the page the program loaded again after its page process died", async () => {
    desktopPage({ recovered: true });
    const first = renderApp("/playground");
    expect(await screen.findByText(RECOVERED_PAGE_TITLE)).toBeInTheDocument();
    expect(screen.getByText(RECOVERED_PAGE_DESCRIPTION)).toBeInTheDocument();
    // A plain click: the notice's pointer handling asks for pointer capture, which jsdom lacks.
    fireEvent.click(screen.getByRole("button", { name: "Close toast" }));
    await waitFor(() => expect(screen.queryByText(RECOVERED_PAGE_TITLE)).not.toBeInTheDocument());
    first.unmount();

    // The frame mounted again in the same document: the mark was read already.
    renderApp("/playground");
    await screen.findByRole("region", { name: /Notifications/ });
    expect(screen.queryByText(RECOVERED_PAGE_TITLE)).not.toBeInTheDocument();
  });
});
