/**
 * Every text in which the page keeps its drafts and edit buffers (an index and an entry for each),
 * joined: what a new start of the page would find. Runs in the page, so it refers to nothing outside.
 */
export const storedDraftsText = (): string =>
  Object.keys(localStorage)
    .filter((key) => /^quarnhub-request-(drafts?|buffer)-/.test(key))
    .sort()
    .map((key) => localStorage.getItem(key) ?? "")
    .join("\n");

/** The drafts that the stored index names. Runs in the page. */
export const storedDraftCount = (): number => {
  const index = JSON.parse(localStorage.getItem("quarnhub-request-drafts-v2") ?? "{}") as { state?: { drafts?: unknown[] } };
  return index.state?.drafts?.length ?? 0;
};
