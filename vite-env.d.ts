/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** Base URL of the back-end service, fixed when the site is built. */
  readonly VITE_API_BASE_URL?: string;
  /** Page where users download a newer release, fixed when the site is built. */
  readonly VITE_DOWNLOAD_PAGE_URL?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
