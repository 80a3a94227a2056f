import { useCallback, useSyncExternalStore } from "react";
import type { CollectionSummary } from "@/shared/collections/collection-types";
import type { StoredRequest } from "@/shared/request/request-types";
import { useRequestDraftsStore, type RequestDraft } from "@/shared/stores/request-drafts-store";
import { useWorkspaceNavStore, type ExpansionMap } from "@/shared/stores/workspace-nav-store";
import { awaitedFocusKey, subscribeAwaitedFocusKey, treeItemOfFocusKey } from "@/ui/focus-when-shown";
import {
  branchLayout,
  childRowsToDraw,
  childrenNote,
  collectionsGapHeight,
  collectionsToDraw,
  sameRanges,
  type BranchLayout,
  type CollectionExtent,
  type IndexRange,
  type Span,
} from "./branch-layout";
import type { Marks, SidebarListsStore } from "./sidebar-lists";

/** Which part of the list is near the view: every row where that cannot be told, none while the list is far from it. */
export type DrawnSpan = Span | "all" | null;

/** The runs of collections a branch draws, and the heights of the empty blocks before, between and after them. */
export interface BranchPlan {
  runs: IndexRange[];
  /** One more than the runs: before the first, between each two and after the last. */
  gaps: number[];
}

interface LayoutInputs {
  collections: CollectionSummary[] | undefined;
  requestsByCollection: Record<string, StoredRequest[]>;
  loadingRequestsCollectionId: string | null;
  failedRequests: Marks;
  expandedCollectionIds: ExpansionMap;
  drafts: RequestDraft[];
}

interface Laid {
  inputs: LayoutInputs;
  layout: BranchLayout;
  extents: CollectionExtent[];
  indexOf: Map<string, number>;
  draftCounts: Map<string, number>;
}

const sameInputs = (a: LayoutInputs, b: LayoutInputs) =>
  (Object.keys(a) as (keyof LayoutInputs)[]).every((key) => a[key] === b[key]);

function layOut(inputs: LayoutInputs): Laid {
  const draftCounts = new Map<string, number>();
  for (const draft of inputs.drafts) draftCounts.set(draft.collectionId, (draftCounts.get(draft.collectionId) ?? 0) + 1);
  const collections = inputs.collections ?? [];
  const extents = collections.map((collection): CollectionExtent => {
    const requests = inputs.requestsByCollection[collection.id];
    const childRows = (draftCounts.get(collection.id) ?? 0) + (requests?.length ?? 0);
    const loading = inputs.loadingRequestsCollectionId === collection.id;
    return {
      expanded: inputs.expandedCollectionIds[collection.id] !== false,
      childRows,
      note: childrenNote(loading, collection.id in inputs.failedRequests, requests !== undefined, childRows),
    };
  });
  const indexOf = new Map(collections.map((collection, index) => [collection.id, index]));
  return { inputs, layout: branchLayout(extents), extents, indexOf, draftCounts };
}

const nowhere: Span = { from: 0, to: 0 };

const everything = (count: number): IndexRange[] => (count > 0 ? [{ from: 0, to: count }] : []);

/**
 * Which collections of one workspace's branch, and which of their drafts and requests, are drawn:
 * those near the view, and the row that has the focus or that an action is about to hand it to.
 * Readers get the same value back until what they draw changes, so a list that arrives for one
 * collection redraws that collection's row alone.
 */
