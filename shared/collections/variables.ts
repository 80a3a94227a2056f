/** Variable name → value; values may be any JSON value and substitute as their text form. */
export type VariableMap = Record<string, unknown>;

/** The base variables overlaid by the environment's; an empty or absent environment leaves a copy of the base. */
export function mergeVariables(base: VariableMap, environmentVariables?: VariableMap | null): VariableMap {
  if (environmentVariables && Object.keys(environmentVariables).length > 0) {
    return { ...base, ...environmentVariables };
  }
  return { ...base };
}

// The name is as short as possible so "{{ a }}" captures "a" without the spaces around it.
const PLACEHOLDER = /\{\{\s*([^}]+?)\s*\}\}/g;

/** How a value reads inside a text, as the page's own string conversion writes it. */
function textForm(value: unknown): string {
  if (value === null) return "null";
  if (Array.isArray(value)) return value.map((element) => (element === null || element === undefined ? "" : textForm(element))).join(",");
  if (typeof value === "object") return "[object Object]";
  return String(value);
}

/**
 * Replaces every {{name}} whose name the map holds as its own key by the value's text form,
 * in one pass. Unknown names stay, written without the white space inside their braces;
 * braces holding only white space stay exactly as written.
 */
export function resolveTemplate(text: string, variables: VariableMap): string {
  if (!text.includes("{{")) return text;
  return text.replace(PLACEHOLDER, (match, captured: string) => {
    const name = captured.trim();
    if (name === "") return match;
    if (Object.prototype.hasOwnProperty.call(variables, name)) return textForm(variables[name]);
    return `{{${name}}}`;
  });
}
