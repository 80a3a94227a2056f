import type { Db } from "../db/database.js";
import { newId } from "../lib/ids.js";
import { addJoinRequest, addMember, touchOrganization } from "./organizations.js";
import { insertUser, markEmailVerified } from "./users.js";
import { createPrivateWorkspace } from "./workspaces.js";

export interface CrowdUser {
  id: string;
  username: string;
}

export interface Crowd {
  members: CrowdUser[];
  joinRequests: CrowdUser[];
}

/**
 * Confirmed users, each with a private workspace, who all sign in with the password of
 * `passwordHash`: `members` of them join the organisation and `joinRequests` more ask to. Their user
 * names carry a fresh tag and a zero-padded number, so each kind lists in the order made.
 */
export function seedCrowd(db: Db, orgId: string, counts: { members: number; joinRequests: number }, passwordHash: string): Crowd {
  const tag = newId().slice(-8);
  const make = (kind: string, index: number): CrowdUser => {
    const username = `${kind}${String(index + 1).padStart(5, "0")}-${tag}`;
    const user = insertUser(db, {
      username,
      email: `${username}@example.test`,
      passwordHash,
      firstName: kind === "m" ? "Miembro" : "Solicitante",
      lastName: String(index + 1),
      birthDate: "1990-01-01",
      useType: "personal",
    });
    markEmailVerified(db, user.id);
    createPrivateWorkspace(db, user.id);
    return { id: user.id, username };
  };
  return db.transaction(() => {
    const members = Array.from({ length: counts.members }, (_, index) => make("m", index));
    for (const member of members) addMember(db, orgId, member.id);
    const joinRequests = Array.from({ length: counts.joinRequests }, (_, index) => make("s", index));
    for (const asking of joinRequests) addJoinRequest(db, orgId, asking.id);
    touchOrganization(db, orgId);
    return { members, joinRequests };
  })();
}
