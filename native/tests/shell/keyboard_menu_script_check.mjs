// Runs the shell's page script in a DOM and prints, per key case, the context-menu events that the
// focused button received and whether the key's default was taken.
// Usage: node keyboard_menu_script_check.mjs <script file> <folder holding node_modules>
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

const [scriptFile, projectRoot] = process.argv.slice(2);
const require = createRequire(path.resolve(projectRoot, "package.json"));
const { JSDOM } = require("jsdom");

const cases = [
  { name: "menu_key", init: { key: "ContextMenu" } },
  { name: "shift_f10", init: { key: "F10", shiftKey: true } },
  { name: "plain_f10", init: { key: "F10" } },
  { name: "ctrl_shift_f10", init: { key: "F10", shiftKey: true, ctrlKey: true } },
  { name: "held_menu_key", init: { key: "ContextMenu", repeat: true } },
  { name: "page_took_key", init: { key: "ContextMenu" }, pageTakes: true },
  { name: "other_key", init: { key: "Enter" } },
];

const results = {};
for (const entry of cases) {
  const dom = new JSDOM("<!doctype html><body></body>", { url: "app://localhost/", runScripts: "outside-only" });
  const { window } = dom;
  window.eval(readFileSync(scriptFile, "utf8"));
  const row = window.document.createElement("button");
  row.textContent = "Eco";
  window.document.body.appendChild(row);
  row.getBoundingClientRect = () => ({ left: 10, top: 20, width: 100, height: 30, right: 110, bottom: 50, x: 10, y: 20 });
  row.focus();
  const menus = [];
  window.document.addEventListener("contextmenu", (event) => {
    menus.push({ target: event.target === row ? "row" : "other", x: event.clientX, y: event.clientY, bubbles: event.bubbles, cancelable: event.cancelable });
  });
  if (entry.pageTakes) row.addEventListener("keydown", (event) => event.preventDefault());
  const key = new window.KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...entry.init });
  row.dispatchEvent(key);
  results[entry.name] = { menus, taken: key.defaultPrevented };
}
process.stdout.write(JSON.stringify(results));
