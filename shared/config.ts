// Build-time settings of the pages. Nothing here is read at run time: Vite
// replaces each `import.meta.env` value when the site is built.

const DEFAULT_API_BASE_URL = "http://127.0.0.1:4000";
const DEFAULT_DOWNLOAD_PAGE_URL = "https://quarnhub.app/downloads";

/** Drops trailing slashes so that paths beginning with "/" can be appended directly. */
function withoutTrailingSlash(url: string): string {
  return url.replace(/\/+$/, "");
}

function buildSetting(value: string | undefined, fallback: string): string {
  const trimmed = value?.trim();
  return withoutTrailingSlash(trimmed ? trimmed : fallback);
}

/** Origin of the back-end service; every back-end path is appended to it. */
export const apiBaseUrl: string = buildSetting(import.meta.env.VITE_API_BASE_URL, DEFAULT_API_BASE_URL);

/** Page where a newer release of the desktop program can be downloaded. */
export const downloadPageUrl: string = buildSetting(
  import.meta.env.VITE_DOWNLOAD_PAGE_URL,
  DEFAULT_DOWNLOAD_PAGE_URL,
);

/** Version of these pages, compared with the one the back end publishes. */
export const appVersion = "1.2.0";
