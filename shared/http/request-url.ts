/** Query entries that carry something: null, absent and empty values are left out. */
function queryPairs(query: Record<string, unknown> | undefined): [string, string][] {
  const pairs: [string, string][] = [];
  for (const [name, value] of Object.entries(query ?? {})) {
    if (value === null || value === undefined) continue;
    const text = String(value);
    if (text !== "") pairs.push([name, text]);
  }
  return pairs;
}

/** The URL with the query appended after "?" or, when the URL already holds one, after "&". */
export function urlWithQuery(url: string, query: Record<string, unknown> | undefined): string {
  const pairs = queryPairs(query);
  if (pairs.length === 0) return url;
  const queryText = new URLSearchParams(pairs).toString();
  return `${url}${url.includes("?") ? "&" : "?"}${queryText}`;
}
