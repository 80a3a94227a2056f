import { memo, useCallback, useState, type FocusEvent, type ReactNode } from "react";
import { menuTriggerProps, type MenuEvent } from "@/app/frame/context-menu/menu-trigger";
import { useStore } from "zustand";
import { useShallow } from "zustand/react/shallow";
import type { CollectionSummary } from "@/shared/collections/collection-types";
import type { StoredRequest } from "@/shared/request/request-types";
import { useRequestDraftsStore, type RequestDraft } from "@/shared/stores/request-drafts-store";
import { useWorkspaceNavStore, type ExpansionMap } from "@/shared/stores/workspace-nav-store";
import { cn } from "@/ui/cn";
import { collectionFocusKey, focusKey } from "@/ui/focus-when-shown";
import { NewCollectionField } from "../actions/new-collection-field";
import type { NewCollectionFieldState } from "../actions/use-sidebar-actions";
import { childrenNote, gapHeight, type IndexRange } from "./branch-layout";
import { createBranchWindow, useBranchPlan, useDrawnChildRows, type BranchWindow } from "./branch-window";
import { LazyRequestsLoader } from "./lazy-requests-loader";
import { DraftRow, RequestRow } from "./request-rows";
import type { SidebarListsStore } from "./sidebar-lists";
import { addButton, expandChevron, moveArrows, rowLabelButtonClass, swappedIds, TreeFailure, TreeNote, treeIconClass, treeRowClass } from "./tree-parts";
import { useNearSpan } from "./tree-viewport";

/** What a collection row does; the shell keeps these the same from one render to the next. */
export interface CollectionRowHandlers {
  setExpandedCollectionIds(update: (previous: ExpansionMap) => ExpansionMap): void;
  loadRequestsForCollection(workspaceId: string, collectionId: string): void;
  onSelectSidebarCollection(workspaceId: string, collectionId: string): void;
  onSelectSidebarRequest(workspaceId: string, collectionId: string, requestId: string): void;
  onSelectDraft(workspaceId: string, collectionId: string, draftId: string): void;
  onReorderRequests(workspaceId: string, collectionId: string, orderedIds: string[]): void;
  onNewRequestInCollection(workspaceId: string, collectionId: string): void;
  onDeleteRequest(workspaceId: string, collectionId: string, requestId: string): void;
  onDismissDraft(draftId: string): void;
  onCollectionContextMenu(event: MenuEvent, workspaceId: string, collection: CollectionSummary): void;
  onRequestContextMenu(event: MenuEvent, workspaceId: string, collectionId: string, request: StoredRequest): void;
}

interface CollectionRowProps {
  workspaceId: string;
  collection: CollectionSummary;
  /** Undefined while the collection's requests are not loaded. */
  requests: StoredRequest[] | undefined;
  drafts: readonly RequestDraft[];
  expanded: boolean;
  selected: boolean;
  loadingRequests: boolean;
  /** The last load of the request list failed. */
  requestsFailed: boolean;
  /** The selected request when it is one of this collection's, else null. */
  selectedRequestId: string | null;
  activeDraftId: string | null;
  isFirst: boolean;
  isLast: boolean;
  onMoveCollection(collectionId: string, direction: -1 | 1): void;
  handlers: CollectionRowHandlers;
  /** Which of its drafts and requests (counted together, drafts first) are drawn. */
  drawnRows: readonly IndexRange[];
}

/** An empty item that keeps the place of rows that are not drawn. */
function gap(key: string, height: number) {
  return height > 0 ? <li key={key} aria-hidden style={{ height }} /> : null;
}

/**
 * The drawn runs of a list, with an empty item before each run and after the last in place of
 * the rows between them: `gaps` holds their heights, one more than the runs. One flat list of
 * keyed items, so a row stays the same element (and keeps the focus) as the runs around it change.
 */
function drawnParts(runs: readonly IndexRange[], gaps: readonly number[], drawRun: (run: IndexRange) => ReactNode[]): ReactNode[] {
  return [...runs.flatMap((run, index) => [gap(`gap-before-${run.from}`, gaps[index] ?? 0), ...drawRun(run)]), gap("gap-end", gaps[runs.length] ?? 0)];
}

/** The heights of the empty items around the drawn runs of `count` fixed rows. */
function rowGaps(runs: readonly IndexRange[], count: number): number[] {
  return [...runs.map((run, index) => gapHeight(run.from - (runs[index - 1]?.to ?? 0))), gapHeight(count - (runs.at(-1)?.to ?? 0))];
}

