import { randomBytes } from "node:crypto";

/** Record ids: 24 hexadecimal digits. */
export function newId(): string {
  return randomBytes(12).toString("hex");
}

export const idPattern = "^[0-9a-fA-F]{24}$";

export function nowIso(): string {
  return new Date().toISOString();
}
