import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, type FakeShellCall } from "@/app/test/fake-shell";
import { SAVE_PIECE_BYTES, saveResponseToFile } from "./save-response";

let uninstall: (() => void) | undefined;
afterEach(() => uninstall?.());

function shellAnsweringWrites(answer: (write: FakeShellCall, index: number) => unknown) {
  let index = 0;
  const shell = installFakeShell((call) => {
    if (call.cmd === "plugin:dialog|save") return "/home/ana/r.txt";
    if (call.cmd === "plugin:fs|write_text_file") return answer(call, index++);
    return null;
  });
  uninstall = shell.uninstall;
  return shell.calls.filter.bind(shell.calls, (call: FakeShellCall) => call.cmd === "plugin:fs|write_text_file");
}

function dataOf(call: FakeShellCall): Buffer {
  return Buffer.from((call.args.data as { $bytes: string }).$bytes, "base64");
}

describe("saving a file in the desktop shell", () => {
  it.each([
    ["one piece", SAVE_PIECE_BYTES, [{ more: undefined, rid: undefined }]],
    [
      "pieces",
      2 * SAVE_PIECE_BYTES + 5,
      [
        { more: true, rid: undefined },
        { more: true, rid: 7 },
        { more: undefined, rid: 7 },
      ],
    ],
  ])("writes %s, the last one without `more`, and the bytes arrive whole", async (_name, size, expected) => {
    const writes = shellAnsweringWrites((_call, index) => (index === 0 ? 7 : null));
    const content = Uint8Array.from({ length: size }, (_, index) => index % 251);
    expect(await saveResponseToFile(content, "r.txt")).toBe("saved");
    const calls = writes();
    expect(calls.map((call) => ({ more: call.args.more, rid: call.args.rid }))).toEqual(expected);
    expect(calls.every((call) => call.args.path === "/home/ana/r.txt")).toBe(true);
    const joined = Buffer.concat(calls.map(dataOf));
    expect(joined.equals(content)).toBe(true);
  });

  it("stops at the piece that fails and hands its reason on", async () => {
    const reason = "failed to write file /home/ana/r.txt: No space left on device (ENOSPC)";
    const writes = shellAnsweringWrites((_call, index) => {
      if (index === 1) throw new Error(reason);
      return 3;
    });
    await expect(saveResponseToFile(new Uint8Array(3 * SAVE_PIECE_BYTES), "r.txt")).rejects.toBe(reason);
    expect(writes()).toHaveLength(2);
  });
});
