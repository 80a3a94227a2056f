import { render, screen } from "@testing-library/react";
import { Toaster } from "sonner";
import { beforeEach, describe, expect, it } from "vitest";
import { apiBaseUrl } from "@/shared/config";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import type { WorkspaceTree } from "@/shared/stores/workspace-tree";
import { SYNC_NOTICE_MESSAGE, showSyncNotice } from "@/shared/sync/workspace-selection";
import { syncActiveWorkspaceOrgVersion } from "@/shared/sync/org-version-sync";
import { installFakeBackend, jsonResponse, type FakeBackend } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { apiFetch } from "./api-fetch";
import { isMutatingMethod } from "./http-method";

const ORG_A = "aaaaaaaaaaaaaaaaaaaaaaaa";
const ORG_B = "bbbbbbbbbbbbbbbbbbbbbbbb";
const VERSION_A = `GET /organizations/${ORG_A}/version`;
const TREE = "GET /workspaces/tree";

const organization = (id: string, workspaceId: string) => ({
  id,
  name: id,
  role: "member" as const,
  ownerUsername: "ana",
  teamsCount: 1,
  requestsCount: 0,
  teams: [{ id: `team-${workspaceId}`, name: "Team", workspaceId }],
});

const tree: WorkspaceTree = {
  privateWorkspace: { id: "ws-private", label: "Mi espacio" },
  organizations: [organization(ORG_A, "ws-a"), organization(ORG_B, "ws-b")],
};

const nav = () => useWorkspaceNavStore.getState();

let backend: FakeBackend;

/** A signed-in user looking at a request in the given workspace, with what the pages knew of org A. */
function given({ active = "ws-a", knownHashOfA }: { active?: string; knownHashOfA?: string }) {
  useWorkspaceNavStore.setState({
    tree,
    activeWorkspaceId: active,
    selectedCollectionId: "c1",
    selectedRequestId: "r1",
    orgVersionByOrgId: knownHashOfA ? { [ORG_A]: knownHashOfA } : {},
  });
}

