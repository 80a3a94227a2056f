import type { ProbedProgram } from "./probed-program";

/** A script giving the button of that accessible name or text within `within`, or null. */
export const buttonNamed = (name: string, within = "document") =>
  `return [...${within}.querySelectorAll("button")].find((button) => (button.getAttribute("aria-label") || button.textContent || "").trim() === ${JSON.stringify(name)}) ?? null;`;
export const sidebar = `document.querySelector('nav[aria-label="Navegación del workspace"]')`;
export const urlField = `document.querySelector("#rb-url")`;

/** Clicks the element that `selectorScript` gives, once there is one. */
export function clickInPage(program: ProbedProgram, selectorScript: string): Promise<boolean> {
  return program.waitFor<boolean>(`const element = (() => { ${selectorScript} })(); if (!element) return false; element.click(); return true;`);
}
