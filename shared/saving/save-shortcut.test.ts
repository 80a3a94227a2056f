import { isSaveShortcut } from "./save-shortcut";

describe("isSaveShortcut", () => {
  it.each([
    { keys: { key: "s", ctrlKey: true, metaKey: false, shiftKey: false }, saves: true },
    { keys: { key: "s", ctrlKey: false, metaKey: true, shiftKey: false }, saves: true },
    { keys: { key: "S", ctrlKey: true, metaKey: false, shiftKey: false }, saves: false },
    { keys: { key: "S", ctrlKey: true, metaKey: false, shiftKey: true }, saves: false },
    { keys: { key: "s", ctrlKey: true, metaKey: false, shiftKey: true }, saves: false },
    { keys: { key: "s", ctrlKey: false, metaKey: false, shiftKey: false }, saves: false },
  ])("$keys saves: $saves", ({ keys, saves }) => {
    expect(isSaveShortcut(keys)).toBe(saves);
  });
});
