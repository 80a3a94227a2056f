import { useEffect, useState, type ComponentType } from "react";

/** A page that is not shown draws no frames; past this wait the services load anyway. */
const PAINT_WAIT_LIMIT_MS = 200;

/** Resolves after the next frame is drawn: a task queued from an animation frame runs once that frame is painted. */
function afterNextPaint(): Promise<void> {
  return new Promise((resolve) => {
    const limit = setTimeout(resolve, PAINT_WAIT_LIMIT_MS);
    requestAnimationFrame(() =>
      setTimeout(() => {
        clearTimeout(limit);
        resolve();
      }, 0),
    );
  });
}

// Once per document: a frame mounted after the code is there draws the services at once.
let frameServices: Promise<ComponentType> | null = null;
let loadedFrameServices: ComponentType | null = null;

/** Loads the services' code after the next paint; resolves with them once it is there. */
export function loadFrameServices(): Promise<ComponentType> {
  frameServices ??= afterNextPaint()
    .then(() => import("./frame-services"))
    .then((module) => (loadedFrameServices = module.FrameServices));
  return frameServices;
}

/**
 * The frame's services once their code is there, null until then. Their code is asked for only after
 * the first page has painted, so the start-up bundle carries and evaluates just what that page draws.
 */
export function useFrameServices(): ComponentType | null {
  const [services, setServices] = useState<ComponentType | null>(() => loadedFrameServices);
  useEffect(() => {
    if (services) return;
    let mounted = true;
    void loadFrameServices().then((Services) => {
      if (mounted) setServices(() => Services);
    });
    return () => {
      mounted = false;
    };
  }, [services]);
  return services;
}