function CollectionChildren(props: CollectionRowProps) {
  const { workspaceId, collection, requests, drafts, loadingRequests, requestsFailed, selectedRequestId, activeDraftId, handlers } =
    props;
  const onMoveRequest = useCallback(
    (requestId: string, direction: -1 | 1) => {
      const ids = (requests ?? []).map((request) => request.id);
      handlers.onReorderRequests(workspaceId, collection.id, swappedIds(ids, ids.indexOf(requestId), direction));
    },
    [handlers, workspaceId, collection.id, requests],
  );

  const requestList = requests ?? [];
  const rowCount = drafts.length + requestList.length;
  const noteKind = childrenNote(loadingRequests, requestsFailed, requests !== undefined, rowCount);
  let note = null;
  if (noteKind === "loading") note = <TreeNote fixed>Cargando requests…</TreeNote>;
  else if (noteKind === "failed") {
    note = <TreeFailure fixed text="No se pudieron cargar los requests" onRetry={() => handlers.loadRequestsForCollection(workspaceId, collection.id)} />;
  } else if (noteKind === "empty") note = <TreeNote fixed>Sin requests</TreeNote>;
  if (rowCount === 0) return note;
  const drawRun = ({ from, to }: IndexRange) => [
    ...drafts.slice(from, to).map((draft) => (
          <DraftRow
            key={draft.id}
            workspaceId={workspaceId}
            collectionId={collection.id}
            draft={draft}
            active={draft.id === activeDraftId}
            onSelectDraft={handlers.onSelectDraft}
            onDismissDraft={handlers.onDismissDraft}
          />
    )),
    ...requestList.slice(Math.max(0, from - drafts.length), Math.max(0, to - drafts.length)).map((request, offset) => {
      const index = Math.max(0, from - drafts.length) + offset;
      return (
          <RequestRow
            key={request.id}
            workspaceId={workspaceId}
            collectionId={collection.id}
            request={request}
            selected={request.id === selectedRequestId}
            isFirst={index === 0}
            isLast={index === requestList.length - 1}
            onSelectSidebarRequest={handlers.onSelectSidebarRequest}
            onMoveRequest={onMoveRequest}
            onDeleteRequest={handlers.onDeleteRequest}
            onRequestContextMenu={handlers.onRequestContextMenu}
          />
      );
    }),
  ];
  return (
    <>
      <ul aria-label="Requests" className="flex flex-col gap-px">
        {drawnParts(props.drawnRows, rowGaps(props.drawnRows, rowCount), drawRun)}
      </ul>
      {note}
    </>
  );
}

/** The drafts and requests of an expanded collection, indented under it. */
function ExpandedChildren(props: CollectionRowProps) {
  return (
    <div className="ml-[9px] border-l border-white/[0.07] pl-2">
      <CollectionChildren {...props} />
    </div>
  );
}

const collectionNameClass = cn(rowLabelButtonClass, "font-medium");

function CollectionRowView(props: CollectionRowProps) {
  const { workspaceId, collection, requests, expanded, selected, handlers } = props;
  const requestsLoaded = requests !== undefined;

  const toggle = () => {
    handlers.setExpandedCollectionIds((previous) => ({ ...previous, [collection.id]: !expanded }));
    if (!expanded && !requestsLoaded) handlers.loadRequestsForCollection(workspaceId, collection.id);
  };
  const select = () => {
    handlers.onSelectSidebarCollection(workspaceId, collection.id);
    if (!requestsLoaded) handlers.loadRequestsForCollection(workspaceId, collection.id);
  };

  return (
    <li>
      <LazyRequestsLoader
        workspaceId={workspaceId}
        collectionId={collection.id}
        isExpanded={expanded}
        requestsLoaded={requestsLoaded}
        loadRequestsForCollection={handlers.loadRequestsForCollection}
      />
      <div className={treeRowClass(selected, "soft", "fixed")}>
        {expandChevron(expanded, expanded ? "Contraer colección" : "Expandir colección", toggle)}
        <button
          type="button"
          aria-current={selected || undefined}
          {...focusKey(collectionFocusKey(collection.id))}
          className={collectionNameClass}
          onClick={select}
          {...menuTriggerProps((event) => handlers.onCollectionContextMenu(event, workspaceId, collection))}
        >
          <span aria-hidden className={`${treeIconClass(expanded ? "folder-open" : "folder")} ${selected ? "text-primary" : "text-amber-300/70"}`} />
          <span className="truncate">{collection.name}</span>
        </button>
        {moveArrows({
          upLabel: "Subir colección",
          downLabel: "Bajar colección",
          isFirst: props.isFirst,
          isLast: props.isLast,
          onMove: (direction) => props.onMoveCollection(collection.id, direction),
        })}
        {addButton({
          title: "Crear nuevo request en esta colección",
          onClick: () => handlers.onNewRequestInCollection(workspaceId, collection.id),
          revealed: true,
        })}
      </div>
      {expanded ? <ExpandedChildren {...props} /> : null}
    </li>
  );
}

const noDrafts: readonly RequestDraft[] = [];

/**
 * What one collection row draws, each value read from its store by this row alone: an answer for
 * one collection, a selection or an expansion redraws the rows it concerns, not the whole tree.
 */
