import { afterEach, describe, expect, it, vi } from "vitest";

async function loadConfig(env: Record<string, string>) {
  for (const [name, value] of Object.entries(env)) vi.stubEnv(name, value);
  vi.resetModules();
  return import("./config");
}

describe("build settings", () => {
  afterEach(() => vi.unstubAllEnvs());

  it("falls back to the local back end and the product's download page", async () => {
    const config = await loadConfig({ VITE_API_BASE_URL: "", VITE_DOWNLOAD_PAGE_URL: " " });
    expect(config.apiBaseUrl).toBe("http://127.0.0.1:4000");
    expect(config.downloadPageUrl).toMatch(/^https:\/\/[^/]+\/downloads$/);
    expect(config.appVersion).toBe("1.2.0");
  });

  it("takes the values given at build time without a trailing slash", async () => {
    const config = await loadConfig({
      VITE_API_BASE_URL: "https://api.example.test/",
      VITE_DOWNLOAD_PAGE_URL: "https://www.example.test/downloads",
    });
    expect(config.apiBaseUrl).toBe("https://api.example.test");
    expect(config.downloadPageUrl).toBe("https://www.example.test/downloads");
  });
});
