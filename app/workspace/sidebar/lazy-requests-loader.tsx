import { useLayoutEffect, useRef } from "react";

export interface LazyRequestsLoaderProps {
  workspaceId: string;
  collectionId: string;
  isExpanded: boolean;
  requestsLoaded: boolean;
  loadRequestsForCollection(workspaceId: string, collectionId: string): void;
}

/**
 * Asks once for the request list of a collection that is shown expanded without one. It forgets
 * the ask when the collection closes or its list arrives, so a list dropped later loads again.
 */
export function LazyRequestsLoader({ workspaceId, collectionId, isExpanded, requestsLoaded, loadRequestsForCollection }: LazyRequestsLoaderProps) {
  const askedKey = useRef<string | null>(null);
  useLayoutEffect(() => {
    if (!isExpanded || requestsLoaded) {
      askedKey.current = null;
      return;
    }
    const key = `${workspaceId}:${collectionId}`;
    if (askedKey.current === key) return;
    askedKey.current = key;
    loadRequestsForCollection(workspaceId, collectionId);
  }, [workspaceId, collectionId, isExpanded, requestsLoaded, loadRequestsForCollection]);
  return null;
}
