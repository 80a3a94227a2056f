import type { FakeBackend } from "@/shared/testing/fake-backend";
import { jsonResponse } from "@/shared/testing/fake-backend";

export const PRIVATE_ID = "ws-private";
export const TEAM_WS = "ws-team";

/** A user with a private workspace and one organisation with one team. */
export function sidebarTree(overrides: { organizations?: unknown[] } = {}) {
  return {
    privateWorkspace: { id: PRIVATE_ID, label: "Mi espacio" },
    organizations: overrides.organizations ?? [
      {
        id: "o1",
        name: "Acme",
        role: "owner",
        ownerUsername: "ana",
        teamsCount: 1,
        requestsCount: 4,
        teams: [{ id: "t1", name: "Backend", workspaceId: TEAM_WS }],
      },
    ],
  };
}

export const collection = (id: string, name: string, position = 0) => ({ id, name, position });

export const storedRequest = (id: string, collectionId: string, overrides: Record<string, unknown> = {}) => ({
  id,
  collectionId,
  name: id,
  method: "GET",
  url: `https://api.test/${id}`,
  headers: [],
  queryParams: [],
  ...overrides,
});

/** Answers the tree, a workspace's collections and their request lists. */
export function serveWorkspace(
  backend: FakeBackend,
  lists: { collections: ReturnType<typeof collection>[]; requests: Record<string, ReturnType<typeof storedRequest>[]> },
  tree: unknown = sidebarTree(),
) {
  backend.on("GET /workspaces/tree", jsonResponse(tree));
  backend.on("GET /collections", jsonResponse({ collections: lists.collections }));
  // The page beside the sidebar reads the selected collection's detail.
  for (const entry of lists.collections) {
    backend.on(`GET /collections/${entry.id}`, jsonResponse({ collection: { ...entry, tags: [], variables: {}, environments: [] } }));
  }
  for (const [collectionId, requests] of Object.entries(lists.requests)) {
    backend.on(`GET /collections/${collectionId}/requests`, jsonResponse({ requests }));
    for (const entry of requests) backend.on(`GET /collections/${collectionId}/requests/${entry.id}`, jsonResponse({ request: entry }));
  }
}
