import { act, screen } from "@testing-library/react";
import { renderApp } from "@/app/test/render-app";
import { AUTH_STORAGE_KEY, useAuthSessionStore } from "@/shared/session/auth-session-store";
import { HYDRATION_WAIT_LIMIT_MS } from "./use-auth-hydrated";

beforeEach(async () => {
  localStorage.setItem(AUTH_STORAGE_KEY, "{not json");
  // Reading the unreadable value again leaves the store reporting that it never loaded.
  await useAuthSessionStore.persist.rehydrate();
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
});

afterEach(() => vi.useRealTimers());

describe("a stored session that does not parse", () => {
  it("waits for the session for 2,000 ms and then treats the user as a visitor", async () => {
    expect(useAuthSessionStore.persist.hasHydrated()).toBe(false);
    const { location } = renderApp("/verify-email");
    await act(() => vi.advanceTimersByTimeAsync(HYDRATION_WAIT_LIMIT_MS - 1));
    expect(screen.getByText("Cargando sesión…")).toBeInTheDocument();
    expect(location()).toBe("/verify-email");

    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(location()).toBe("/login?next=%2Fverify-email");
  });
});