describe("apiFetch", () => {
  beforeEach(() => {
    resetStores();
    backend = installFakeBackend();
    backend.on("GET /collections", jsonResponse([]));
    backend.on("POST /collections", jsonResponse({ id: "c2" }, 201));
  });

  describe("URL and headers", () => {
    it("sends the token, the workspace and the JSON content type of a text body", async () => {
      backend.on(VERSION_A, jsonResponse({ versionHash: "h1" }));
      await apiFetch("/collections", { token: "tok", workspaceId: "ws-private", method: "POST", body: "{}" });
      const call = backend.calls.at(-1);
      expect(call?.path).toBe("/collections");
      expect(call?.headers.get("Authorization")).toBe("Bearer tok");
      expect(call?.headers.get("X-Workspace-Id")).toBe("ws-private");
      expect(call?.headers.get("Content-Type")).toBe("application/json");
    });

    it.each([
      ["a form body", { body: new FormData() }, null],
      ["a byte body", { body: new Uint8Array([1]) }, null],
      ["the caller's own content type", { body: "a=1", headers: { "Content-Type": "text/plain" } }, "text/plain"],
    ])("leaves the content type of %s alone", async (_label, extra, expected) => {
      await apiFetch("/collections", { method: "POST", ...extra });
      expect(backend.calls.at(-1)?.headers.get("Content-Type")).toBe(expected);
    });

    it("without a token sends no Authorization and checks no version, also under /organizations/", async () => {
      given({ knownHashOfA: "h0" });
      await apiFetch(`/organizations/${ORG_A}/teams`, { method: "POST", body: "{}" });
      expect(backend.routes()).toEqual([`POST /organizations/${ORG_A}/teams`]);
      expect(backend.calls[0]?.headers.has("Authorization")).toBe(false);
    });

    it("takes a path that begins with http as a whole URL", async () => {
      await apiFetch("http://127.0.0.2:9/ping", {});
      expect(backend.calls[0]?.path).toBe("http://127.0.0.2:9/ping");
      expect(apiBaseUrl).not.toMatch(/\/$/);
    });

    it("hands the response back unread for every status", async () => {
      backend.on(VERSION_A, jsonResponse({ versionHash: "h1" }));
      backend.on("POST /collections", jsonResponse({ error: "Nombre requerido", versionHash: "h2" }, 400));
      const response = await apiFetch("/collections", { token: "tok", workspaceId: "ws-a", method: "POST", body: "{}" });
      expect(response.status).toBe(400);
      expect(await response.json()).toEqual({ error: "Nombre requerido", versionHash: "h2" });
    });
  });

  describe("the version check before the call", () => {
    it("records the hash of an organisation seen for the first time and reloads nothing", async () => {
      given({});
      backend.on(VERSION_A, jsonResponse({ versionHash: "h1" }));
      await apiFetch("/collections", { token: "tok", workspaceId: "ws-a" });
      expect(backend.routes()).toEqual([VERSION_A, "GET /collections"]);
      expect(nav().orgVersionByOrgId[ORG_A]).toBe("h1");
      expect(nav().selectedRequestId).toBe("r1");
    });

    it("finds the organisation by an id in the path when no workspace names one", async () => {
      backend.on(VERSION_A, jsonResponse({ versionHash: "h1" }));
      backend.on(`GET /organizations/${ORG_A}`, jsonResponse({}));
      await apiFetch(`/organizations/${ORG_A}`, { token: "tok", workspaceId: "ws-private" });
      expect(backend.routes()).toEqual([VERSION_A, `GET /organizations/${ORG_A}`]);
    });

    it("on a changed hash reloads the tree and clears the selection of that organisation's workspace before the call", async () => {
      given({ knownHashOfA: "h0" });
      backend.on(VERSION_A, jsonResponse({ versionHash: "h1" }));
      backend.on(TREE, jsonResponse(tree));
      await apiFetch("/collections", { token: "tok", workspaceId: "ws-a" });

      expect(backend.routes()).toEqual([VERSION_A, TREE, "GET /collections"]);
      expect(nav()).toMatchObject({
        activeWorkspaceId: "ws-a",
        selectedCollectionId: null,
        selectedRequestId: null,
        collectionsReloadSeq: 1,
      });
      expect(nav().orgVersionByOrgId[ORG_A]).toBe("h1");
    });

    it.each([
      ["another organisation", "ws-b"],
      ["the private workspace", "ws-private"],
    ])("on a changed hash with %s active reloads the tree and keeps the selection", async (_label, active) => {
      given({ active, knownHashOfA: "h0" });
      backend.on(VERSION_A, jsonResponse({ versionHash: "h1" }));
      backend.on(TREE, jsonResponse(tree));
      await apiFetch(`/organizations/${ORG_A}/teams`, { token: "tok" });
      expect(backend.routes()).toEqual([VERSION_A, TREE, `GET /organizations/${ORG_A}/teams`]);
      expect(nav()).toMatchObject({ selectedRequestId: "r1", collectionsReloadSeq: 0 });
    });

    it("clears the selection by the reloaded tree when the active workspace left it", async () => {
      given({ knownHashOfA: "h0" });
      backend.on(VERSION_A, jsonResponse({ versionHash: "h1" }));
      backend.on(TREE, jsonResponse({ ...tree, organizations: [organization(ORG_A, "ws-a2")] }));
      await apiFetch("/collections", { token: "tok", workspaceId: "ws-a" });
      expect(nav()).toMatchObject({ activeWorkspaceId: null, selectedCollectionId: null, collectionsReloadSeq: 0 });
    });

    it("keeps the old tree when the reload answers with an error, and still clears the selection", async () => {
      given({ knownHashOfA: "h0" });
      backend.on(VERSION_A, jsonResponse({ versionHash: "h1" }));
      backend.on(TREE, jsonResponse({ error: "Fallo" }));
      await apiFetch("/collections", { token: "tok", workspaceId: "ws-a" });
      expect(nav().tree).toBe(tree);
      expect(nav()).toMatchObject({ selectedRequestId: null, collectionsReloadSeq: 1 });
    });

    it.each([
      ["a failed answer", jsonResponse({ error: "No" }, 500)],
      ["no hash", jsonResponse({})],
      ["an empty hash", jsonResponse({ versionHash: "" })],
      ["a hash that is no text", jsonResponse({ versionHash: 7 })],
      ["a body that does not parse", new Response("<html>", { status: 200 })],
    ])("with %s stores nothing, reloads nothing and sends the call", async (_label, reply) => {
      given({ knownHashOfA: "h0" });
      backend.on(VERSION_A, reply);
      await apiFetch("/collections", { token: "tok", workspaceId: "ws-a" });
      expect(backend.routes()).toEqual([VERSION_A, "GET /collections"]);
      expect(nav().orgVersionByOrgId[ORG_A]).toBe("h0");
      expect(nav().selectedRequestId).toBe("r1");
    });

    it.each([
      ["version request", VERSION_A, [VERSION_A]],
      ["tree reload", TREE, [VERSION_A, TREE]],
    ])("rejects without sending the call when the %s fails on the network", async (_label, failing, routes) => {
      given({ knownHashOfA: "h0" });
      backend.on(VERSION_A, jsonResponse({ versionHash: "h1" }));
      backend.failOn(failing);
      await expect(apiFetch("/collections", { token: "tok", workspaceId: "ws-a" })).rejects.toThrow(TypeError);
      expect(backend.routes()).toEqual(routes);
    });
  });

  describe("the version check after the call", () => {
    const post = () => apiFetch("/collections", { token: "tok", workspaceId: "ws-a", method: "post", body: "{}" });

    beforeEach(() => {
      given({ knownHashOfA: "h0" });
      backend.on(VERSION_A, jsonResponse({ versionHash: "h0" }));
    });

    it("stores the hash a successful change answers with, without another request", async () => {
      backend.on("POST /collections", jsonResponse({ id: "c2", versionHash: "h-new" }, 201));
      await post();
      expect(backend.routes()).toEqual([VERSION_A, "POST /collections"]);
      expect(nav().orgVersionByOrgId[ORG_A]).toBe("h-new");
    });

    it("asks again when the answer is not JSON", async () => {
      backend.on("POST /collections", new Response("ok", { status: 200, headers: { "Content-Type": "text/plain" } }));
      let asked = 0;
      backend.on(VERSION_A, () => jsonResponse({ versionHash: ++asked === 1 ? "h0" : "h-after" }));
      await post();
      expect(backend.routes()).toEqual([VERSION_A, "POST /collections", VERSION_A]);
      expect(nav().orgVersionByOrgId[ORG_A]).toBe("h-after");
    });

    it.each([
      ["a failed change", "POST", jsonResponse({ error: "No", versionHash: "x" }, 409)],
      ["a successful GET", "GET", jsonResponse({ versionHash: "x" })],
    ])("leaves the stored hash alone after %s", async (_label, method, reply) => {
      backend.on(`${method} /collections`, reply);
      await apiFetch("/collections", { token: "tok", workspaceId: "ws-a", method });
      expect(backend.routes()).toEqual([VERSION_A, `${method} /collections`]);
      expect(nav().orgVersionByOrgId[ORG_A]).toBe("h0");
    });

    it("still returns the response when the version request after the change fails on the network", async () => {
      backend.on("POST /collections", new Response(null, { status: 204 }));
      let asked = 0;
      backend.on(VERSION_A, () => {
        if (++asked > 1) throw new TypeError("Failed to fetch");
        return jsonResponse({ versionHash: "h0" });
      });
      const response = await post();
      expect(response.status).toBe(204);
      expect(backend.routes()).toEqual([VERSION_A, "POST /collections", VERSION_A]);
    });

    it("runs no check at all when the caller skips it", async () => {
      await apiFetch("/collections", { token: "tok", workspaceId: "ws-a", method: "POST", skipOrgFingerprint: true });
      expect(backend.routes()).toEqual(["POST /collections"]);
    });
  });

  it.each([
    ["DELETE", "/teams/cccccccccccccccccccccccc"],
    ["POST", "/organizations"],
    ["POST", "/organizations/join"],
    ["GET", "/workspaces/tree"],
    ["GET", `/organizations/${ORG_A}/version`],
    ["POST", "/auth/logout"],
    ["GET", "/public/invites/x"],
  ])("never checks %s %s", async (method, path) => {
    given({ knownHashOfA: "h0" });
    backend.on(`${method} ${path}`, jsonResponse({}));
    await apiFetch(path, { token: "tok", method });
    expect(backend.routes()).toEqual([`${method} ${path}`]);
  });
});

