/** Distance that the menu keeps from every edge of the viewport. */
export const MENU_EDGE_MARGIN = 8;

export interface MenuPlacementInput {
  x: number;
  y: number;
  width: number;
  height: number;
  viewportWidth: number;
  viewportHeight: number;
}

/**
 * The menu's top-left corner: at the anchor, pushed inside the viewport; the left and top edges win
 * when the menu is larger than the viewport.
 */
export function placeMenu({ x, y, width, height, viewportWidth, viewportHeight }: MenuPlacementInput) {
  return {
    left: Math.max(MENU_EDGE_MARGIN, Math.min(x, viewportWidth - width - MENU_EDGE_MARGIN)),
    top: Math.max(MENU_EDGE_MARGIN, Math.min(y, viewportHeight - height - MENU_EDGE_MARGIN)),
  };
}
