import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { installFakeBackend, jsonResponse } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { sessionUser } from "@/app/test/render-app";
import { refreshProfile } from "./refresh-profile";

const unconfirmed = sessionUser({ emailVerifiedAt: null });

beforeEach(() => {
  resetStores();
  useAuthSessionStore.getState().setSession("tok", unconfirmed);
});

describe("refreshProfile", () => {
  it("stores the user the back end now knows, asking with the token alone", async () => {
    const backend = installFakeBackend();
    backend.on("GET /auth/me", jsonResponse({ user: { ...unconfirmed, emailVerifiedAt: "2026-02-02T00:00:00.000Z" } }));
    await refreshProfile("tok");

    expect(useAuthSessionStore.getState().user?.emailVerifiedAt).toBe("2026-02-02T00:00:00.000Z");
    const headers = [...(backend.calls[0]?.headers.entries() ?? [])];
    expect(headers).toEqual([["authorization", "Bearer tok"]]);
  });

  it.each([
    ["a refusal", (backend: ReturnType<typeof installFakeBackend>) => backend.on("GET /auth/me", jsonResponse({ error: "No" }, 401))],
    ["an answer without a user", (backend: ReturnType<typeof installFakeBackend>) => backend.on("GET /auth/me", jsonResponse({}))],
    ["a body that is no JSON", (backend: ReturnType<typeof installFakeBackend>) => backend.on("GET /auth/me", new Response("x"))],
    ["an unreachable service", (backend: ReturnType<typeof installFakeBackend>) => backend.failOn("GET /auth/me")],
  ])("leaves the stored user as it was after %s", async (_case, arrange) => {
    arrange(installFakeBackend());
    await expect(refreshProfile("tok")).resolves.toBeUndefined();
    expect(useAuthSessionStore.getState().user).toEqual(unconfirmed);
  });

  it("does not write an answer into a session that changed meanwhile", async () => {
    installFakeBackend().on("GET /auth/me", () => {
      useAuthSessionStore.getState().setSession("other", sessionUser({ id: "ffffffffffffffffffffffff" }));
      return jsonResponse({ user: unconfirmed });
    });
    await refreshProfile("tok");
    expect(useAuthSessionStore.getState().user?.id).toBe("ffffffffffffffffffffffff");
  });
});
