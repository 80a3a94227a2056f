import { act, screen, waitFor } from "@testing-library/react";
import { installFakeShell } from "@/app/test/fake-shell";
import { renderApp } from "@/app/test/render-app";
import { downloadPageUrl } from "@/shared/config";
import { useUpdateNoticeStore } from "@/shared/stores/update-notice-store";
// Loaded up front so that the on-demand import of the link-opening binding settles at once here.
import "../opener-binding";

const updateNowUrl = `${downloadPageUrl}?utm_source=desktop&utm_medium=update_now`;

async function appWithNotice() {
  const openWindow = vi.spyOn(window, "open").mockReturnValue(null);
  const app = renderApp("/playground");
  await screen.findByRole("main");
  act(() => useUpdateNoticeStore.getState().show("1.10.0", "1.2.0"));
  return { ...app, openWindow };
}

afterEach(() => {
  vi.restoreAllMocks();
  delete window.__QUARN_SHELL_INTERNALS__;
});

describe("UpdateNoticeDialog", () => {
  it("announces both versions in a modal alert dialog", async () => {
    await appWithNotice();
    const dialog = screen.getByRole("alertdialog", { name: "Nueva versión disponible" });
    expect(dialog).toHaveAttribute("aria-modal", "true");
    expect(dialog).toHaveAccessibleDescription(
      "Hay una actualización en el servidor (1.10.0). Tu instalación es 1.2.0. Puedes descargar el instalador más reciente o abrir la web de descargas.",
    );
  });

  it("closes with \"Más tarde\" and neither with Escape nor with a press on the overlay", async () => {
    const { user } = await appWithNotice();
    await user.keyboard("{Escape}");
    await user.click(screen.getByRole("alertdialog"));
    expect(screen.getByRole("alertdialog")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Más tarde" }));
    expect(screen.queryByRole("alertdialog")).not.toBeInTheDocument();
    expect(useUpdateNoticeStore.getState()).toMatchObject({ open: false, remoteVersion: "1.10.0", localVersion: "1.2.0" });
  });

  it("opens the download page in a new window from \"Ir a la web\" and stays open", async () => {
    const { user, openWindow } = await appWithNotice();
    await user.click(screen.getByRole("button", { name: "Ir a la web" }));
    expect(openWindow).toHaveBeenCalledWith(downloadPageUrl, "_blank", "noopener,noreferrer");
    expect(screen.getByRole("alertdialog")).toBeInTheDocument();
  });

  it("opens the tagged download page from \"Actualizar ahora\", explains the install and closes", async () => {
    const { user, openWindow } = await appWithNotice();
    await user.click(screen.getByRole("button", { name: "Actualizar ahora" }));
    expect(openWindow).toHaveBeenCalledWith(updateNowUrl, "_blank", "noopener,noreferrer");
    expect(await screen.findByText("Descarga e instalación")).toBeInTheDocument();
    expect(screen.getByText(/Se abrió la página de descargas/)).toBeInTheDocument();
    expect(screen.queryByRole("alertdialog")).not.toBeInTheDocument();
  });

  it.each([
    { name: "the system's handler when the shell opens it", refuses: false, windowOpened: false },
    { name: "a new window when the shell refuses", refuses: true, windowOpened: true },
  ])("uses $name", async ({ refuses, windowOpened }) => {
    const shell = installFakeShell((call) => {
      if (call.cmd === "plugin:opener|open_url" && refuses) throw new Error("not allowed");
      return null;
    });
    const { user, openWindow } = await appWithNotice();
    await user.click(screen.getByRole("button", { name: "Ir a la web" }));
    await waitFor(() => expect(shell.calls.some((call) => call.cmd === "plugin:opener|open_url")).toBe(true));
    expect(shell.calls.find((call) => call.cmd === "plugin:opener|open_url")?.args).toEqual({ url: downloadPageUrl });
    await waitFor(() => expect(openWindow).toHaveBeenCalledTimes(windowOpened ? 1 : 0));
  });
});
