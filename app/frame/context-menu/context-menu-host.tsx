import { ChevronRight } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent, type MouseEvent } from "react";
import { createPortal } from "react-dom";
import {
  useContextMenuStore,
  type ContextMenuAction,
  type ContextMenuItem,
  type ContextSubmenu,
} from "@/shared/stores/context-menu-store";
import { cn } from "@/ui/cn";
import { focusFellToPage } from "@/ui/focus-when-shown";
import { focusEntry, menuEntries, stepThroughMenu } from "@/ui/menu-focus";
import { placeMenu } from "./menu-placement";

const entryLook = "flex w-full flex-col items-start rounded-md px-2.5 py-1.5 text-left text-xs font-medium tracking-wide";

/** Closes the menu with the focus back where it was, then runs the entry: a dialog it opens returns the focus there. */
type RunEntry = (onSelect: () => void | Promise<void>) => void;

function ActionEntry({ item, runEntry }: { item: ContextMenuAction; runEntry: RunEntry }) {
  const disabled = item.disabled === true;
  const activate = () => {
    if (!disabled) runEntry(item.onSelect);
  };
  return (
    <button
      type="button"
      role="menuitem"
      tabIndex={-1}
      title={item.hint}
      aria-disabled={disabled || undefined}
      onClick={activate}
      className={cn(entryLook, disabled ? "cursor-not-allowed opacity-45" : "text-foreground hover:bg-cyan-500/10")}
    >
      <span>{item.label}</span>
      {disabled && item.hint && <span className="mt-0.5 text-[10px] font-normal tracking-normal text-zinc-400">{item.hint}</span>}
    </button>
  );
}

function SubmenuEntry({
  item,
  expanded,
  onToggle,
  runEntry,
}: {
  item: ContextSubmenu;
  expanded: boolean;
  /** `fromKeyboard`: an expanded list takes the focus on its first item. */
  onToggle: (fromKeyboard: boolean) => void;
  runEntry: RunEntry;
}) {
  return (
    <div>
      <button
        type="button"
        role="menuitem"
        tabIndex={-1}
        aria-haspopup="menu"
        aria-expanded={expanded}
        data-submenu={item.id}
        // A click from Enter or Space carries no pointer detail.
        onClick={(event: MouseEvent) => onToggle(event.detail === 0)}
        className={cn(
          entryLook,
          "flex-row items-center justify-between",
          expanded ? "bg-violet-500/15 text-violet-100" : "text-foreground hover:bg-cyan-500/10",
        )}
      >
        <span>{item.label}</span>
        <ChevronRight aria-hidden className={cn("size-3.5 transition-transform", expanded && "rotate-90")} />
      </button>
      {expanded && (
        <div role="group" aria-label={item.label} data-submenu-list={item.id} className="max-h-48 overflow-y-auto border-t border-white/10 py-1">
          {item.items.length === 0 ? (
            <p className="px-2.5 py-1.5 text-[11px] text-zinc-400">Sin otras colecciones</p>
          ) : (
            item.items.map((entry) => (
              <button
                key={entry.id}
                type="button"
                role="menuitem"
                tabIndex={-1}
                onClick={() => runEntry(entry.onSelect)}
                className="block w-full truncate rounded-md px-2.5 py-1 text-left text-[11px] text-foreground hover:bg-cyan-500/10"
              >
                {entry.label}
              </button>
            ))
          )}
        </div>
      )}
    </div>
  );
}

/** The element that had the focus when the menu opened, if it can take it back. */
function focusedElement(): HTMLElement | null {
  const active = document.activeElement;
  return active instanceof HTMLElement && active !== document.body ? active : null;
}

/** Moves through the entries with the arrow keys, Home and End; opens and closes a submenu with Right and Left. */
function onMenuKeyDown(event: KeyboardEvent<HTMLDivElement>, expandedId: string | null, toggle: (id: string, fromKeyboard: boolean) => void) {
  const box = event.currentTarget;
  if (stepThroughMenu(box, event.key)) {
    event.preventDefault();
    return;
  }
  const entry = menuEntries(box).find((candidate) => candidate === document.activeElement);
  if (event.key === "Tab") {
    // The menu keeps the focus until an entry runs or Escape closes it.
    event.preventDefault();
  } else if (event.key === "ArrowRight" && entry?.dataset.submenu) {
    event.preventDefault();
    toggle(entry.dataset.submenu, true);
  } else if (event.key === "ArrowLeft" && expandedId !== null) {
    event.preventDefault();
    toggle(expandedId, false);
    focusEntry(box.querySelector<HTMLElement>(`[data-submenu="${CSS.escape(expandedId)}"]`) ?? undefined);
  }
}

