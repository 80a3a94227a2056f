import type { Db } from "../../db/database.js";
import { inviteLink } from "../../lib/mail.js";
import { joinRequestsOf, membersOf, ownerOf } from "../../repositories/organizations.js";
import { teamMemberIds, teamsOf } from "../../repositories/teams.js";
import type { Membership } from "./access.js";

const memberLabels = { owner: "Dueño", member: "Miembro" } as const;

/** The organisation as its administration page reads it; the invitation and join requests are the owner's. */
export function organizationDetail(db: Db, { organization, role }: Membership) {
  const isOwner = role === "owner";
  const owner = ownerOf(db, organization.id);
  return {
    id: organization.id,
    name: organization.name,
    role,
    ...(owner ? { ownerId: owner.id, ownerUsername: owner.username } : {}),
    versionHash: organization.version_hash,
    hasInviteToken: isOwner && organization.invite_token !== null,
    ...(isOwner && organization.invite_token ? { inviteUrl: inviteLink(organization.invite_token) } : {}),
    teams: teamsOf(db, organization.id).map((team) => ({
      id: team.id,
      name: team.name,
      workspaceId: team.workspace_id,
      members: teamMemberIds(db, team.id).map((id) => ({ id })),
      canDeleteTeam: isOwner,
    })),
    availableMembers: membersOf(db, organization.id).map((member) => ({
      id: member.id,
      username: member.username,
      firstName: member.first_name,
      lastName: member.last_name,
      email: member.email,
      label: memberLabels[member.role],
    })),
    pendingJoins: isOwner
      ? joinRequestsOf(db, organization.id).map((join) => ({
          userId: join.user_id,
          username: join.username,
          firstName: join.first_name,
          lastName: join.last_name,
          email: join.email,
          requestedAt: join.requested_at,
        }))
      : [],
  };
}
