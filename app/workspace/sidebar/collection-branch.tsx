import { memo, useCallback } from "react";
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
import { LazyRequestsLoader } from "./lazy-requests-loader";
import { DraftRow, RequestRow } from "./request-rows";
import type { SidebarListsStore } from "./sidebar-lists";
import { addButton, expandChevron, moveArrows, ROW_PITCH_PX, rowLabelButtonClass, swappedIds, TreeFailure, TreeNote, treeIconClass, treeRowClass } from "./tree-parts";
import { useNearTreeViewport } from "./tree-viewport";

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

  // A list already on screen stays while it reloads, rather than blinking away at every save.
  let note = null;
  if (loadingRequests && (requests === undefined || requestsFailed)) note = <TreeNote>Cargando requests…</TreeNote>;
  else if (requestsFailed) {
    note = <TreeFailure text="No se pudieron cargar los requests" onRetry={() => handlers.loadRequestsForCollection(workspaceId, collection.id)} />;
  }
  if (drafts.length === 0 && !requests?.length) return note ?? (requests ? <TreeNote>Sin requests</TreeNote> : null);
  return (
    <>
      <ul aria-label="Requests" className="flex flex-col gap-px">
        {drafts.map((draft) => (
          <DraftRow
            key={draft.id}
            workspaceId={workspaceId}
            collectionId={collection.id}
            draft={draft}
            active={draft.id === activeDraftId}
            onSelectDraft={handlers.onSelectDraft}
            onDismissDraft={handlers.onDismissDraft}
          />
        ))}
        {(requests ?? []).map((request, index, list) => (
          <RequestRow
            key={request.id}
            workspaceId={workspaceId}
            collectionId={collection.id}
            request={request}
            selected={request.id === selectedRequestId}
            isFirst={index === 0}
            isLast={index === list.length - 1}
            onSelectSidebarRequest={handlers.onSelectSidebarRequest}
            onMoveRequest={onMoveRequest}
            onDeleteRequest={handlers.onDeleteRequest}
            onRequestContextMenu={handlers.onRequestContextMenu}
          />
        ))}
      </ul>
      {note}
    </>
  );
}

/**
 * The drafts and requests of an expanded collection, drawn while they are near the visible part
 * of the tree; farther away an empty block of their height keeps their place, so a tree of
 * thousands of requests draws only the few dozen rows around the view.
 */
function ExpandedChildren(props: CollectionRowProps) {
  const rowCount = props.drafts.length + (props.requests?.length ?? 0);
  // Rows already drawn stay through a change of their number; an empty block is placed anew.
  const [ref, near] = useNearTreeViewport(rowCount === 0 ? "empty" : "rows");
  return (
    <div ref={ref} className="ml-[9px] border-l border-white/[0.07] pl-2">
      {near || rowCount === 0 ? <CollectionChildren {...props} /> : <div aria-hidden style={{ height: rowCount * ROW_PITCH_PX - 1 }} />}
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
}

const CollectionRow = memo(function CollectionRow({ lists, ...own }: CollectionRowOwnProps) {
  return <CollectionRowView {...own} {...useCollectionRowState(lists, own.collection.id)} />;
});

export interface CollectionBranchProps {
  lists: SidebarListsStore;
  workspaceId: string;
  onRetryCollections(workspaceId: string): void;
  onReorderCollections(workspaceId: string, orderedIds: string[]): void;
  /** The new-collection field, shown at the top while it is open for this workspace. */
  newCollectionField: NewCollectionFieldState;
  handlers: CollectionRowHandlers;
}

/** The collections of one workspace, each with its drafts and requests while it is expanded. */
export function CollectionBranch(props: CollectionBranchProps) {
  const { lists, workspaceId, onReorderCollections } = props;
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
      <ul aria-label="Colecciones" className="flex flex-col gap-px">
        {collections.map((collection, index) => (
          <CollectionRow
            key={collection.id}
            lists={lists}
            workspaceId={workspaceId}
            collection={collection}
            isFirst={index === 0}
            isLast={index === collections.length - 1}
            onMoveCollection={onMoveCollection}
            handlers={props.handlers}
          />
        ))}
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
