import "@testing-library/jest-dom/vitest";
import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";

// The one time-out of every wait in these tests (findBy…, waitFor). Page code loads before the tests
// (app/test/render-app.tsx), so a wait covers only renders and the fake network; on a machine whose
// cores native builds share, those alone can outlast Testing Library's one-second default. A page
// that never shows what a test waits for still fails, five seconds in.
configure({ asyncUtilTimeout: 5_000 });

afterEach(() => {
  cleanup();
  localStorage.clear();
  sessionStorage.clear();
});
