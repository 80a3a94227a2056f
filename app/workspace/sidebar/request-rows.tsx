import { memo, useId } from "react";
import { menuTriggerProps, type MenuEvent } from "@/app/frame/context-menu/menu-trigger";
import { focusKey, requestFocusKey } from "@/ui/focus-when-shown";
import type { StoredRequest } from "@/shared/request/request-types";
import type { RequestDraft } from "@/shared/stores/request-drafts-store";
import { methodPillClass } from "./method-pill-class";
import { RequestStatusDots } from "./request-status-dots";
import { moveArrows, rowLabelButtonClass, treeIconButton, treeRowClass } from "./tree-parts";

/**
 * The method label and the row's name, which a screen reader reads as the row's name ("GET Eco");
 * the space between them is in the text so that the name holds exactly what is seen. A plain
 * element, as every row draws one.
 */
function methodAndName(method: string, name: string, nameClass: string) {
  return (
    <>
      <span className={`w-10 shrink-0 font-mono text-[10px] font-semibold tracking-wide ${methodPillClass(method)}`}>{method}</span>{" "}
      <span className={nameClass}>{name}</span>
    </>
  );
}

export interface DraftRowProps {
  workspaceId: string;
  collectionId: string;
  draft: RequestDraft;
  active: boolean;
  onSelectDraft(workspaceId: string, collectionId: string, draftId: string): void;
  onDismissDraft(draftId: string): void;
}

/** A new request not saved yet: its method, its title in italics, its status and a close button. */
export const DraftRow = memo(function DraftRow({ workspaceId, collectionId, draft, active, onSelectDraft, onDismissDraft }: DraftRowProps) {
  const title = draft.snapshot.draftTitle.trim() || "Sin título";
  const method = draft.snapshot.method || "GET";
  const statusId = useId();
  return (
    <li className={treeRowClass(active, "strong", "fixed")}>
      <button
        type="button"
        aria-label={`${method} ${title}`}
        aria-describedby={statusId}
        aria-current={active || undefined}
        className={rowLabelButtonClass}
        onClick={() => onSelectDraft(workspaceId, collectionId, draft.id)}
      >
        {methodAndName(method, title, "truncate italic text-foreground/80")}
        <RequestStatusDots id={statusId} dirtyKey={`draft:${draft.id}`} />
      </button>
      {treeIconButton({ icon: "close", label: "Cerrar borrador", onClick: () => onDismissDraft(draft.id), revealed: true })}
    </li>
  );
});

export interface RequestRowProps {
  workspaceId: string;
  collectionId: string;
  request: StoredRequest;
  selected: boolean;
  isFirst: boolean;
  isLast: boolean;
  onSelectSidebarRequest(workspaceId: string, collectionId: string, requestId: string): void;
  onMoveRequest(requestId: string, direction: -1 | 1): void;
  onDeleteRequest(workspaceId: string, collectionId: string, requestId: string): void;
  onRequestContextMenu(event: MenuEvent, workspaceId: string, collectionId: string, request: StoredRequest): void;
}

/** A stored request: its method and name, its status, the arrows that move it and its delete button. */
export const RequestRow = memo(function RequestRow(props: RequestRowProps) {
  const { workspaceId, collectionId, request, selected } = props;
  const statusId = useId();
  return (
    <li
      className={treeRowClass(selected, "strong", "fixed")}
      {...menuTriggerProps((event) => props.onRequestContextMenu(event, workspaceId, collectionId, request))}
    >
      <button
        type="button"
        aria-label={`${request.method} ${request.name}`}
        {...focusKey(requestFocusKey(collectionId, request.id))}
        aria-describedby={statusId}
        aria-current={selected || undefined}
        className={rowLabelButtonClass}
        onClick={() => props.onSelectSidebarRequest(workspaceId, collectionId, request.id)}
      >
        {methodAndName(request.method, request.name, "truncate")}
        <RequestStatusDots id={statusId} dirtyKey={request.id} />
      </button>
      {moveArrows({
        upLabel: "Subir request",
        downLabel: "Bajar request",
        upTitle: "Subir en la lista",
        downTitle: "Bajar en la lista",
        isFirst: props.isFirst,
        isLast: props.isLast,
        onMove: (direction) => props.onMoveRequest(request.id, direction),
      })}
      {treeIconButton({
        icon: "trash",
        label: "Eliminar request",
        onClick: () => props.onDeleteRequest(workspaceId, collectionId, request.id),
        tone: "danger",
        revealed: true,
      })}
    </li>
  );
});
