import { rawApiFetch } from "@/shared/api/raw-api-fetch";
import { apiErrorText, readJsonBody } from "@/shared/api/read-json-body";

/** Which organisation and owner an invitation link belongs to. */
export interface InvitePreview {
  organizationId: string;
  organizationName: string;
  owner: { displayName: string; username: string };
}

export type InvitePreviewResult = { kind: "preview"; preview: InvitePreview } | { kind: "error"; error: string };

const INVALID_LINK = "Enlace no válido";

function field(record: unknown, key: string): unknown {
  return typeof record === "object" && record !== null ? (record as Record<string, unknown>)[key] : undefined;
}

function text(value: unknown): string | null {
  return typeof value === "string" ? value : null;
}

/** The preview's own keys, or null when the answer lacks one of them. */
export function readInvitePreview(body: unknown): InvitePreview | null {
  const organizationId = text(field(body, "organizationId"));
  const organizationName = text(field(body, "organizationName"));
  const owner = field(body, "owner");
  const displayName = text(field(owner, "displayName"));
  const username = text(field(owner, "username"));
  if (organizationId === null || organizationName === null || displayName === null || username === null) return null;
  return { organizationId, organizationName, owner: { displayName, username } };
}

/** Asks the back end, without any session, whom the link belongs to. Rejects when it cannot be reached. */
export async function loadInvitePreview(linkToken: string): Promise<InvitePreviewResult> {
  const response = await rawApiFetch(`/public/invite?token=${encodeURIComponent(linkToken)}`);
  const body = await readJsonBody(response);
  const preview = response.ok ? readInvitePreview(body) : null;
  return preview ? { kind: "preview", preview } : { kind: "error", error: apiErrorText(body, INVALID_LINK) };
}
