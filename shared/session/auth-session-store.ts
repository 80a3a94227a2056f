import { create } from "zustand";
import { persist } from "zustand/middleware";
import { readBoolean, readNullableText } from "@/shared/storage/field-readers";
import { persistedStoreOptions } from "@/shared/storage/persisted-store";
import { localTextStorage, sessionTextStorage } from "@/shared/storage/text-storage";
import { createRememberMeStorage } from "./remember-me-storage";
import { readStoredSessionUser } from "./normalize-user";
import type { SessionUser } from "./session-user";

export const AUTH_STORAGE_KEY = "quarnhub-auth";

export interface AuthSession {
  token: string | null;
  user: SessionUser | null;
  rememberMe: boolean;
  lastActiveWorkspaceId: string | null;
}

export interface AuthSessionActions {
  setSession(token: string | null, user: SessionUser | null, rememberMe?: boolean): void;
  updateSessionUser(user: SessionUser | null): void;
  setLastActiveWorkspaceId(id: string | null): void;
  clearSession(): void;
}

export type AuthSessionStore = AuthSession & AuthSessionActions;

const defaultSession: AuthSession = {
  token: null,
  user: null,
  rememberMe: true,
  lastActiveWorkspaceId: null,
};

/**
 * The signed-in session. Loading state for the route guards:
 * `useAuthSessionStore.persist.hasHydrated()` and `.persist.onFinishHydration(fn)`.
 */
export const useAuthSessionStore = create<AuthSessionStore>()(
  persist(
    (set) => ({
      ...defaultSession,
      setSession: (token, user, rememberMe) => set({ token, user, rememberMe: rememberMe ?? true }),
      updateSessionUser: (user) => set({ user }),
      setLastActiveWorkspaceId: (id) => set({ lastActiveWorkspaceId: id }),
      clearSession: () => set({ ...defaultSession }),
    }),
    persistedStoreOptions<AuthSessionStore, AuthSession>({
      name: AUTH_STORAGE_KEY,
      storage: createRememberMeStorage(AUTH_STORAGE_KEY, localTextStorage, sessionTextStorage),
      fields: {
        token: readNullableText,
        user: readStoredSessionUser,
        rememberMe: readBoolean,
        lastActiveWorkspaceId: readNullableText,
      },
    }),
  ),
);
