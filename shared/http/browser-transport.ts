import type { Transport } from "./send-types";

export const browserTransport: Transport = (url, init) => window.fetch(url, init);
