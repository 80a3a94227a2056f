/**
 * The answer's headers in the Fetch standard's iteration order (sorted lower-case names, repeated
 * values already joined by ", "), except "set-cookie", whose values come apart and stay one per line.
 */
export function responseHeaderObject(headers: Headers): Record<string, string> {
  const result: Record<string, string> = {};
  for (const [name, value] of headers) {
    result[name] = name === "set-cookie" && name in result ? `${result[name]}\n${value}` : value;
  }
  return result;
}
