import { act, screen } from "@testing-library/react";
import { renderApp } from "@/app/test/render-app";
import { AUTH_STORAGE_KEY, useAuthSessionStore } from "@/shared/session/auth-session-store";
import { HYDRATION_WAIT_LIMIT_MS } from "./use-auth-hydrated";

beforeEach(async () => {
  localStorage.setItem(AUTH_STORAGE_KEY, "{not json");
  // Reading the unreadable value again leaves the store reporting that it never loaded.
  await useAuthSessionStore.persist.rehydrate();
  // The pages' code is fetched before the clock is faked: fetching it is not what this test times.
  await Promise.all([import("@/app/verify-email/page"), import("@/app/(auth)/login/page")]);
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
});

afterEach(() => vi.useRealTimers());

describe("a stored session that does not parse", () => {
  it("waits for the session for 2,000 ms and then treats the user as a visitor", async () => {
    expect(useAuthSessionStore.persist.hasHydrated()).toBe(false);
    const { location, router } = renderApp("/verify-email");
    // The guard, and with it the wait, starts once the router has the page's code.
    await act(
      () =>
        new Promise<void>((resolve) => {
          if (router.state.initialized) return resolve();
          const stop = router.subscribe((state) => {
            if (!state.initialized) return;
            stop();
            resolve();
          });
        }),
    );
    await act(() => vi.advanceTimersByTimeAsync(HYDRATION_WAIT_LIMIT_MS - 1));
    expect(screen.getByText("Cargando sesión…")).toBeInTheDocument();
    expect(location()).toBe("/verify-email");

    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(location()).toBe("/login?next=%2Fverify-email");
  });
});
