import type { Page } from "@playwright/test";

/**
 * Rejects with a message naming the wait when the promise takes longer than `ms`: a hung run ends with
 * an error. With `failure` (see `pageFailure`), a wait on a page that broke meanwhile ends at once.
 */
export function withDeadline<Value>(promise: Promise<Value>, ms: number, what: string, failure?: Promise<never>): Promise<Value> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`bench: ${what} took more than ${ms} ms`)), ms);
  });
  return Promise.race([promise, expired, ...(failure ? [failure] : [])]).finally(() => clearTimeout(timer));
}

/** Rejects as soon as the page throws an uncaught error or crashes, with the reason: no wait on it can succeed then. */
export function pageFailure(page: Page): Promise<never> {
  const failure = new Promise<never>((_, reject) => {
    page.on("pageerror", (error) => reject(new Error(`bench: the page ${page.url()} failed: ${error.message}`)));
    page.on("crash", () => reject(new Error(`bench: the page ${page.url()} crashed`)));
  });
  // Waits that never race it must not turn its rejection into an unhandled one.
  failure.catch(() => undefined);
  return failure;
}
