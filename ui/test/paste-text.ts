import { fireEvent } from "@testing-library/react";
import { vi } from "vitest";

/**
 * Pastes the text into the element as the system clipboard would hand it over: a paste event whose
 * clipboard data holds the text (jsdom has no clipboard of its own).
 */
export function pasteText(element: Element, text: string): void {
  const event = new Event("paste", { bubbles: true, cancelable: true });
  Object.defineProperty(event, "clipboardData", {
    value: { getData: (type: string) => (type === "text/plain" ? text : ""), types: ["text/plain"] },
  });
  fireEvent(element, event);
}

/**
 * jsdom lays nothing out, so the code editor's measuring (which only places the lines it draws) finds
 * every line zero pixels high, draws them all and then walks them through jsdom's slow ranges. A test
 * of a large text holds the measuring back; the editor still draws what its first estimate shows.
 */
export function holdEditorMeasuring(): void {
  vi.spyOn(window, "requestAnimationFrame").mockImplementation(() => 0);
}
