import { isDesktopShell } from "@/shared/bridge/shell-globals";

/**
 * Opens an address outside the pages: with the system's handler in the desktop program, else (or
 * when the shell refuses) in a new browser window.
 */
export async function openExternalUrl(url: string): Promise<void> {
  if (isDesktopShell()) {
    try {
      const { openUrl } = await import("./opener-binding");
      await openUrl(url);
      return;
    } catch {
      // Fall through to the browser window: the user still gets the page.
    }
  }
  window.open(url, "_blank", "noopener,noreferrer");
}