describe("syncActiveWorkspaceOrgVersion", () => {
  beforeEach(() => {
    resetStores();
    backend = installFakeBackend();
  });

  it("checks the organisation that owns the workspace", async () => {
    given({ knownHashOfA: "h0" });
    backend.on(VERSION_A, jsonResponse({ versionHash: "h1" }));
    backend.on(TREE, jsonResponse(tree));
    await syncActiveWorkspaceOrgVersion("tok", "ws-a");
    expect(backend.routes()).toEqual([VERSION_A, TREE]);
    expect(nav().collectionsReloadSeq).toBe(1);
  });

  it.each([
    [null, "ws-a"],
    ["tok", null],
  ])("does nothing without both a token and a workspace (%s, %s)", async (token, workspaceId) => {
    given({ knownHashOfA: "h0" });
    await syncActiveWorkspaceOrgVersion(token, workspaceId);
    expect(backend.routes()).toEqual([]);
  });
});

describe("the sync notice and the method rule", () => {
  it("shows the neutral sync notice", async () => {
    render(<Toaster />);
    showSyncNotice();
    expect(await screen.findByText(SYNC_NOTICE_MESSAGE)).toBeInTheDocument();
  });

  it.each([
    ["post", true],
    ["PATCH", true],
    ["Put", true],
    ["DELETE", true],
    ["GET", false],
    [undefined, false],
  ])("counts %s as mutating: %s", (method, expected) => {
    expect(isMutatingMethod(method)).toBe(expected);
  });
});
