import "@testing-library/jest-dom/vitest";
import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";

// The one time-out of every wait in these tests (findBy…, waitFor). Page code loads before the tests
// (app/test/render-app.tsx), so a wait covers only renders and the fake network; yet the first render
// of the workspace in a file took 4 s in one wait at a load average of 40 on 8 cores, far beyond
// Testing Library's one-second default. A page that never shows what a test waits for still fails,
// with what the wait last saw, before the test's own time-out (vite.config.ts) cuts it short.
configure({ asyncUtilTimeout: 10_000 });

// jsdom lays nothing out and its ranges have no boxes; the code editor measures text through them.
Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
Range.prototype.getBoundingClientRect ??= () => new DOMRect();

afterEach(() => {
  cleanup();
  localStorage.clear();
  sessionStorage.clear();
});