function useCollectionRowState(lists: SidebarListsStore, collectionId: string) {
  const requests = useStore(lists, (state) => state.requestsByCollection[collectionId]);
  const loadingRequests = useStore(lists, (state) => state.loadingRequestsCollectionId === collectionId);
  const requestsFailed = useStore(lists, (state) => collectionId in state.failedRequests);
  const ownDrafts = useRequestDraftsStore(useShallow((state) => state.drafts.filter((draft) => draft.collectionId === collectionId)));
  const drafts = ownDrafts.length === 0 ? noDrafts : ownDrafts;
  const nav = useWorkspaceNavStore(
    useShallow((state) => ({
      expanded: state.expandedCollectionIds[collectionId] !== false,
      selected: state.selectedCollectionId === collectionId,
      // A row learns of a selection only when it is its own.
      selectedRequestId:
        state.selectedRequestId !== null && requests?.some((request) => request.id === state.selectedRequestId) ? state.selectedRequestId : null,
      activeDraftId: state.activeDraftId !== null && drafts.some((draft) => draft.id === state.activeDraftId) ? state.activeDraftId : null,
    })),
  );
  return { requests, loadingRequests, requestsFailed, drafts, ...nav };
}

interface CollectionRowOwnProps {
  lists: SidebarListsStore;
  workspaceId: string;
  collection: CollectionSummary;
  isFirst: boolean;
  isLast: boolean;
  onMoveCollection(collectionId: string, direction: -1 | 1): void;
  handlers: CollectionRowHandlers;
  window: BranchWindow;
}

const CollectionRow = memo(function CollectionRow({ lists, window, ...own }: CollectionRowOwnProps) {
  const drawnRows = useDrawnChildRows(window, own.collection.id);
  return <CollectionRowView {...own} {...useCollectionRowState(lists, own.collection.id)} drawnRows={drawnRows} />;
});

/** The key of the tree row that holds the element, if it has one. */
const rowFocusKey = (element: EventTarget | null) =>
  element instanceof Element ? (element.closest("li")?.querySelector("[data-focus-key]")?.getAttribute("data-focus-key") ?? null) : null;

export interface CollectionBranchProps {
  lists: SidebarListsStore;
  workspaceId: string;
  onRetryCollections(workspaceId: string): void;
  onReorderCollections(workspaceId: string, orderedIds: string[]): void;
  /** The new-collection field, shown at the top while it is open for this workspace. */
  newCollectionField: NewCollectionFieldState;
  handlers: CollectionRowHandlers;
}

/**
 * The collections of one workspace, each with its drafts and requests while it is expanded. Only
 * the rows near the view are drawn, whatever collection they belong to; empty items of their
 * height keep the places of the others, so a list of thousands draws a few dozen rows.
 */
export function CollectionBranch(props: CollectionBranchProps) {
  const { lists, workspaceId, onReorderCollections } = props;
  const [window] = useState(() => createBranchWindow(lists, workspaceId));
  const listRef = useNearSpan(window.setSpan);
  const plan = useBranchPlan(window);
  // The row that has the focus stays drawn when the tree scrolls it away.
  const onFocus = (event: FocusEvent) => window.setFocusedKey(rowFocusKey(event.target));
  const onBlur = (event: FocusEvent) => {
    if (!event.currentTarget.contains(event.relatedTarget)) window.setFocusedKey(null);
  };
  const collections = useStore(lists, (state) => state.collectionsByWorkspace[workspaceId]);
  const collectionsLoading = useStore(lists, (state) => workspaceId in state.loadingCollections);
  const collectionsFailed = useStore(lists, (state) => workspaceId in state.failedCollections);
  const onMoveCollection = useCallback(
    (collectionId: string, direction: -1 | 1) => {
      const ids = (collections ?? []).map((collection) => collection.id);
      onReorderCollections(workspaceId, swappedIds(ids, ids.indexOf(collectionId), direction));
    },
    [onReorderCollections, workspaceId, collections],
  );

  let list;
  // A list already on screen stays while it reloads: its rows keep their hover and the scroll its place.
  if (collectionsLoading && (collections === undefined || collectionsFailed)) list = <TreeNote>Cargando colecciones…</TreeNote>;
  else if (collectionsFailed) {
    list = <TreeFailure text="No se pudieron cargar las colecciones" onRetry={() => props.onRetryCollections(workspaceId)} />;
  } else if (collections?.length === 0) list = <TreeNote>Sin colecciones</TreeNote>;
  else if (collections) {
    list = (
      <ul ref={listRef} aria-label="Colecciones" className="flex flex-col gap-px" onFocus={onFocus} onBlur={onBlur}>
        {drawnParts(plan.runs, plan.gaps, ({ from, to }) =>
          collections.slice(from, to).map((collection, offset) => (
            <CollectionRow
              key={collection.id}
              lists={lists}
              workspaceId={workspaceId}
              collection={collection}
              isFirst={from + offset === 0}
              isLast={from + offset === collections.length - 1}
              onMoveCollection={onMoveCollection}
              handlers={props.handlers}
              window={window}
            />
          )),
        )}
      </ul>
    );
  }
  return (
    <div className="flex flex-col gap-px">
      <NewCollectionField workspaceId={workspaceId} state={props.newCollectionField} />
      {list}
    </div>
  );
}
