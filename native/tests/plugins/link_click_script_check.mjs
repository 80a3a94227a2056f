// Runs the opener's page script in a DOM and prints, per click case, whether the click reached
// "plugin:opener|open_url" and whether the page's own navigation was cancelled.
// Usage: node link_click_script_check.mjs <script file> <folder holding node_modules>
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

const [scriptFile, projectRoot] = process.argv.slice(2);
const require = createRequire(path.resolve(projectRoot, "package.json"));
const { JSDOM } = require("jsdom");

const cases = [
  { name: "blank_https", href: "https://example.com/a", target: "_blank", init: {} },
  { name: "ctrl_http", href: "http://example.com/a", target: "", init: { ctrlKey: true } },
  { name: "shift_mailto", href: "mailto:a@example.com", target: "", init: { shiftKey: true } },
  { name: "blank_tel", href: "tel:+34600000000", target: "_blank", init: {} },
  { name: "plain_click", href: "https://example.com/a", target: "", init: {} },
  { name: "meta_key", href: "https://example.com/a", target: "_blank", init: { metaKey: true } },
  { name: "alt_key", href: "https://example.com/a", target: "_blank", init: { altKey: true } },
  { name: "middle_button", href: "https://example.com/a", target: "_blank", init: { button: 1 } },
  { name: "other_scheme", href: "ftp://example.com/a", target: "_blank", init: {} },
  { name: "page_cancelled", href: "https://example.com/a", target: "_blank", init: {}, cancel: true },
  { name: "inner_element", href: "https://example.com/a", target: "_blank", init: {}, inner: true },
];

const results = {};
for (const entry of cases) {
  const dom = new JSDOM("<!doctype html><body></body>", { url: "app://localhost/", runScripts: "outside-only" });
  const { window } = dom;
  const posted = [];
  window.__QUARN_SHELL_INTERNALS__ = {
    post: (text) => {
      posted.push(JSON.parse(text));
      return Promise.resolve("null");
    },
    callbacks: new Map(),
    deliver: () => {},
  };
  window.eval(readFileSync(scriptFile, "utf8"));
  const link = window.document.createElement("a");
  link.href = entry.href;
  if (entry.target) link.target = entry.target;
  const inner = window.document.createElement("span");
  link.appendChild(inner);
  window.document.body.appendChild(link);
  if (entry.cancel) link.addEventListener("click", (event) => event.preventDefault());
  const event = new window.MouseEvent("click", { bubbles: true, cancelable: true, button: 0, ...entry.init });
  (entry.inner ? inner : link).dispatchEvent(event);
  const opened = posted.length === 1 && posted[0].cmd === "plugin:opener|open_url" ? posted[0].args.url : null;
  results[entry.name] = { opened, cancelled: event.defaultPrevented };
}
process.stdout.write(JSON.stringify(results));
