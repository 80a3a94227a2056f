import type { Transport } from "./send-types";

let loaded: Promise<Transport> | null = null;

/** The native transport's module is fetched on first use and kept. */
export function loadNativeTransport(): Promise<Transport> {
  loaded ??= import("./native-transport").then((module) => module.nativeTransport);
  return loaded;
}
