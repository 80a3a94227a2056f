import { beforeEach, describe, expect, it, vi } from "vitest";
import { resetStores } from "@/shared/testing/reset-stores";
import { AUTH_STORAGE_KEY, useAuthSessionStore } from "./auth-session-store";
import { normalizeUser } from "./normalize-user";

const user = normalizeUser({ id: "u1", username: "ana", email: "ana@example.test", emailVerifiedAt: null });

const stored = (storage: Storage) => {
  const text = storage.getItem(AUTH_STORAGE_KEY);
  return text === null ? null : JSON.parse(text);
};

/** A new start of the application: the web view's session storage is gone and a fresh store loads. */
async function restartApplication() {
  sessionStorage.clear();
  vi.resetModules();
  const fresh = await import("./auth-session-store");
  return fresh.useAuthSessionStore.getState();
}

describe("AuthSessionStore and the remember-me rule", () => {
  beforeEach(resetStores);

  it("keeps a remembered session in local storage only, across a restart", async () => {
    useAuthSessionStore.getState().setSession("tok", user);
    expect(useAuthSessionStore.getState().rememberMe).toBe(true);
    expect(stored(localStorage)).toEqual({
      state: { token: "tok", user, rememberMe: true, lastActiveWorkspaceId: null },
      version: 0,
    });
    expect(stored(sessionStorage)).toBeNull();

    expect((await restartApplication()).token).toBe("tok");
  });

  it("keeps a session that is not remembered in session storage only, so the next start has none", async () => {
    useAuthSessionStore.getState().setSession("tok", user, true);
    useAuthSessionStore.getState().setSession("tok", user, false);
    expect(stored(localStorage)).toBeNull();
    expect(stored(sessionStorage)).toMatchObject({ state: { token: "tok", rememberMe: false } });

    const afterRestart = await restartApplication();
    expect(afterRestart.token).toBeNull();
    expect(afterRestart.user).toBeNull();
  });

  it("reads the local copy when both storages hold one", async () => {
    const envelope = (token: string) => JSON.stringify({ state: { token, rememberMe: true }, version: 0 });
    localStorage.setItem(AUTH_STORAGE_KEY, envelope("local"));
    sessionStorage.setItem(AUTH_STORAGE_KEY, envelope("session"));
    await useAuthSessionStore.persist.rehydrate();
    expect(useAuthSessionStore.getState().token).toBe("local");
  });

  it("changes only its own field in each action, and clears back to remembered defaults", () => {
    const store = useAuthSessionStore.getState();
    store.setLastActiveWorkspaceId("ws1");
    store.setSession("tok", user, false);
    expect(useAuthSessionStore.getState().lastActiveWorkspaceId).toBe("ws1");

    const renamed = { ...user, firstName: "Ana" };
    store.updateSessionUser(renamed);
    expect(useAuthSessionStore.getState()).toMatchObject({ token: "tok", user: renamed, rememberMe: false });

    store.clearSession();
    expect(stored(sessionStorage)).toBeNull();
    expect(stored(localStorage)).toEqual({
      state: { token: null, user: null, rememberMe: true, lastActiveWorkspaceId: null },
      version: 0,
    });
  });

  it("reports loading finished once a stored session is read", async () => {
    localStorage.setItem(AUTH_STORAGE_KEY, JSON.stringify({ state: { token: "tok" }, version: 0 }));
    let finished = 0;
    const stop = useAuthSessionStore.persist.onFinishHydration(() => finished++);
    await useAuthSessionStore.persist.rehydrate();
    stop();
    expect(finished).toBe(1);
    expect(useAuthSessionStore.persist.hasHydrated()).toBe(true);
    expect(useAuthSessionStore.getState()).toMatchObject({ token: "tok", rememberMe: true });
  });

  it("never reports itself loaded from a stored text that is not JSON", async () => {
    localStorage.setItem(AUTH_STORAGE_KEY, "not json");
    await useAuthSessionStore.persist.rehydrate();
    expect(useAuthSessionStore.persist.hasHydrated()).toBe(false);
    expect(useAuthSessionStore.getState().token).toBeNull();
  });
});
