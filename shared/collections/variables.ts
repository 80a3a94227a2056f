/** Variable name → value; values may be any JSON value and substitute as their text form. */
export type VariableMap = Record<string, unknown>;

/** The base variables overlaid by the environment's; an empty or absent environment leaves a copy of the base. */
export function mergeVariables(base: VariableMap, environmentVariables?: VariableMap | null): VariableMap {
  if (environmentVariables && Object.keys(environmentVariables).length > 0) {
    return { ...base, ...environmentVariables };
  }
  return { ...base };
}

/** How a value reads inside a text, as the page's own string conversion writes it. */
function textForm(value: unknown): string {
  if (value === null) return "null";
  if (Array.isArray(value)) return value.map((element) => (element === null || element === undefined ? "" : textForm(element))).join(",");
  if (typeof value === "object") return "[object Object]";
  return String(value);
}

const CLOSING_BRACE = 0x7d;

/** What a placeholder becomes: the value of a known name, else the name without white space around it. */
function replacement(placeholder: string, inside: string, variables: VariableMap): string {
  const name = inside.trim();
  if (name === "") return placeholder;
  if (Object.prototype.hasOwnProperty.call(variables, name)) return textForm(variables[name]);
  return `{{${name}}}`;
}

/**
 * Replaces every {{name}} whose name the map holds as its own key by the value's text form,
 * in one pass. Unknown names stay, written without the white space inside their braces;
 * braces holding only white space stay exactly as written.
 *
 * A placeholder is "{{", at least one character other than "}", then "}}", found from left to
 * right. The scan looks each character up a bounded number of times, so a body of megabytes with
 * many "{{" and no closing braces takes one pass, where a pattern search started over at each "{{".
 */
export function resolveTemplate(text: string, variables: VariableMap): string {
  let start = text.indexOf("{{");
  if (start === -1) return text;
  const pieces: string[] = [];
  let copied = 0;
  // The first "}" after the current "{{"; shared by the openings before it.
  let close = -1;
  while (start !== -1) {
    const inside = start + 2;
    if (close < inside) close = text.indexOf("}", inside);
    if (close === -1) break;
    if (close > inside && text.charCodeAt(close + 1) === CLOSING_BRACE) {
      pieces.push(text.slice(copied, start), replacement(text.slice(start, close + 2), text.slice(inside, close), variables));
      copied = close + 2;
      start = text.indexOf("{{", copied);
    } else {
      start = text.indexOf("{{", start + 1);
    }
  }
  if (copied === 0) return text;
  pieces.push(text.slice(copied));
  return pieces.join("");
}
