import { StrictMode } from "react";
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";
import { RouterProvider, type DataRouter } from "react-router";

/**
 * Draws the first route into `rootElement` before returning. A root's first render would otherwise
 * wait for a later task, after the engine's first rendering update has gone by with an empty page;
 * the desktop web view draws its next one only some 150 ms on, so the landing page would appear
 * that much later than the document could show it.
 */
export function mountApp(rootElement: HTMLElement, router: DataRouter): Root {
  const root = createRoot(rootElement);
  flushSync(() =>
    root.render(
      <StrictMode>
        <RouterProvider router={router} />
      </StrictMode>,
    ),
  );
  return root;
}
