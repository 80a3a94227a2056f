import { create } from "zustand";

export interface ContextMenuAction {
  kind: "action";
  /** Unique within the menu. */
  id: string;
  label: string;
  /** Absent means enabled. */
  disabled?: boolean;
  /** Tooltip of the entry; shown under the label while the entry is disabled. */
  hint?: string;
  onSelect: () => void | Promise<void>;
}

export interface ContextSubmenuItem {
  id: string;
  label: string;
  onSelect: () => void | Promise<void>;
}

export interface ContextSubmenu {
  kind: "submenu";
  id: string;
  label: string;
  items: ContextSubmenuItem[];
}

export type ContextMenuItem = ContextMenuAction | ContextSubmenu;

interface ContextMenuState {
  open: boolean;
  /** Anchor point in viewport pixels, normally the pointer position of the triggering event. */
  x: number;
  y: number;
  items: ContextMenuItem[];
}

interface ContextMenuActions {
  /** Callers open a menu from their own context-menu handler after preventing its default. */
  openMenu(x: number, y: number, items: ContextMenuItem[]): void;
  closeMenu(): void;
}

export type ContextMenuStore = ContextMenuState & ContextMenuActions;

const closedMenu: ContextMenuState = { open: false, x: 0, y: 0, items: [] };

/** The one floating context menu of the pages. */
export const useContextMenuStore = create<ContextMenuStore>()((set) => ({
  ...closedMenu,
  openMenu: (x, y, items) => set({ open: true, x, y, items }),
  closeMenu: () => set({ ...closedMenu }),
}));
