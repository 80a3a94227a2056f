import { test as base, expect } from "@playwright/test";

/** Tests open pages relative to the site that global set-up serves for this run. */
export const test = base.extend({
  baseURL: async ({}, use) => {
    await use(process.env.E2E_SITE_URL);
  },
});

export { expect };

/** The back end's address that the site under test was built with. */
export function apiBaseUrl(): string {
  const url = process.env.E2E_API_BASE_URL;
  if (!url) throw new Error("E2E_API_BASE_URL is not set: run through the Playwright config");
  return url;
}
