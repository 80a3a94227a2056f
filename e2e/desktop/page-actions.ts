import { clickAt, pointerReachesWindows, pressKeys } from "./desktop-input";
import type { WebDriverSession } from "./webdriver-client";

/** Clicks the button with this accessible name, inside the element labelled `within` when given. */
export function clickButton(session: WebDriverSession, name: string, within?: string, timeoutMs?: number): Promise<boolean> {
  return session.waitFor<boolean>(
    `const scope = ${JSON.stringify(within ?? null)};
     const root = scope ? document.querySelector('[aria-label="' + scope + '"]') : document;
     if (!root) return false;
     const button = [...root.querySelectorAll("button")].find(
       (candidate) => (candidate.getAttribute("aria-label") || candidate.textContent || "").trim() === ${JSON.stringify(name)});
     if (!button || button.disabled) return false;
     button.click();
     return true;`,
    timeoutMs,
  );
}

/**
 * Presses the button with this accessible name inside the element labelled `within` as a user
 * does, with the real mouse, or where the session has no pointer (the headless Wayland session)
 * with the real keyboard once the button has the focus: either way the page sees a user gesture,
 * which the clipboard asks for and a script's click() is not (the engine's WebDriver has no element
 * click).
 */
export async function clickButtonAsUser(session: WebDriverSession, name: string, within: string): Promise<void> {
  const centre = await session.waitFor<{ x: number; y: number }>(
    `const root = document.querySelector('[aria-label="' + ${JSON.stringify(within)} + '"]');
     const button = root && [...root.querySelectorAll("button")].find(
       (candidate) => (candidate.getAttribute("aria-label") || candidate.textContent || "").trim() === ${JSON.stringify(name)});
     if (!button || button.disabled) return null;
     button.scrollIntoView({ block: "center" });
     ${pointerReachesWindows ? "" : "button.focus(); if (document.activeElement !== button) return null;"}
     const box = button.getBoundingClientRect();
     return { x: box.x + box.width / 2, y: box.y + box.height / 2 };`,
  );
  if (pointerReachesWindows) await clickAt(centre.x, centre.y);
  else await pressKeys("Return");
}

/**
 * The SHA-256 of the text on the clipboard, read back by the page after a real click (the engine
 * reads the clipboard for a user gesture only) and hashed there: the text may be tens of megabytes.
 */
export async function clipboardSha256(session: WebDriverSession, timeoutMs = 60_000): Promise<string> {
  await session.execute(
    `document.getElementById("e2e-clipboard-reader")?.remove();
     window.__e2eClipboardSha256 = null;
     const reader = document.createElement("button");
     reader.id = "e2e-clipboard-reader";
     reader.setAttribute("aria-label", "Leer portapapeles");
     reader.style.cssText = "position:fixed;left:0;top:0;width:40px;height:40px;z-index:2147483647;opacity:0.01";
     reader.onclick = async () => {
       try {
         const bytes = new TextEncoder().encode(await navigator.clipboard.readText());
         const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
         window.__e2eClipboardSha256 = [...digest].map((byte) => byte.toString(16).padStart(2, "0")).join("");
       } catch (error) {
         window.__e2eClipboardSha256 = "failed: " + String(error);
       } finally {
         reader.remove();
       }
     };
     document.body.append(reader);`,
  );
  await clickAt(20, 20);
  return session.waitFor<string>("return window.__e2eClipboardSha256;", timeoutMs);
}

/** The response area's text once it holds every one of `wanted`. */
export function responseAreaShowing(session: WebDriverSession, wanted: string[], timeoutMs = 30_000): Promise<string> {
  return session.waitFor<string>(
    `const area = document.querySelector('[aria-label="Respuesta"]');
     const text = area ? area.textContent : "";
     return ${JSON.stringify(wanted)}.every((part) => text.includes(part)) ? text : "";`,
    timeoutMs,
  );
}

/** Chooses a body view in the response's "Vista" list as the user does. */
export async function chooseBodyView(session: WebDriverSession, view: string): Promise<void> {
  await session.execute(
    `const label = [...document.querySelectorAll('[aria-label="Respuesta"] label')].find((candidate) => candidate.textContent.trim() === "Vista");
     const select = document.getElementById(label.htmlFor);
     select.value = arguments[0];
     select.dispatchEvent(new Event("change", { bubbles: true }));`,
    [view],
  );
}

const toastWith = (text: string) =>
  `[...document.querySelectorAll("[data-sonner-toast]")].some((toast) => toast.textContent.includes(${JSON.stringify(text)}))`;

/**
 * Does what shows the toast with this text, once any such toast of an earlier step has gone, and
 * waits until it shows: an earlier one would otherwise stand for this action's.
 */
export async function toastAfter(session: WebDriverSession, text: string, action: () => Promise<void>, timeoutMs = 60_000): Promise<void> {
  await session.waitFor<boolean>(`return !${toastWith(text)};`, timeoutMs);
  await action();
  await session.waitFor<boolean>(`return ${toastWith(text)};`, timeoutMs);
}
