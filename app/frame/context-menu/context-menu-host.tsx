import { ChevronRight } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import {
  useContextMenuStore,
  type ContextMenuAction,
  type ContextMenuItem,
  type ContextSubmenu,
} from "@/shared/stores/context-menu-store";
import { cn } from "@/ui/cn";
import { placeMenu } from "./menu-placement";

const entryLook = "flex w-full flex-col items-start rounded-md px-2.5 py-1.5 text-left text-xs font-medium tracking-wide";

function ActionEntry({ item, closeMenu }: { item: ContextMenuAction; closeMenu: () => void }) {
  const disabled = item.disabled === true;
  const activate = () => {
    if (disabled) return;
    closeMenu();
    void item.onSelect();
  };
  return (
    <button
      type="button"
      role="menuitem"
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
  closeMenu,
}: {
  item: ContextSubmenu;
  expanded: boolean;
  onToggle: () => void;
  closeMenu: () => void;
}) {
  return (
    <div>
      <button
        type="button"
        role="menuitem"
        aria-haspopup="menu"
        aria-expanded={expanded}
        onClick={onToggle}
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
        <div role="group" aria-label={item.label} className="max-h-48 overflow-y-auto border-t border-white/10 py-1">
          {item.items.length === 0 ? (
            <p className="px-2.5 py-1.5 text-[11px] text-zinc-400">Sin otras colecciones</p>
          ) : (
            item.items.map((entry) => (
              <button
                key={entry.id}
                type="button"
                role="menuitem"
                onClick={() => {
                  closeMenu();
                  void entry.onSelect();
                }}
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

function OpenMenu({ x, y, items, closeMenu }: { x: number; y: number; items: ContextMenuItem[]; closeMenu: () => void }) {
  const boxRef = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState({ left: x, top: y });
  const [expandedId, setExpandedId] = useState<string | null>(null);

  // Measured before the first paint of each new or changed menu, so it never shows off-screen.
  useLayoutEffect(() => {
    const box = boxRef.current;
    if (!box) return;
    const { width, height } = box.getBoundingClientRect();
    setPosition(placeMenu({ x, y, width, height, viewportWidth: window.innerWidth, viewportHeight: window.innerHeight }));
  }, [x, y, items]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") closeMenu();
    };
    const onPointerDown = (event: MouseEvent) => {
      if (!(event.target instanceof Node) || !boxRef.current?.contains(event.target)) closeMenu();
    };
    const onScroll = () => closeMenu();
    window.addEventListener("keydown", onKeyDown);
    // Capture phase: the press is seen before any handler of the page can stop it.
    window.addEventListener("mousedown", onPointerDown, { capture: true });
    // Scroll events do not bubble; capturing at the document sees the scroll of every element.
    document.addEventListener("scroll", onScroll, { capture: true });
    return () => {
      window.removeEventListener("keydown", onKeyDown);
      window.removeEventListener("mousedown", onPointerDown, { capture: true });
      document.removeEventListener("scroll", onScroll, { capture: true });
    };
  }, [closeMenu]);

  return (
    <div
      ref={boxRef}
      role="menu"
      style={{ left: position.left, top: position.top }}
      className="fixed z-[200] max-w-[min(320px,calc(100vw-16px))] min-w-[220px] rounded-lg border border-cyan-400/35 bg-zinc-950/90 p-1 shadow-xl backdrop-blur-md"
    >
      {items.map((item) =>
        item.kind === "action" ? (
          <ActionEntry key={item.id} item={item} closeMenu={closeMenu} />
        ) : (
          <SubmenuEntry
            key={item.id}
            item={item}
            expanded={expandedId === item.id}
            onToggle={() => setExpandedId((current) => (current === item.id ? null : item.id))}
            closeMenu={closeMenu}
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
