import { beforeEach, describe, expect, it } from "vitest";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { resetStores } from "@/shared/testing/reset-stores";
import { useRequestDraftsStore } from "./request-drafts-store";
import { REQUEST_DRAFTS_INDEX_KEY } from "./request-drafts-storage";
import { WORKSPACE_NAV_STORAGE_KEY, useWorkspaceNavStore, type WorkspaceNavState } from "./workspace-nav-store";
import type { WorkspaceTree } from "./workspace-tree";

const tree: WorkspaceTree = {
  privateWorkspace: { id: "ws-private", label: "Mi espacio" },
  organizations: [
    {
      id: "org-a",
      name: "A",
      role: "owner",
      ownerUsername: "ana",
      teamsCount: 1,
      requestsCount: 0,
      versionHash: "hash-a",
      teams: [{ id: "team-a", name: "Core", workspaceId: "ws-team-a" }],
    },
    {
      id: "org-b",
      name: "B",
      role: "member",
      ownerUsername: "bob",
      teamsCount: 1,
      requestsCount: 0,
      versionHash: "",
      teams: [{ id: "team-b", name: "Ops", workspaceId: "ws-team-b" }],
    },
  ],
};

const nav = () => useWorkspaceNavStore.getState();
const lastActive = () => useAuthSessionStore.getState().lastActiveWorkspaceId;

/** Puts the store in a given state without going through its actions. */
function given(state: Partial<WorkspaceNavState>) {
  useWorkspaceNavStore.setState(state);
}

const openDraftIn = (workspaceId: string, collectionId: string): Partial<WorkspaceNavState> => ({
  activeWorkspaceId: workspaceId,
  selectedCollectionId: collectionId,
  requestDraftMode: true,
  activeDraftId: "d1",
  activeEnvironmentByCollectionId: { [collectionId]: "env1" },
});

