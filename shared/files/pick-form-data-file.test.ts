import { installFakeShell, type FakeShellCall } from "@/app/test/fake-shell";
import { fileNameFromPath } from "./file-name";
import { pickFormDataFile } from "./pick-form-data-file";

/** Makes the next file chooser that opens pick `file` (or cancel when null). */
function browserChooserPicks(file: File | null) {
  return vi.spyOn(HTMLInputElement.prototype, "click").mockImplementation(function (this: HTMLInputElement) {
    if (file === null) {
      this.dispatchEvent(new Event("cancel"));
      return;
    }
    Object.defineProperty(this, "files", { value: [file], configurable: true });
    this.dispatchEvent(new Event("change"));
  });
}

afterEach(() => {
  vi.restoreAllMocks();
  delete window.__QUARN_SHELL_INTERNALS__;
});

describe("fileNameFromPath", () => {
  it.each([
    ["/home/ana/foto.png", "foto.png"],
    ["C:\\Users\\ana\\informe.pdf", "informe.pdf"],
    ["mezcla/a\\b.txt", "b.txt"],
    ["solo.txt", "solo.txt"],
    ["/home/ana/", "archivo.bin"],
    ["C:\\carpeta\\", "archivo.bin"],
  ])("%s gives %s", (path, expected) => {
    expect(fileNameFromPath(path)).toBe(expected);
  });
});

describe("pickFormDataFile in the desktop program", () => {
  const bytes = [104, 111, 108, 97]; // "hola"

  it.each([
    ["a path", "/tmp/datos.bin", { $bytes: "aG9sYQ==" }],
    ["a list of paths", ["/tmp/datos.bin", "/tmp/otro"], bytes],
  ])("reads the file chosen as %s", async (_label, dialogAnswer, fileAnswer) => {
    const shell = installFakeShell((call: FakeShellCall) => (call.cmd === "plugin:dialog|open" ? dialogAnswer : fileAnswer));
    await expect(pickFormDataFile()).resolves.toEqual({ fileName: "datos.bin", fileBase64: "aG9sYQ==" });
    expect(shell.calls).toEqual([
      {
        cmd: "plugin:dialog|open",
        args: { options: { multiple: false, directory: false, title: "Seleccionar archivo para form-data" } },
      },
      { cmd: "plugin:fs|read_file", args: { path: "/tmp/datos.bin" } },
    ]);
  });

  it("ends quietly when the dialog is cancelled", async () => {
    const click = browserChooserPicks(new File(["x"], "x.txt"));
    const shell = installFakeShell(() => null);
    await expect(pickFormDataFile()).resolves.toBeNull();
    expect(shell.calls.map((call) => call.cmd)).toEqual(["plugin:dialog|open"]);
    expect(click).not.toHaveBeenCalled();
  });

  it.each([
    ["the dialog is refused", "plugin:dialog|open"],
    ["the file read fails", "plugin:fs|read_file"],
  ])("falls back to the browser's chooser when %s", async (_label, failing) => {
    browserChooserPicks(new File(["hola"], "elegido.txt"));
    installFakeShell((call) => {
      if (call.cmd === failing) throw new Error("not allowed");
      return call.cmd === "plugin:dialog|open" ? "/tmp/datos.bin" : bytes;
    });
    await expect(pickFormDataFile()).resolves.toEqual({ fileName: "elegido.txt", fileBase64: "aG9sYQ==" });
  });
});

describe("pickFormDataFile in the browser", () => {
  it("reads the picked file as base64", async () => {
    browserChooserPicks(new File([new Uint8Array([0, 255, 16])], "bytes.bin"));
    await expect(pickFormDataFile()).resolves.toEqual({ fileName: "bytes.bin", fileBase64: "AP8Q" });
  });

  it("gives nothing when the user picks nothing", async () => {
    browserChooserPicks(null);
    await expect(pickFormDataFile()).resolves.toBeNull();
  });
});