export function createBranchWindow(lists: SidebarListsStore, workspaceId: string) {
  let span: DrawnSpan = "all";
  let focusedKey: string | null = null;
  let laid: Laid | null = null;
  let plan: BranchPlan = { runs: [], gaps: [0] };
  const childRanges = new Map<string, IndexRange[]>();
  const listeners = new Set<() => void>();
  const notify = () => listeners.forEach((listener) => listener());

  function current(): Laid {
    const state = lists.getState();
    const inputs: LayoutInputs = {
      collections: state.collectionsByWorkspace[workspaceId],
      requestsByCollection: state.requestsByCollection,
      loadingRequestsCollectionId: state.loadingRequestsCollectionId,
      failedRequests: state.failedRequests,
      expandedCollectionIds: useWorkspaceNavStore.getState().expandedCollectionIds,
      drafts: useRequestDraftsStore.getState().drafts,
    };
    if (!laid || !sameInputs(laid.inputs, inputs)) laid = layOut(inputs);
    return laid;
  }

  let pins: { at: Laid; keys: readonly (string | null)[]; rows: Map<number, number | null> } | null = null;

  /**
   * The pinned rows: by collection index, the child row or null for the collection's own row.
   * Kept until the layout or the keys change, as every drawn collection asks at every change of the stores.
   */
  function pinned(at: Laid): Map<number, number | null> {
    const keys = [focusedKey, awaitedFocusKey()];
    if (pins && pins.at === at && pins.keys.every((key, index) => key === keys[index])) return pins.rows;
    const rows = new Map<number, number | null>();
    for (const key of keys) {
      const item = key ? treeItemOfFocusKey(key) : null;
      const index = item ? at.indexOf.get(item.collectionId) : undefined;
      if (!item || index === undefined) continue;
      let child: number | null = null;
      if (item.requestId !== null) {
        const requests = at.inputs.requestsByCollection[item.collectionId] ?? [];
        const found = requests.findIndex((request) => request.id === item.requestId);
        child = found < 0 ? null : (at.draftCounts.get(item.collectionId) ?? 0) + found;
      }
      if (!rows.has(index) || child !== null) rows.set(index, child);
    }
    pins = { at, keys, rows };
    return rows;
  }

  return {
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      const unsubscribes = [
        lists.subscribe(listener),
        useWorkspaceNavStore.subscribe(listener),
        useRequestDraftsStore.subscribe(listener),
        subscribeAwaitedFocusKey(listener),
      ];
      return () => {
        listeners.delete(listener);
        unsubscribes.forEach((unsubscribe) => unsubscribe());
      };
    },
    setSpan(next: DrawnSpan): void {
      const same = next === span || (next !== null && span !== null && next !== "all" && span !== "all" && next.from === span.from && next.to === span.to);
      if (same) return;
      span = next;
      notify();
    },
    setFocusedKey(key: string | null): void {
      if (key === focusedKey) return;
      focusedKey = key;
      notify();
    },
    plan(): BranchPlan {
      const at = current();
      const count = at.extents.length;
      const runs = span === "all" ? everything(count) : collectionsToDraw(at.layout, span ?? nowhere, [...pinned(at).keys()]);
      const gaps = runs.length === 0 ? [collectionsGapHeight(at.layout, 0, count)] : [];
      runs.forEach((run, index) => {
        gaps.push(collectionsGapHeight(at.layout, index === 0 ? 0 : (runs[index - 1] as IndexRange).to, run.from));
        if (index === runs.length - 1) gaps.push(collectionsGapHeight(at.layout, run.to, count));
      });
      if (!sameRanges(runs, plan.runs) || gaps.some((gap, index) => gap !== plan.gaps[index]) || gaps.length !== plan.gaps.length) {
        plan = { runs, gaps };
      }
      return plan;
    },
    childRows(collectionId: string): IndexRange[] {
      const at = current();
      const index = at.indexOf.get(collectionId);
      const extent = index === undefined ? undefined : at.extents[index];
      let ranges: IndexRange[] = [];
      if (index !== undefined && extent) {
        if (span === "all") ranges = everything(extent.childRows);
        else ranges = childRowsToDraw(at.layout, index, extent.childRows, span ?? nowhere, pinned(at).get(index) ?? null);
      }
      const previous = childRanges.get(collectionId);
      if (previous && sameRanges(previous, ranges)) return previous;
      childRanges.set(collectionId, ranges);
      return ranges;
    },
  };
}

export type BranchWindow = ReturnType<typeof createBranchWindow>;

/** The branch's plan, redrawn only when it changes. */
export function useBranchPlan(window: BranchWindow): BranchPlan {
  return useSyncExternalStore(window.subscribe, window.plan);
}

/** The drafts and requests of one collection that are drawn, by their index among its rows. */
export function useDrawnChildRows(window: BranchWindow, collectionId: string): IndexRange[] {
  const read = useCallback(() => window.childRows(collectionId), [window, collectionId]);
  return useSyncExternalStore(window.subscribe, read);
}
