import { callApi } from "./api-client";
import { signUpThroughApi, type ApiSession } from "./session";

export interface OrganizationSize {
  teams: number;
  /** Active members besides the owner. */
  members: number;
  joinRequests: number;
}

export interface SeededPerson {
  id: string;
  username: string;
}

/** An organisation seeded through the back end, with its lists in the order its page shows them. */
export interface SeededOrganization {
  owner: ApiSession;
  id: string;
  name: string;
  teams: { id: string; name: string }[];
  /** The owner first, then every other member. */
  members: SeededPerson[];
  joinRequests: SeededPerson[];
}

/** The size of the largest organisation the page is held to: 200 teams, 2,000 members and 5,000 join requests. */
export const LARGE_ORGANIZATION: OrganizationSize = { teams: 200, members: 2_000, joinRequests: 5_000 };

interface DetailAnswer {
  organization: {
    teams: { id: string; name: string }[];
    availableMembers: SeededPerson[];
    pendingJoins: { userId: string; username: string }[];
  };
}

/**
 * Signs a new owner up, creates the organisation and its teams ("Grupo 001" onwards) through the
 * back end, and fills it with members and join requests through the back end's test route (served
 * by the back end under test only).
 */
export async function seedOrganization(apiBaseUrl: string, size: OrganizationSize): Promise<SeededOrganization> {
  const owner = await signUpThroughApi(apiBaseUrl);
  const name = `Org grande ${Date.now().toString(36)}`;
  const created = (await callApi(apiBaseUrl, "POST", "/organizations", { body: { name }, token: owner.token })) as { organization: { id: string } };
  const id = created.organization.id;
  for (let team = 1; team <= size.teams; team += 1) {
    await callApi(apiBaseUrl, "POST", `/organizations/${id}/teams`, { body: { name: `Grupo ${String(team).padStart(3, "0")}` }, token: owner.token });
  }
  await callApi(apiBaseUrl, "POST", `/test/organizations/${id}/crowd`, { body: { members: size.members, joinRequests: size.joinRequests } });
  const { organization } = (await callApi(apiBaseUrl, "GET", `/organizations/${id}`, { token: owner.token })) as DetailAnswer;
  return {
    owner,
    id,
    name,
    teams: organization.teams.map((team) => ({ id: team.id, name: team.name })),
    members: organization.availableMembers.map((member) => ({ id: member.id, username: member.username })),
    joinRequests: organization.pendingJoins.map((join) => ({ id: join.userId, username: join.username })),
  };
}

/** The user ids that the team holds now, as the back end answers. */
export async function teamMemberIds(apiBaseUrl: string, organization: SeededOrganization, teamId: string): Promise<string[]> {
  const { organization: detail } = (await callApi(apiBaseUrl, "GET", `/organizations/${organization.id}`, { token: organization.owner.token })) as {
    organization: { teams: { id: string; members: { id: string }[] }[] };
  };
  return detail.teams.find((team) => team.id === teamId)?.members.map((member) => member.id) ?? [];
}
