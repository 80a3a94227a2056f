import { invoke } from "@/shared/bridge/invoke";

/** Asks the desktop program to open an address with the system's default handler. */
export async function openUrl(url: string): Promise<void> {
  await invoke("plugin:opener|open_url", { url });
}
