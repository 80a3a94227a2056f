import type { Page } from "@playwright/test";
import { callApi } from "./api-client";
import { signUpThroughApi, storeSession, type ApiSession } from "./session";

/** A confirmed user and their private workspace, for seeding it through the back end. */
export interface SeededWorkspace {
  apiBaseUrl: string;
  session: ApiSession;
  workspaceId: string;
  /** The name the start screen and the navigation show for the workspace. */
  workspaceLabel: string;
}

export interface SeededCollection {
  name: string;
  variables?: Record<string, string>;
  environments?: { name: string; variables: Record<string, string> }[];
}

export interface SeededRequest {
  name: string;
  /** GET unless given. */
  method?: string;
  url: string;
  headers?: { key: string; value: string; active: boolean }[];
  /** None unless given. */
  body?: { mode: string; content: string; meta: Record<string, unknown> };
  /** None unless given. */
  auth?: { type: string; config: Record<string, unknown> };
}

/** Calls the back end as the workspace's user, inside that workspace; an answer without body is null. */
export function workspaceApi(workspace: SeededWorkspace, method: string, path: string, body?: unknown): Promise<unknown> {
  return callApi(workspace.apiBaseUrl, method, path, { body, token: workspace.session.token, workspaceId: workspace.workspaceId });
}

/** Signs a new user up (confirmed) and finds their private workspace. */
export async function signUpWithWorkspace(apiBaseUrl: string): Promise<SeededWorkspace> {
  const session = await signUpThroughApi(apiBaseUrl);
  const tree = (await callApi(apiBaseUrl, "GET", "/workspaces/tree", { token: session.token })) as {
    privateWorkspace: { id: string; label: string };
  };
  return { apiBaseUrl, session, workspaceId: tree.privateWorkspace.id, workspaceLabel: tree.privateWorkspace.label };
}

/** Creates a collection in the workspace and gives its id. */
export async function createCollection(workspace: SeededWorkspace, collection: SeededCollection): Promise<string> {
  const answer = (await workspaceApi(workspace, "POST", "/collections", collection)) as { collection: { id: string } };
  return answer.collection.id;
}

/** Stores a request in the collection, with no parameters, body or auth unless given, and gives its id. */
export async function createRequest(workspace: SeededWorkspace, collectionId: string, request: SeededRequest): Promise<string> {
  const answer = (await workspaceApi(workspace, "POST", `/collections/${collectionId}/requests`, {
    method: "GET",
    headers: [],
    queryParams: [],
    body: { mode: "none", content: "", meta: {} },
    auth: { type: "none", config: {} },
    ...request,
  })) as { request: { id: string } };
  return answer.request.id;
}

/** Signs the page in as the workspace's user and opens the workspace from the start screen. */
export async function openWorkspace(page: Page, workspace: SeededWorkspace): Promise<void> {
  await storeSession(page, workspace.session);
  await page.goto("/workspace");
  await page.getByRole("button", { name: `Abrir ${workspace.workspaceLabel}` }).click();
}

/** A request row's name in the tree: its method, a space and its name, whatever the method. */
export function requestRowName(name: string): RegExp {
  return new RegExp(`^[A-Z]+ ${name.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$`);
}

const workspaceTree = (page: Page) => page.getByRole("navigation", { name: "Navegación del workspace" });

/** Opens the workspace as its user, then the collection from the sidebar's tree. */
export async function openCollectionInWorkspace(page: Page, workspace: SeededWorkspace, collectionName: string): Promise<void> {
  await openWorkspace(page, workspace);
  await workspaceTree(page).getByRole("button", { name: collectionName, exact: true }).click();
}

/** Opens the workspace as its user, then the collection and the request from the sidebar's tree. */
export async function openRequestInWorkspace(page: Page, workspace: SeededWorkspace, collectionName: string, requestName: string): Promise<void> {
  await openCollectionInWorkspace(page, workspace, collectionName);
  await workspaceTree(page)
    .getByRole("list", { name: "Colecciones" })
    .locator(":scope > li")
    .filter({ has: page.getByRole("button", { name: collectionName, exact: true }) })
    .getByRole("list", { name: "Requests" })
    .getByRole("button", { name: requestRowName(requestName) })
    .click();
}

/**
 * Stores `count` requests in the collection, `parallel` calls at a time, the n-th (from 0) as
 * `requestOf(n)` gives it. The back end places them in the order they arrive: read the list for
 * their order.
 */
export async function createRequests(
  workspace: SeededWorkspace,
  collectionId: string,
  count: number,
  requestOf: (index: number) => SeededRequest,
  parallel = 8,
): Promise<void> {
  let next = 0;
  const caller = async () => {
    for (let index = next++; index < count; index = next++) await createRequest(workspace, collectionId, requestOf(index));
  };
  await Promise.all(Array.from({ length: Math.min(parallel, count) }, caller));
}