function OpenMenu({ x, y, items, closeMenu }: { x: number; y: number; items: ContextMenuItem[]; closeMenu: () => void }) {
  const boxRef = useRef<HTMLDivElement>(null);
  const [opener] = useState(focusedElement);
  const [position, setPosition] = useState({ left: x, top: y });
  const [expandedId, setExpandedId] = useState<string | null>(null);
  /** The submenu whose first item takes the focus once it is drawn. */
  const focusListOf = useRef<string | null>(null);
  /** Whether the latest input was a key: the list scrolling to a focused item is not the user's scroll. */
  const keyboardInput = useRef(false);

  // Measured before the first paint of each new or changed menu, so it never shows off-screen.
  useLayoutEffect(() => {
    const box = boxRef.current;
    if (!box) return;
    const { width, height } = box.getBoundingClientRect();
    setPosition(placeMenu({ x, y, width, height, viewportWidth: window.innerWidth, viewportHeight: window.innerHeight }));
  }, [x, y, items]);

  // A new or changed menu starts with the focus on its first entry, whichever way it was opened.
  useLayoutEffect(() => {
    const box = boxRef.current;
    if (box) focusEntry(menuEntries(box)[0]);
  }, [items]);

  useLayoutEffect(() => {
    const id = focusListOf.current;
    focusListOf.current = null;
    if (id === null || id !== expandedId) return;
    const list = boxRef.current?.querySelector<HTMLElement>(`[data-submenu-list="${CSS.escape(id)}"]`);
    focusEntry(list?.querySelector<HTMLElement>('[role="menuitem"]') ?? undefined);
  }, [expandedId]);

  // Closing with the focus inside (Escape, a scroll) hands it back to what had it before the menu opened.
  useLayoutEffect(() => {
    const box = boxRef.current;
    return () => {
      const lost = focusFellToPage() || box?.contains(document.activeElement) === true;
      if (lost && opener?.isConnected) opener.focus({ preventScroll: true });
    };
  }, [opener]);

  useEffect(() => {
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      keyboardInput.current = true;
      if (event.key === "Escape") closeMenu();
    };
    const onPointerDown = (event: globalThis.MouseEvent) => {
      keyboardInput.current = false;
      if (!(event.target instanceof Node) || !boxRef.current?.contains(event.target)) closeMenu();
    };
    const onWheel = () => {
      keyboardInput.current = false;
    };
    const onScroll = (event: Event) => {
      const ownList = event.target instanceof Node && boxRef.current?.contains(event.target) === true;
      if (!(ownList && keyboardInput.current)) closeMenu();
    };
    window.addEventListener("keydown", onKeyDown);
    // Capture phase: the press is seen before any handler of the page can stop it.
    window.addEventListener("mousedown", onPointerDown, { capture: true });
    window.addEventListener("wheel", onWheel, { capture: true, passive: true });
    // Scroll events do not bubble; capturing at the document sees the scroll of every element.
    document.addEventListener("scroll", onScroll, { capture: true });
    return () => {
      window.removeEventListener("keydown", onKeyDown);
      window.removeEventListener("mousedown", onPointerDown, { capture: true });
      window.removeEventListener("wheel", onWheel, { capture: true });
      document.removeEventListener("scroll", onScroll, { capture: true });
    };
  }, [closeMenu]);

  const runEntry: RunEntry = (onSelect) => {
    if (opener?.isConnected) opener.focus({ preventScroll: true });
    closeMenu();
    void onSelect();
  };
  const toggle = (id: string, fromKeyboard: boolean) => {
    const expanding = expandedId !== id;
    setExpandedId(expanding ? id : null);
    if (expanding && fromKeyboard) focusListOf.current = id;
  };

  return (
    <div
      ref={boxRef}
      role="menu"
      style={{ left: position.left, top: position.top }}
      onKeyDown={(event) => onMenuKeyDown(event, expandedId, toggle)}
      className="fixed z-[200] max-w-[min(320px,calc(100vw-16px))] min-w-[220px] rounded-lg border border-cyan-400/35 bg-zinc-950/90 p-1 shadow-xl backdrop-blur-md"
    >
      {items.map((item) =>
        item.kind === "action" ? (
          <ActionEntry key={item.id} item={item} runEntry={runEntry} />
        ) : (
          <SubmenuEntry
            key={item.id}
            item={item}
            expanded={expandedId === item.id}
            onToggle={(fromKeyboard) => toggle(item.id, fromKeyboard)}
            runEntry={runEntry}
          />
        ),
      )}
    </div>
  );
}

/** Draws the pages' one floating context menu from the context-menu store, above every layer. */
export function ContextMenuHost() {
  const open = useContextMenuStore((state) => state.open);
  const x = useContextMenuStore((state) => state.x);
  const y = useContextMenuStore((state) => state.y);
  const items = useContextMenuStore((state) => state.items);
  const closeMenu = useContextMenuStore((state) => state.closeMenu);
  if (!open || typeof document === "undefined") return null;
  return createPortal(<OpenMenu x={x} y={y} items={items} closeMenu={closeMenu} />, document.body);
}
