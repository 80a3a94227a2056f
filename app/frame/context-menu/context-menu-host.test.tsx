import { act, fireEvent, screen } from "@testing-library/react";
import { renderApp } from "@/app/test/render-app";
import { useContextMenuStore, type ContextMenuItem } from "@/shared/stores/context-menu-store";

async function appWithMenu(items: ContextMenuItem[]) {
  const app = renderApp("/playground");
  await screen.findByRole("main");
  act(() => useContextMenuStore.getState().openMenu(120, 80, items));
  return app;
}

const isOpen = () => useContextMenuStore.getState().open;

describe("ContextMenuHost", () => {
  it("runs an enabled entry after closing the menu", async () => {
    const order: string[] = [];
    const onSelect = vi.fn(() => {
      order.push(`select while open=${isOpen()}`);
    });
    const { user } = await appWithMenu([{ kind: "action", id: "rename", label: "Renombrar", onSelect }]);
    expect(screen.getByRole("menu")).toHaveStyle({ left: "120px", top: "80px" });
    await user.click(screen.getByRole("menuitem", { name: "Renombrar" }));
    expect(order).toEqual(["select while open=false"]);
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
  });

  it("shows a disabled entry's hint and ignores its activation", async () => {
    const onSelect = vi.fn();
    const { user } = await appWithMenu([
      { kind: "action", id: "delete", label: "Eliminar", disabled: true, hint: "Solo el propietario", onSelect },
    ]);
    const entry = screen.getByRole("menuitem", { name: /Eliminar/ });
    expect(entry).toHaveAttribute("title", "Solo el propietario");
    expect(entry).toHaveTextContent("Solo el propietario");
    await user.click(entry);
    expect(onSelect).not.toHaveBeenCalled();
    expect(isOpen()).toBe(true);
  });

  it("expands one submenu at a time and runs its items", async () => {
    const onMove = vi.fn();
    const { user } = await appWithMenu([
      { kind: "submenu", id: "move", label: "Mover a", items: [{ id: "c2", label: "Pagos", onSelect: onMove }] },
      { kind: "submenu", id: "copy", label: "Copiar a", items: [] },
    ]);
    await user.click(screen.getByRole("menuitem", { name: "Copiar a" }));
    expect(screen.getByText("Sin otras colecciones")).toBeInTheDocument();
    await user.click(screen.getByRole("menuitem", { name: "Mover a" }));
    expect(screen.queryByText("Sin otras colecciones")).not.toBeInTheDocument();
    expect(screen.getByRole("menuitem", { name: "Mover a" })).toHaveAttribute("aria-expanded", "true");
    await user.click(screen.getByRole("menuitem", { name: "Pagos" }));
    expect(onMove).toHaveBeenCalledOnce();
    expect(isOpen()).toBe(false);
  });

  it("collapses the expanded submenu when its header is activated again", async () => {
    const { user } = await appWithMenu([{ kind: "submenu", id: "move", label: "Mover a", items: [] }]);
    const header = screen.getByRole("menuitem", { name: "Mover a" });
    await user.click(header);
    await user.click(header);
    expect(header).toHaveAttribute("aria-expanded", "false");
  });

  it.each([
    { name: "Escape", close: () => fireEvent.keyDown(window, { key: "Escape" }) },
    { name: "a press outside", close: () => fireEvent.mouseDown(screen.getByRole("main")) },
    { name: "a scroll of the page", close: () => fireEvent.scroll(screen.getByRole("main")) },
    { name: "a scroll of its own list", close: () => fireEvent.scroll(screen.getByRole("group", { name: "Mover a" })) },
  ])("closes on $name", async ({ close }) => {
    const { user } = await appWithMenu([{ kind: "submenu", id: "move", label: "Mover a", items: [] }]);
    await user.click(screen.getByRole("menuitem", { name: "Mover a" }));
    act(() => {
      close();
    });
    expect(isOpen()).toBe(false);
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
  });

  it("stays open on a press inside", async () => {
    await appWithMenu([{ kind: "action", id: "a", label: "Abrir", onSelect: vi.fn() }]);
    fireEvent.mouseDown(screen.getByRole("menuitem", { name: "Abrir" }));
    expect(isOpen()).toBe(true);
  });

  it("replaces an open menu in place", async () => {
    await appWithMenu([{ kind: "action", id: "a", label: "Abrir", onSelect: vi.fn() }]);
    act(() => useContextMenuStore.getState().openMenu(300, 200, [{ kind: "action", id: "b", label: "Duplicar", onSelect: vi.fn() }]));
    expect(screen.getAllByRole("menu")).toHaveLength(1);
    expect(screen.getByRole("menuitem", { name: "Duplicar" })).toBeInTheDocument();
    expect(screen.queryByRole("menuitem", { name: "Abrir" })).not.toBeInTheDocument();
    expect(screen.getByRole("menu")).toHaveStyle({ left: "300px", top: "200px" });
  });

  it("takes the focus on its first entry and walks its entries with the arrow keys, Home and End", async () => {
    const { user } = await appWithMenu([
      { kind: "action", id: "a", label: "Abrir", onSelect: vi.fn() },
      { kind: "action", id: "b", label: "Duplicar", disabled: true, hint: "No", onSelect: vi.fn() },
      { kind: "action", id: "c", label: "Eliminar", onSelect: vi.fn() },
    ]);
    const entry = (name: string | RegExp) => screen.getByRole("menuitem", { name });
    expect(entry("Abrir")).toHaveFocus();
    for (const [keys, focused] of [
      ["{ArrowDown}", /Duplicar/],
      ["{ArrowDown}", "Eliminar"],
      ["{ArrowDown}", "Abrir"],
      ["{ArrowUp}", "Eliminar"],
      ["{Home}", "Abrir"],
      ["{End}", "Eliminar"],
      ["{Tab}", "Eliminar"],
    ] as const) {
      await user.keyboard(keys);
      expect(entry(focused)).toHaveFocus();
    }
  });

  it.each([
    { name: "Enter runs the focused entry", keys: "{ArrowDown}{Enter}", ran: ["b"] },
    { name: "Space runs the focused entry", keys: "{ArrowDown} ", ran: ["b"] },
    { name: "Escape closes without running anything", keys: "{Escape}", ran: [] },
  ])("$name and gives the focus back to what had it", async ({ keys, ran }) => {
    const runs: string[] = [];
    const row = document.createElement("button");
    row.textContent = "Fila";
    document.body.append(row);
    row.focus();
    const { user } = await appWithMenu([
      { kind: "action", id: "a", label: "Abrir", onSelect: () => void runs.push("a") },
      { kind: "action", id: "b", label: "Duplicar", onSelect: () => void runs.push("b") },
    ]);
    await user.keyboard(keys);
    expect(runs).toEqual(ran);
    expect(isOpen()).toBe(false);
    expect(row).toHaveFocus();
    row.remove();
  });

  it("opens a submenu with the right arrow on its first item and closes it with the left one", async () => {
    const onMove = vi.fn();
    const { user } = await appWithMenu([
      { kind: "action", id: "dup", label: "Duplicar", onSelect: vi.fn() },
      {
        kind: "submenu",
        id: "move",
        label: "Mover a…",
        items: [
          { id: "c2", label: "Pagos", onSelect: vi.fn() },
          { id: "c3", label: "Usuarios", onSelect: onMove },
        ],
      },
    ]);
    await user.keyboard("{ArrowDown}{ArrowRight}");
    const header = screen.getByRole("menuitem", { name: "Mover a…" });
    expect(header).toHaveAttribute("aria-expanded", "true");
    expect(screen.getByRole("menuitem", { name: "Pagos" })).toHaveFocus();
    await user.keyboard("{ArrowLeft}");
    expect(header).toHaveAttribute("aria-expanded", "false");
    expect(header).toHaveFocus();
    await user.keyboard("{Enter}");
    expect(screen.getByRole("menuitem", { name: "Pagos" })).toHaveFocus();
    await user.keyboard("{ArrowDown}{Enter}");
    expect(onMove).toHaveBeenCalledOnce();
    expect(isOpen()).toBe(false);
  });

  it("blocks the web view's own menu but lets the page's handlers see the event", async () => {
    renderApp("/playground");
    const main = await screen.findByRole("main");
    const pageHandler = vi.fn();
    main.addEventListener("contextmenu", pageHandler);
    expect(fireEvent.contextMenu(main)).toBe(false);
    expect(pageHandler).toHaveBeenCalledOnce();
  });
});
