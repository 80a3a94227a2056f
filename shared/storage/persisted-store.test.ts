import { beforeEach, describe, expect, it } from "vitest";
import { WORKSPACE_NAV_STORAGE_KEY, useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { resetStores } from "@/shared/testing/reset-stores";

const storedNav = () => JSON.parse(localStorage.getItem(WORKSPACE_NAV_STORAGE_KEY) ?? "null");

async function startWithStoredNav(text: string) {
  localStorage.setItem(WORKSPACE_NAV_STORAGE_KEY, text);
  await useWorkspaceNavStore.persist.rehydrate();
  return useWorkspaceNavStore.getState();
}

describe("the storage envelope of a persisted store", () => {
  beforeEach(resetStores);

  it("rewrites the whole envelope with only the persisted fields after every change", () => {
    useWorkspaceNavStore.getState().bumpCollectionsReload();
    expect(storedNav()).toEqual({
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

    useWorkspaceNavStore.getState().setExpandedOrgIds((previous) => ({ ...previous, org1: false }));
    expect(storedNav().state.expandedOrgIds).toEqual({ org1: false });
  });

  it.each([
    ["version 0", 0],
    ["no version number", "x"],
  ])("loads an envelope with %s field by field over the defaults", async (_label, version) => {
    const state = await startWithStoredNav(
      JSON.stringify({ state: { selectedCollectionId: "c1", privateSidebarExpanded: false }, version }),
    );
    expect(state.selectedCollectionId).toBe("c1");
    expect(state.privateSidebarExpanded).toBe(false);
    expect(state.expandedTeamIds).toEqual({});
    expect(useWorkspaceNavStore.persist.hasHydrated()).toBe(true);
  });

  it.each([
    ["another version", JSON.stringify({ state: { selectedCollectionId: "c1" }, version: 1 })],
    ["text that is not JSON", "{not json"],
  ])("keeps the defaults for %s, and the next change overwrites the text", async (_label, text) => {
    const state = await startWithStoredNav(text);
    expect(state.selectedCollectionId).toBeNull();

    state.setPrivateSidebarExpanded(false);
    expect(storedNav()).toMatchObject({ state: { privateSidebarExpanded: false }, version: 0 });
  });

  it("reports a store whose text is not JSON as never loaded", async () => {
    await startWithStoredNav("{not json");
    expect(useWorkspaceNavStore.persist.hasHydrated()).toBe(false);
  });

  it("ignores stored fields of the wrong kind and fields that are not persisted", async () => {
    const state = await startWithStoredNav(
      JSON.stringify({
        state: {
          privateSidebarExpanded: "yes",
          expandedOrgIds: { a: false, b: "no" },
          activeWorkspaceId: "ws-from-storage",
          setTree: "not a function",
        },
        version: 0,
      }),
    );
    expect(state.privateSidebarExpanded).toBe(true);
    expect(state.expandedOrgIds).toEqual({ a: false });
    expect(state.activeWorkspaceId).toBeNull();
    expect(typeof state.setTree).toBe("function");
  });
});
