import { fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { itemAfterKey, windowRange, WindowedList, type WindowedListProps } from "./windowed-list";

describe("windowRange", () => {
  it.each([
    { view: [0, 100], count: 1_000, overscan: 2, expected: { start: 0, end: 12 } },
    { view: [1_005, 1_105], count: 1_000, overscan: 2, expected: { start: 98, end: 113 } },
    { view: [9_950, 10_050], count: 1_000, overscan: 2, expected: { start: 993, end: 1_000 } },
    { view: [0, 100], count: 3, overscan: 2, expected: { start: 0, end: 3 } },
    // The list below the view, and above it.
    { view: [-900, -100], count: 1_000, overscan: 2, expected: { start: 0, end: 0 } },
    { view: [20_000, 20_800], count: 1_000, overscan: 2, expected: { start: 0, end: 0 } },
    // The view reaching into the list's top.
    { view: [-50, 30], count: 1_000, overscan: 0, expected: { start: 0, end: 3 } },
  ])("items $view with $overscan more: $expected", ({ view, count, overscan, expected }) => {
    expect(windowRange(view[0]!, view[1]!, 10, count, overscan)).toEqual(expected);
  });
});

describe("itemAfterKey", () => {
  const passOverTwo = (index: number) => index === 2;
  it.each([
    { key: "ArrowDown", from: 5, expected: 6 },
    { key: "ArrowUp", from: 5, expected: 4 },
    { key: "ArrowUp", from: 0, expected: 0 },
    { key: "ArrowDown", from: 99, expected: 99 },
    { key: "PageDown", from: 5, expected: 15 },
    { key: "PageDown", from: 95, expected: 99 },
    { key: "PageUp", from: 5, expected: 0 },
    { key: "Home", from: 50, expected: 0 },
    { key: "End", from: 50, expected: 99 },
    { key: "Enter", from: 50, expected: null },
    { key: "ArrowDown", from: 1, expected: 3, passOver: passOverTwo },
    { key: "ArrowUp", from: 3, expected: 1, passOver: passOverTwo },
    { key: "Home", from: 50, expected: 1, passOver: (index: number) => index === 0 },
    { key: "End", from: 50, expected: 98, passOver: (index: number) => index === 99 },
    { key: "ArrowDown", from: 98, expected: 98, passOver: (index: number) => index === 99 },
  ])("$key from $from lands on $expected", ({ key, from, expected, passOver }) => {
    expect(itemAfterKey(key, from, 100, 10, passOver)).toBe(expected);
  });
});

function renderList(props: Partial<WindowedListProps> = {}) {
  const ticked = new Set<number>();
  const view = render(
    <WindowedList
      label="Personas"
      count={2_000}
      itemSize={20}
      scroll={{ box: 5 }}
      keyboard
      itemKey={(index) => `p${index}`}
      renderItem={(index, { tabIndex }) => (
        <>
          <label>
            <input type="checkbox" tabIndex={tabIndex} onChange={() => ticked.add(index)} />
            Persona {index}
          </label>
          <button type="button" tabIndex={tabIndex}>
            Quitar {index}
          </button>
        </>
      )}
      {...props}
    />,
  );
  const list = screen.getByRole("list", { name: "Personas" });
  return { ...view, list, box: list.parentElement!, ticked };
}

describe("WindowedList", () => {
  it("draws only the items in its box and near it, each telling its place in the whole list", () => {
    const { list, box } = renderList();
    const items = within(list).getAllByRole("listitem");
    expect(items.length).toBeLessThan(20);
    expect(items[0]).toHaveAttribute("aria-posinset", "1");
    expect(items[0]).toHaveAttribute("aria-setsize", "2000");

    box.scrollTop = 1_500 * 20;
    fireEvent.scroll(box);
    expect(within(list).getByRole("checkbox", { name: /Persona 1500$/ })).toBeInTheDocument();
    expect(within(list).queryByRole("checkbox", { name: /Persona 1$/ })).not.toBeInTheDocument();
    expect(within(list).getAllByRole("listitem").length).toBeLessThan(20);
  });

  it("reaches every item with the keys, keeping to the same control and to one stop of the Tab order", async () => {
    const user = userEvent.setup();
    const { list, ticked } = renderList();
    const tabStops = () => within(list).getAllByRole("checkbox").filter((box) => box.tabIndex === 0);

    await user.tab();
    expect(within(list).getByRole("checkbox", { name: /Persona 0$/ })).toHaveFocus();
    await user.keyboard("{End}");
    expect(within(list).getByRole("checkbox", { name: /Persona 1999$/ })).toHaveFocus();
    await user.keyboard(" ");
    expect(ticked).toEqual(new Set([1_999]));
    await user.keyboard("{PageUp}{ArrowUp}");
    expect(within(list).getByRole("checkbox", { name: /Persona 1993$/ })).toHaveFocus();
    expect(tabStops()).toHaveLength(1);

    await user.tab();
    expect(within(list).getByRole("button", { name: "Quitar 1993" })).toHaveFocus();
    await user.keyboard("{Home}");
    expect(within(list).getByRole("button", { name: "Quitar 0" })).toHaveFocus();
  });

  it("keeps the focused item drawn when the box scrolls far from it", async () => {
    const user = userEvent.setup();
    const { list, box } = renderList();
    await user.tab();
    await user.keyboard("{ArrowDown}");

    box.scrollTop = 1_800 * 20;
    fireEvent.scroll(box);
    expect(within(list).getByRole("checkbox", { name: /Persona 1$/ })).toHaveFocus();
  });

  it("starts the Tab order at the first item the keys may land on", async () => {
    const user = userEvent.setup();
    const { list } = renderList({ passOver: (index) => index < 2 });
    await user.tab();
    expect(within(list).getByRole("checkbox", { name: /Persona 2$/ })).toHaveFocus();
    await user.keyboard("{Home}");
    expect(within(list).getByRole("checkbox", { name: /Persona 2$/ })).toHaveFocus();
  });

  it("with the page scrolling, draws the items in the window's height and no box of its own", () => {
    const { container } = render(
      <WindowedList label="Equipos" count={500} itemSize={100} scroll="page" itemKey={(index) => `t${index}`} renderItem={(index) => `Equipo ${index}`} />,
    );
    const items = within(screen.getByRole("list", { name: "Equipos" })).getAllByRole("listitem");
    expect(items.length).toBe(Math.ceil(window.innerHeight / 100) + 4);
    expect(container.querySelector("[data-windowed-box]")).toBeNull();
  });

  it("with the page scrolling, keeps the item drawn whose inner list holds the focus", async () => {
    const user = userEvent.setup();
    render(
      <WindowedList
        label="Equipos"
        count={500}
        itemSize={100}
        scroll="page"
        itemKey={(index) => `t${index}`}
        renderItem={(team) => (
          <WindowedList
            label={`Equipo ${team}`}
            count={50}
            itemSize={20}
            scroll={{ box: 3 }}
            keyboard
            itemKey={(index) => `m${index}`}
            renderItem={(index, { tabIndex }) => (
              <button type="button" tabIndex={tabIndex}>
                Miembro {team}-{index}
              </button>
            )}
          />
        )}
      />,
    );
    const teams = screen.getByRole("list", { name: "Equipos" });
    await user.tab();
    await user.tab();
    await user.keyboard("{End}");
    expect(screen.getByRole("button", { name: "Miembro 1-49" })).toHaveFocus();

    vi.spyOn(teams, "getBoundingClientRect").mockReturnValue(new DOMRect(0, -30_000, 800, 50_000));
    fireEvent.scroll(window);
    expect(screen.queryByRole("list", { name: "Equipo 0" })).not.toBeInTheDocument();
    expect(screen.getByRole("list", { name: "Equipo 300" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Miembro 1-49" })).toHaveFocus();
  });
});