describe("WorkspaceNavStore", () => {
  beforeEach(resetStores);

  describe("setActiveWorkspace", () => {
    it("with the active id changes nothing in the store but still records it in the session", () => {
      given(openDraftIn("ws1", "c1"));
      nav().setActiveWorkspace("ws1");
      expect(nav()).toMatchObject(openDraftIn("ws1", "c1"));
      expect(lastActive()).toBe("ws1");
    });

    it.each([["ws2"], [null]])("with %s clears the selection and environments and records it", (id) => {
      given({ ...openDraftIn("ws1", "c1"), selectedRequestId: "r1" });
      useAuthSessionStore.getState().setLastActiveWorkspaceId("ws1");
      nav().setActiveWorkspace(id);
      expect(nav()).toMatchObject({
        activeWorkspaceId: id,
        selectedCollectionId: null,
        selectedRequestId: null,
        requestDraftMode: false,
        activeDraftId: null,
        activeEnvironmentByCollectionId: {},
      });
      expect(lastActive()).toBe(id);
    });
  });

  describe("selectSidebarCollection", () => {
    it("on the open collection deselects the request but keeps an open draft", () => {
      given({ ...openDraftIn("ws1", "c1"), selectedRequestId: "r1" });
      nav().selectSidebarCollection("ws1", "c1");
      expect(nav()).toMatchObject({ selectedRequestId: null, requestDraftMode: true, activeDraftId: "d1" });
    });

    it("on another collection ends the draft mode and keeps the environments", () => {
      given(openDraftIn("ws1", "c1"));
      nav().selectSidebarCollection("ws1", "c2");
      expect(nav()).toMatchObject({
        selectedCollectionId: "c2",
        requestDraftMode: false,
        activeDraftId: null,
        activeEnvironmentByCollectionId: { c1: "env1" },
      });
    });

    it("in another workspace records it in the session before the store changes", () => {
      given(openDraftIn("ws1", "c1"));
      let activeWhenRecorded: string | null | undefined;
      const stop = useAuthSessionStore.subscribe(() => (activeWhenRecorded = nav().activeWorkspaceId));
      nav().selectSidebarCollection("ws2", "c9");
      stop();
      expect(activeWhenRecorded).toBe("ws1");
      expect(lastActive()).toBe("ws2");
      expect(nav()).toMatchObject({
        activeWorkspaceId: "ws2",
        selectedCollectionId: "c9",
        requestDraftMode: false,
        activeEnvironmentByCollectionId: {},
      });
    });
  });

  it.each([
    ["the same workspace", "ws1", { c1: "env1" }],
    ["another workspace", "ws2", {}],
  ])("selectSidebarRequest in %s opens the request and clears environments only on a change", (_l, ws, envs) => {
    given(openDraftIn("ws1", "c1"));
    nav().selectSidebarRequest(ws, "c1", "r7");
    expect(nav()).toMatchObject({
      activeWorkspaceId: ws,
      selectedCollectionId: "c1",
      selectedRequestId: "r7",
      requestDraftMode: false,
      activeDraftId: null,
      activeEnvironmentByCollectionId: envs,
    });
  });

  describe("drafts", () => {
    it.each([
      ["in the active workspace", "ws1", { c1: "env1" }],
      ["in another workspace", "ws2", {}],
    ])("startNewRequestDraft %s creates the draft before selecting it", (_l, ws, envs) => {
      given({ activeWorkspaceId: "ws1", activeEnvironmentByCollectionId: { c1: "env1" } });
      let draftFoundWhenSelected = false;
      const stop = useWorkspaceNavStore.subscribe((state) => {
        if (state.activeDraftId) draftFoundWhenSelected = !!useRequestDraftsStore.getState().getDraft(state.activeDraftId);
      });
      nav().startNewRequestDraft(ws, "c1");
      stop();

      const { activeDraftId } = nav();
      expect(draftFoundWhenSelected).toBe(true);
      expect(useRequestDraftsStore.getState().drafts[0]).toMatchObject({ id: activeDraftId, workspaceId: ws, collectionId: "c1" });
      expect(nav()).toMatchObject({ activeWorkspaceId: ws, requestDraftMode: true, activeEnvironmentByCollectionId: envs });

      nav().startNewRequestDraft(ws, "c1");
      expect(nav().activeDraftId).not.toBe(activeDraftId);
    });

    it.each([
      ["a draft that is gone", "missing", "ws1", "c1"],
      ["a draft of another collection", "d1", "ws1", "c2"],
      ["a draft of another workspace", "d1", "ws2", "c1"],
    ])("selectSidebarDraft of %s does nothing, not even the session write", (_l, draftId, ws, col) => {
      useRequestDraftsStore.getState().createDraft("d1", "ws1", "c1");
      nav().selectSidebarDraft(ws, col, draftId);
      expect(nav().activeDraftId).toBeNull();
      expect(lastActive()).toBeNull();
    });

    it("selectSidebarDraft of a draft of that collection opens it", () => {
      useRequestDraftsStore.getState().createDraft("d1", "ws1", "c1");
      nav().selectSidebarDraft("ws1", "c1", "d1");
      expect(nav()).toMatchObject({ activeWorkspaceId: "ws1", requestDraftMode: true, activeDraftId: "d1" });
      expect(lastActive()).toBe("ws1");
    });
  });

  describe("tree and version hashes", () => {
    it("setTree stores non-empty hashes and keeps those it has no new value for", () => {
      given({ orgVersionByOrgId: { "org-b": "old-b", "org-gone": "old-gone" } });
      nav().setTree(tree);
      expect(nav().tree).toBe(tree);
      expect(nav().orgVersionByOrgId).toEqual({ "org-a": "hash-a", "org-b": "old-b", "org-gone": "old-gone" });
    });

    it("reconcileActiveWorkspace without a tree does nothing", () => {
      given(openDraftIn("ws-unknown", "c1"));
      nav().reconcileActiveWorkspace();
      expect(nav()).toMatchObject(openDraftIn("ws-unknown", "c1"));
    });

    it.each([
      ["a workspace missing from the tree", "ws-unknown", null],
      ["a team workspace of the tree", "ws-team-b", "ws-team-b"],
    ])("reconcileActiveWorkspace with %s", (_l, active, expected) => {
      useAuthSessionStore.getState().setLastActiveWorkspaceId(active);
      given({ ...openDraftIn(active, "c1"), tree });
      nav().reconcileActiveWorkspace();
      expect(nav().activeWorkspaceId).toBe(expected);
      expect(nav().selectedCollectionId).toBe(expected ? "c1" : null);
      expect(lastActive()).toBe(active);
    });
  });

  it("refreshSidebarRequestsBulk keeps each id once in first-appearance order and counts calls", () => {
    nav().refreshSidebarRequestsBulk("ws1", ["c2", "c1", "c2", "c3", "c1"]);
    nav().refreshSidebarRequestsBulk("ws1", ["c4"]);
    expect(nav().sidebarBulkRefreshSeq).toBe(2);
    expect(nav().sidebarBulkRefresh).toEqual({ workspaceId: "ws1", collectionIds: ["c4"] });
    nav().refreshSidebarRequestsBulk("ws1", ["c2", "c1", "c2", "c3", "c1"]);
    expect(nav().sidebarBulkRefresh?.collectionIds).toEqual(["c2", "c1", "c3"]);
  });

  it("refreshSidebarRequests counts calls and keeps the last target", () => {
    nav().refreshSidebarRequests("ws1", "c1");
    nav().refreshSidebarRequests("ws1", "c2");
    expect(nav()).toMatchObject({
      sidebarRequestsRefreshTrigger: 2,
      sidebarRequestsRefreshTarget: { workspaceId: "ws1", collectionId: "c2" },
    });
  });

  it("resetForLogout empties drafts, buffers and every field, and stores the empty state", () => {
    useRequestDraftsStore.getState().createDraft("d1", "ws1", "c1");
    nav().setTree(tree);
    nav().setExpandedTeamIds((previous) => ({ ...previous, "team-a": false }));
    nav().setPrivateSidebarExpanded(false);
    nav().setActiveEnvironment("c1", "env1");
    nav().selectSidebarCollection("ws1", "c1");

    nav().resetForLogout();

    expect(nav()).toMatchObject({ tree: null, orgVersionByOrgId: {}, selectedCollectionId: null, activeWorkspaceId: null });
    expect(JSON.parse(localStorage.getItem(WORKSPACE_NAV_STORAGE_KEY) ?? "")).toEqual({
      state: {
        selectedCollectionId: null,
        activeEnvironmentByCollectionId: {},
        expandedOrgIds: {},
        expandedTeamIds: {},
        expandedCollectionIds: {},
        privateSidebarExpanded: true,
      },
      version: 0,
    });
    expect(JSON.parse(localStorage.getItem(REQUEST_DRAFTS_INDEX_KEY) ?? "")).toEqual({
      state: { drafts: [], requestBuffers: [] },
      version: 0,
    });
  });
});
