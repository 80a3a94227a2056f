import { test as base, expect } from "@playwright/test";

/** Tests open pages relative to the site that global set-up serves for this run. */
export const test = base.extend({
  baseURL: async ({}, use) => {
    await use(process.env.E2E_SITE_URL);
  },
});

export { expect };

function fromEnvironment(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run through the Playwright config`);
  return value;
}

/** The back end's address that the site under test was built with. */
export function apiBaseUrl(): string {
  return fromEnvironment("E2E_API_BASE_URL");
}

/**
 * The loopback echo server: any path answers the request as JSON ({method, path, query, headers,
 * body}); "/respond/<status>?type=…&body=…" answers that status, content type and body.
 */
export function echoUrl(): string {
  return fromEnvironment("E2E_ECHO_URL");
}
