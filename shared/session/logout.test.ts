import { describe, expect, it, vi } from "vitest";
import { useCollectionSettingsSignals } from "@/shared/stores/collection-settings-signals";
import { useEditorStatusStore } from "@/shared/stores/editor-status-store";
import { defaultEditorSnapshot } from "@/shared/stores/editor-snapshot";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { AUTH_STORAGE_KEY, useAuthSessionStore } from "./auth-session-store";
import { logout } from "./logout";
import { normalizeUser } from "./normalize-user";

describe("logout", () => {
  it("leaves nothing of the session behind and replaces the route by the landing page", () => {
    useAuthSessionStore.getState().setSession("tok", normalizeUser({ id: "u1" }), false);
    const nav = useWorkspaceNavStore.getState();
    nav.setTree({ privateWorkspace: { id: "ws-p", label: "Mi espacio" }, organizations: [] });
    nav.setOrgVersionHash("org", "h");
    nav.startNewRequestDraft("ws-p", "c1");
    nav.setExpandedCollectionIds(() => ({ c1: false }));
    useRequestDraftsStore.getState().upsertRequestBuffer({
      workspaceId: "ws-p",
      collectionId: "c1",
      requestId: "r1",
      snapshot: defaultEditorSnapshot(),
      pendingEdits: true,
    });
    useEditorStatusStore.getState().setDirtyForKey("r1", true);
    useCollectionSettingsSignals.getState().bumpOpenCollectionSettings();
    const navigate = vi.fn();

    logout(navigate);

    expect(navigate).toHaveBeenCalledExactlyOnceWith("/", { replace: true });
    expect(useAuthSessionStore.getState()).toMatchObject({ token: null, user: null, rememberMe: true });
    expect(JSON.parse(localStorage.getItem(AUTH_STORAGE_KEY) ?? "")).toEqual({
      state: { token: null, user: null, rememberMe: true, lastActiveWorkspaceId: null },
      version: 0,
    });
    expect(sessionStorage.getItem(AUTH_STORAGE_KEY)).toBeNull();
    expect(useWorkspaceNavStore.getState()).toMatchObject({
      tree: null,
      orgVersionByOrgId: {},
      activeWorkspaceId: null,
      activeDraftId: null,
      expandedCollectionIds: {},
    });
    expect(useRequestDraftsStore.getState()).toMatchObject({ drafts: [], requestBuffers: [] });
    expect(useEditorStatusStore.getState().dirtyRequests).toEqual({});
    // The signals are counters the workspace page compares against; they carry no user data.
    expect(useCollectionSettingsSignals.getState().collectionSettingsSignal).toBe(1);
  });
});
