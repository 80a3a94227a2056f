import { fireEvent, screen } from "@testing-library/react";
import { renderApp } from "@/app/test/render-app";
import { registerSaveAllHandler } from "@/ui/save-all-registry";

afterEach(() => registerSaveAllHandler(null));

describe("save-all shortcut", () => {
  it.each([
    { keys: { key: "s", ctrlKey: true, shiftKey: true }, saves: true },
    { keys: { key: "S", ctrlKey: true, shiftKey: true }, saves: true },
    { keys: { key: "S", metaKey: true, shiftKey: true }, saves: true },
    { keys: { key: "s", ctrlKey: true }, saves: false },
    { keys: { key: "s", metaKey: true }, saves: false },
    { keys: { key: "S", shiftKey: true }, saves: false },
    { keys: { key: "d", ctrlKey: true, shiftKey: true }, saves: false },
  ])("$keys saves all: $saves", async ({ keys, saves }) => {
    const handler = vi.fn();
    registerSaveAllHandler(handler);
    renderApp("/playground");
    await screen.findByRole("main");
    const notCancelled = fireEvent.keyDown(window, keys);
    expect(handler).toHaveBeenCalledTimes(saves ? 1 : 0);
    if (saves) expect(handler).toHaveBeenCalledWith({ showProgressToast: true });
    expect(notCancelled).toBe(!saves);
  });

  it("counts every repeat of a held combination", async () => {
    const handler = vi.fn();
    registerSaveAllHandler(handler);
    renderApp("/playground");
    await screen.findByRole("main");
    for (let press = 0; press < 3; press += 1) fireEvent.keyDown(window, { key: "S", ctrlKey: true, shiftKey: true, repeat: press > 0 });
    expect(handler).toHaveBeenCalledTimes(3);
  });

  it("consumes the combination when no handler is registered", async () => {
    renderApp("/playground");
    await screen.findByRole("main");
    expect(fireEvent.keyDown(window, { key: "S", ctrlKey: true, shiftKey: true })).toBe(false);
  });

  it("calls only the latest handler and none after the slot is emptied", async () => {
    const first = vi.fn();
    const second = vi.fn();
    renderApp("/playground");
    await screen.findByRole("main");
    registerSaveAllHandler(first);
    registerSaveAllHandler(second);
    fireEvent.keyDown(window, { key: "S", metaKey: true, shiftKey: true });
    registerSaveAllHandler(null);
    fireEvent.keyDown(window, { key: "S", metaKey: true, shiftKey: true });
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledOnce();
  });
});
