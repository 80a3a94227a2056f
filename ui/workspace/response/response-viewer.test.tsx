import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { toast } from "sonner";
import { ToastArea } from "@/app/frame/toast-area";
import { installFakeShell } from "@/app/test/fake-shell";
import { LEAF_TEXT_LIMIT } from "@/shared/http/body/json-entries";
import { PAGE_BODY_LIMIT_BYTES } from "@/shared/http/body/response-body";
import { ChannelWorker } from "@/shared/testing/channel-worker";
import { resolveTemplate, type VariableMap } from "@/shared/collections/variables";
import { freshEditorState, type EditorState } from "@/shared/request/editor-state";
import { PREVIEW_DOCUMENT_LIMIT } from "./response-body-view";
import { ResponseViewer } from "./response-viewer";
import { FALLBACK_COLUMNS } from "./use-text-columns";
import { SendButton, SendErrorLine } from "./send-button";
import { useSendRequest } from "./use-send-request";

const numberEs = (value: number) => new Intl.NumberFormat("es").format(value);

interface Answer {
  status?: number;
  headers?: Record<string, string>;
  body?: string;
}

function answering(answer: Answer | (() => Promise<Response>)) {
  const fetchMock = vi.fn(async (url: string, init: { method: string; headers: Headers; body: BodyInit | null }) => {
    void url;
    void init;
    if (typeof answer === "function") return answer();
    return new Response(answer.body ?? null, { status: answer.status ?? 200, headers: answer.headers ?? {} });
  });
  vi.stubGlobal("fetch", fetchMock);
  return fetchMock;
}

function Builder({ initial, variables = {} }: { initial: Partial<EditorState>; variables?: VariableMap }) {
  const [state] = useState<EditorState>(() => ({ ...freshEditorState(), url: "http://echo.test/x", ...initial }));
  const [generation, setGeneration] = useState(0);
  const { area, sendRequest } = useSendRequest({ state, variables, loadGeneration: generation });
  return (
    <>
      <SendButton sending={area.sending} resolvedUrl={resolveTemplate(state.url, variables)} onSend={() => void sendRequest()} />
      <button type="button" onClick={() => setGeneration(generation + 1)}>
        Abrir otra
      </button>
      <SendErrorLine text={area.errorLine} reason={area.errorReason} />
      <ResponseViewer area={area} />
    </>
  );
}

function renderBuilder(initial: Partial<EditorState> = {}, variables?: VariableMap) {
  const user = userEvent.setup();
  render(
    <>
      <Builder initial={initial} variables={variables} />
      <ToastArea />
    </>,
  );
  return user;
}

/** Sends for a JSON body, with a clipboard that keeps what it is given; the tree once it is drawn. */
async function sendJson(body: string) {
  answering({ headers: { "content-type": "application/json" }, body });
  const user = renderBuilder();
  const writeText = vi.fn(async () => undefined);
  Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
  await user.click(screen.getByRole("button", { name: "Enviar" }));
  return { user, writeText, tree: await screen.findByRole("list", { name: "Árbol JSON" }) };
}

/** Drags the region's scroll bar to its end, as far as the box scrolls. */
function dragToEnd(region: HTMLElement) {
  const content = parseFloat((region.firstElementChild as HTMLElement).style.height);
  fireEvent.scroll(region, { target: { scrollTop: content - parseFloat(region.style.height) } });
}

afterEach(() => {
  vi.unstubAllGlobals();
  toast.dismiss();
});

describe("sending from the builder", () => {
  it("sends the resolved request and shows status, size, headers and the JSON tree", async () => {
    const fetchMock = answering({ status: 200, headers: { "content-type": "application/json", "x-id": "7" }, body: '{"greeting":"hola","nested":{"a":1}}' });
    const user = renderBuilder(
      { url: "http://{{host}}/x", paramRows: [{ id: "p", key: "q", value: "{{host}}", enabled: true }] },
      { host: "echo.test" },
    );

    expect(screen.getByText("· sin datos")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Copiar respuesta" })).toBeDisabled();
    await user.click(screen.getByRole("button", { name: "Enviar" }));

    expect(await screen.findByText("Status 200")).toBeInTheDocument();
    expect(fetchMock.mock.calls[0]![0]).toBe("http://echo.test/x?q=%7B%7Bhost%7D%7D");
    expect(screen.getByText("Size 36 B")).toBeInTheDocument();
    expect(screen.getByText("fetch")).toBeInTheDocument();
    expect(await screen.findByText(/^HTTP 200 · \d+ ms$/)).toBeInTheDocument();

    const tree = screen.getByRole("list", { name: "Árbol JSON" });
    expect(within(tree).getByText('"hola"')).toBeInTheDocument();
    // Nested levels start closed.
    expect(within(tree).queryByText("a:")).not.toBeInTheDocument();
    await user.click(within(tree).getByRole("button", { name: /nested/ }));
    expect(within(tree).getByText("a:")).toBeInTheDocument();

    await user.click(screen.getByRole("tab", { name: "Headers" }));
    expect(screen.getByRole("cell", { name: "x-id" })).toBeInTheDocument();
    await user.click(screen.getByRole("tab", { name: "Cookies" }));
    expect(screen.getByText(/No hay cookies visibles/)).toBeInTheDocument();
  });

  it.each([
    ["raw", "abc", "abc"],
    ["hex", "abc", `00000000  ${"61 62 63".padEnd(47, " ")}  |abc|`],
    ["base64", "abc", "YWJj"],
  ])("shows the %s view and dims the format outside pretty", async (view, body, expected) => {
    answering({ headers: { "content-type": "text/plain" }, body });
    const user = renderBuilder();
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    await screen.findByText("Status 200");
    await user.selectOptions(screen.getByLabelText("Vista"), view);
    expect(screen.getByRole("tabpanel").textContent).toContain(expected);
    expect(screen.getByLabelText("Formato")).toBeDisabled();
  });

  it("shows (vacío) for an empty answer in hex and base64 and 0 B as size", async () => {
    answering({ status: 204 });
    const user = renderBuilder();
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    expect(await screen.findByText("Size 0 B")).toBeInTheDocument();
    for (const view of ["hex", "base64"]) {
      await user.selectOptions(screen.getByLabelText("Vista"), view);
      expect(screen.getByText("(vacío)")).toBeInTheDocument();
    }
  });

  /** Sends for the body and shows it in the preview view: its frame, which keeps every restriction. */
  async function previewFrame(contentType: string, body: string) {
    answering({ headers: { "content-type": contentType }, body });
    const user = renderBuilder();
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    await screen.findByText("Status 200");
    await user.selectOptions(screen.getByLabelText("Vista"), "preview");
    const frame = screen.getByTitle("Preview HTML");
    expect(frame).toHaveAttribute("sandbox", "");
    return frame;
  }

  it("shows the preview in a fully sandboxed frame with the notice for other formats", async () => {
    const frame = await previewFrame("text/plain", " <b>hola</b> ");
    expect(frame).toHaveAttribute("srcdoc", "<b>hola</b>");
    expect(screen.getByText(/Vista Preview renderiza HTML/)).toBeInTheDocument();
  });

  const limit = PREVIEW_DOCUMENT_LIMIT;
  it.each([
    ["a document at the limit, whole", `  ${"a".repeat(limit)}\n`, "a".repeat(limit), null],
    ["a longer document, its beginning", `<p>${"b".repeat(limit)}</p>`, `<p>${"b".repeat(limit - 3)}`, `primeros ${numberEs(limit)} caracteres de ${numberEs(limit + 7)},`],
    ["a cut that would halve an emoji, one code unit sooner", `${"c".repeat(limit - 1)}😀d`, "c".repeat(limit - 1), `primeros ${numberEs(limit - 1)} caracteres de ${numberEs(limit + 2)},`],
  ])("gives the preview frame %s, saying when only the beginning is shown", async (_name, body, shown, notice) => {
    const frame = await previewFrame("text/html", body);
    expect(frame.getAttribute("srcdoc")).toBe(shown);
    expect(screen.queryByText(/Vista Preview renderiza HTML/)).not.toBeInTheDocument();
    if (notice) expect(screen.getByText(/^Vista Preview limitada: se muestran solo los/)).toHaveTextContent(notice);
    else expect(screen.queryByText(/Vista Preview limitada/)).not.toBeInTheDocument();
  });

  it("refuses an invalid JSON body with the error line and the notification, sending nothing", async () => {
    const fetchMock = answering({ body: "x" });
    const user = renderBuilder({ method: "POST", bodyMainMode: "raw", rawSubtype: "json", body: '{"n": {{n}}}' }, { n: 1 });
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    expect(screen.getByRole("alert")).toHaveTextContent("Body JSON inválido.");
    expect(await screen.findByText("Body JSON inválido")).toBeInTheDocument();
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it.each([
    ["a network failure", () => Promise.reject(new TypeError("Failed to fetch")), "Failed to fetch"],
    ["a plain refusal", () => Promise.reject("denied"), "Error de red"],
    [
      "a GET body refusal",
      () => Promise.reject(new TypeError("Request with a GET or HEAD method cannot have a body.")),
      "Error de red: Las peticiones GET o HEAD no pueden enviar un cuerpo (body) en el navegador.",
    ],
  ])("reports %s on the error line and in a warning", async (_name, failure, text) => {
    answering(failure as () => Promise<Response>);
    const user = renderBuilder();
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    expect(await screen.findByRole("alert")).toHaveTextContent(text);
    expect(screen.getByRole("button", { name: "Enviar" })).toBeEnabled();
  });

  it("warns about a GET body in the browser before sending it", async () => {
    answering(() => Promise.reject(new TypeError("Request with GET/HEAD method cannot have body.")));
    const user = renderBuilder({ method: "GET", bodyMainMode: "raw", rawSubtype: "text", body: "x" });
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    expect(await screen.findByText(/Las peticiones GET o HEAD con cuerpo pueden ser rechazadas/)).toBeInTheDocument();
  });

  it("disables the send button while sending and for a blank resolved URL", async () => {
    let release: (response: Response) => void = () => undefined;
    answering(() => new Promise<Response>((resolve) => (release = resolve)));
    const user = renderBuilder();
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    expect(screen.getByRole("button", { name: "Enviando…" })).toBeDisabled();
    release(new Response("ok"));
    expect(await screen.findByRole("button", { name: "Enviar" })).toBeEnabled();
    render(<Builder initial={{ url: "{{blank}}" }} variables={{ blank: " " }} />);
    expect(screen.getAllByRole("button", { name: "Enviar" })[1]).toBeDisabled();
  });

  it("drops an answer that arrives after another request was loaded, and clears the response on load", async () => {
    let release: (response: Response) => void = () => undefined;
    answering(() => new Promise<Response>((resolve) => (release = resolve)));
    const user = renderBuilder();
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    await user.click(screen.getByRole("button", { name: "Abrir otra" }));
    release(new Response("late"));
    expect(await screen.findByRole("button", { name: "Enviar" })).toBeEnabled();
    expect(screen.queryByText("Status 200")).not.toBeInTheDocument();

    answering({ body: "now" });
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    expect(await screen.findByText("Status 200")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Abrir otra" }));
    expect(screen.getByText("· sin datos")).toBeInTheDocument();
  });

  it("notifies a failure that arrives after another request was loaded without putting it under that one", async () => {
    let fail: (failure: unknown) => void = () => undefined;
    answering(() => new Promise<Response>((_, reject) => (fail = reject)));
    const user = renderBuilder();
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    await user.click(screen.getByRole("button", { name: "Abrir otra" }));
    fail("unreachable");
    expect(await screen.findByText("Error de red", { selector: "[data-sonner-toast] *" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Enviar" })).toBeEnabled();
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();

    // A failure of a send from the request on screen stays on its line across the next load.
    answering(() => Promise.reject("unreachable"));
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("Error de red");
    await user.click(screen.getByRole("button", { name: "Abrir otra" }));
    expect(screen.getByRole("alert")).toHaveTextContent("Error de red");
  });

  it("copies what is on screen and reports a refused clipboard", async () => {
    answering({ headers: { "content-type": "application/json" }, body: '{"a":1}' });
    const user = renderBuilder();
    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    await screen.findByText("Status 200");
    await user.click(screen.getByRole("button", { name: "Copiar respuesta" }));
    expect(writeText).toHaveBeenCalledWith('{\n  "a": 1\n}\n');
    expect(await screen.findByText("Copiado al portapapeles")).toBeInTheDocument();

    writeText.mockRejectedValueOnce(new Error("denied"));
    await user.click(screen.getByRole("button", { name: "Copiar respuesta" }));
    expect(await screen.findByText("No se pudo copiar")).toBeInTheDocument();
  });

  it("downloads through a link in the browser", async () => {
    answering({ status: 404, body: "nope" });
    const user = renderBuilder();
    const created = vi.fn(() => "blob:x");
    const revoked = vi.fn();
    vi.stubGlobal("URL", Object.assign(URL, { createObjectURL: created, revokeObjectURL: revoked }));
    const clicked: HTMLAnchorElement[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this);
    });
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    await screen.findByText("Status 404");
    await user.click(screen.getByRole("tab", { name: "Headers" }));
    await user.click(screen.getByRole("button", { name: "Descargar" }));
    expect(await screen.findByText("Descarga iniciada")).toBeInTheDocument();
    expect(clicked[0]!.download).toMatch(/^response-404-headers-\d+\.json$/);
    expect(clicked[0]!.rel).toBe("noopener");
    expect(clicked[0]!.isConnected).toBe(false);
    expect(revoked).toHaveBeenCalledWith("blob:x");
    click.mockRestore();
  });
});

describe("saving in the desktop shell", () => {
  // A failed write says the system's reason that the native text names last, else "Error al guardar".
  it.each<[string | null, string | null, boolean, string | null]>([
    ["/home/ana/r.txt", "Archivo guardado", true, null],
    [null, null, false, null],
    ["/solo-lectura/r.txt", "Error al guardar", true, "Permission denied (os error 13)"],
    ["/lleno/r.txt", "Error al guardar: No queda espacio en el disco", true, "failed to write file /lleno/r.txt: No space left on device (ENOSPC)"],
    ["/montado/r.txt", "Error al guardar: La carpeta es de solo lectura", true, "failed to create file /montado/r.txt: Read-only file system (EROFS)"],
    ["/ajena/r.txt", "Error al guardar: No tienes permiso para escribir en esa carpeta", true, "failed to create file /ajena/r.txt: Permission denied (EACCES)"],
    ["/otra/r.txt", "Error al guardar", true, "failed to write file /otra/r.txt: Stale file handle (ESTALE)"],
  ])("dialog answer %s", async (path, message, writes, writeFailure) => {
    const shell = installFakeShell((call) => {
      if (call.cmd === "plugin:http|fetch") return 1;
      if (call.cmd === "plugin:http|fetch_send") return { status: 200, statusText: "OK", url: "http://echo.test/x", headers: [["set-cookie", "a=1"], ["set-cookie", "b=2"]], rid: 2 };
      if (call.cmd === "plugin:http|fetch_read_body") return { $bytes: btoa("\u0001") };
      if (call.cmd === "plugin:dialog|save") return path;
      if (call.cmd === "plugin:fs|write_text_file" && writeFailure) throw new Error(writeFailure);
      return null;
    });
    try {
      const user = renderBuilder();
      await user.click(screen.getByRole("button", { name: "Enviar" }));
      await screen.findByText("Status 200");
      await user.click(screen.getByRole("tab", { name: "Cookies" }));
      expect(within(screen.getByRole("tabpanel")).getAllByRole("listitem").map((item) => item.textContent)).toEqual(["a=1", "b=2"]);
      await user.click(screen.getByRole("button", { name: "Descargar" }));
      await waitFor(() => expect(shell.calls.map((call) => call.cmd)).toContain("plugin:dialog|save"));
      const dialog = shell.calls.find((call) => call.cmd === "plugin:dialog|save")!;
      expect(dialog.args).toEqual({ options: { title: "Guardar respuesta", defaultPath: expect.stringMatching(/^response-200-cookies-\d+\.txt$/) } });
      if (message) expect(await screen.findByText(message)).toBeInTheDocument();
      const write = shell.calls.find((call) => call.cmd === "plugin:fs|write_text_file");
      expect(write !== undefined).toBe(writes);
      if (write) expect(write.args).toEqual({ path, data: { $bytes: btoa("a=1\nb=2\n") } });
    } finally {
      shell.uninstall();
    }
  });
});

describe("bridge failures in the desktop shell", () => {
  it.each([
    ["a refused connection", "plugin:http|fetch_send", "error sending request for url (http://127.0.0.1:9/): Couldn't connect to server"],
    ["a URL outside the scope", "plugin:http|fetch", "url not allowed on the configured scope: ftp://h/"],
  ])("shows %s as \"Error de red\" with the native reason in the tooltip", async (_name, failing, reason) => {
    const shell = installFakeShell((call) => {
      if (call.cmd === failing) throw new Error(reason);
      if (call.cmd === "plugin:http|fetch") return 1;
      return null;
    });
    try {
      const user = renderBuilder();
      await user.click(screen.getByRole("button", { name: "Enviar" }));
      const line = await screen.findByRole("alert");
      expect(line).toHaveTextContent(/^Error de red$/);
      expect(line).toHaveAttribute("title", reason);
      expect(await screen.findByText("Error de red", { selector: "[data-sonner-toast] *" })).toBeInTheDocument();
    } finally {
      shell.uninstall();
    }
  });
});

describe("the JSON tree's leaves", () => {
  const numbers = '{"big":12345678901234567890,"huge":1e400,"negzero":-0,"tiny":1e-400,"neg":-12345678901234567890}';

  it.each([
    ["on the page", false],
    ["in the body worker", true],
  ])("draws each number as the answer wrote it %s, and copies the parsed value", async (_name, inWorker) => {
    if (inWorker) vi.stubGlobal("Worker", ChannelWorker);
    // Spaces after the numbers take the body past the page's limit without changing its value.
    const body = inWorker ? `${numbers}${" ".repeat(PAGE_BODY_LIMIT_BYTES)}` : numbers;
    const { user, writeText, tree } = await sendJson(body);
    await waitFor(() => expect(within(tree).getAllByRole("listitem")).toHaveLength(6));
    expect(within(tree).getAllByRole("listitem").slice(1).map((item) => item.textContent)).toEqual([
      "big:\u00a012345678901234567890",
      "huge:\u00a01e400",
      "negzero:\u00a0-0",
      "tiny:\u00a01e-400",
      "neg:\u00a0-12345678901234567890",
    ]);
    await user.click(screen.getByRole("button", { name: "Copiar respuesta" }));
    await waitFor(() => expect(writeText).toHaveBeenCalledTimes(1));
    expect(writeText.mock.calls[0]).toEqual([`${JSON.stringify(JSON.parse(numbers), null, 2)}\n`]);
  });

  it("draws a long string's beginning and shows it whole on demand, a screen at a time", async () => {
    const long = `${"s".repeat(200_000)}fin`;
    answering({ headers: { "content-type": "application/json" }, body: JSON.stringify([long, "corto"]) });
    const user = renderBuilder();
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    const tree = await screen.findByRole("list", { name: "Árbol JSON" });
    const [first, second] = within(tree).getAllByRole("listitem").slice(1);
    expect(first!.textContent).toContain(`"${"s".repeat(LEAF_TEXT_LIMIT - 1)}…`);
    expect(first!.textContent!.length).toBeLessThan(LEAF_TEXT_LIMIT + 100);
    expect(second!.textContent).toBe('"corto"');

    const whole = within(first!).getByRole("button", { name: `Ver valor completo (${numberEs(long.length + 2)} caracteres)` });
    await user.click(whole);
    const box = within(first!).getByRole("region", { name: "Valor completo" });
    const shown = () => box.querySelector("pre")!.textContent!;
    expect(shown().startsWith(`"${"s".repeat(FALLBACK_COLUMNS - 1)}`)).toBe(true);
    expect(shown().length).toBeLessThan(long.length / 10);
    dragToEnd(box);
    await waitFor(() => expect(shown().endsWith('sfin"')).toBe(true));
    await user.click(within(first!).getByRole("button", { name: "Ocultar valor completo" }));
    expect(within(first!).queryByRole("region", { name: "Valor completo" })).not.toBeInTheDocument();
  });
});

describe("large answers", () => {
  it("lists a long top-level array a page at a time and draws only the visible hex lines", async () => {
    const items = Array.from({ length: 2500 }, (_, index) => index);
    answering({ headers: { "content-type": "application/json" }, body: JSON.stringify(items) });
    const user = renderBuilder();
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    const tree = await screen.findByRole("list", { name: "Árbol JSON" });
    expect(within(tree).getAllByRole("listitem")).toHaveLength(1 + 100);
    await user.click(within(tree).getByRole("button", { name: "Mostrar 100 más de 2400" }));
    expect(within(tree).getAllByRole("listitem")).toHaveLength(1 + 200);

    await user.selectOptions(screen.getByLabelText("Vista"), "hex");
    const dump = screen.getByRole("region", { name: "Volcado hexadecimal" });
    const drawn = dump.textContent!.split("\n").length;
    expect(drawn).toBeLessThan(Math.ceil(JSON.stringify(items).length / 16));
    expect(dump.textContent).toMatch(/^00000000 {2}5b 30 2c 31/);
  });

  it("draws a body that the body worker holds: the tree a page at a time, a page of text, the hex lines, and copies it whole", async () => {
    vi.stubGlobal("Worker", ChannelWorker);
    const posted = vi.spyOn(ChannelWorker.prototype, "postMessage");
    const items = Array.from({ length: PAGE_BODY_LIMIT_BYTES / 5 }, (_, index) => index);
    const body = JSON.stringify(items);
    const { user, writeText, tree } = await sendJson(body);
    expect(posted.mock.calls.map(([message]) => (message as { op: string }).op)).toContain("hold");
    await waitFor(() => expect(within(tree).getAllByRole("listitem")).toHaveLength(1 + 100));
    await user.click(within(tree).getByRole("button", { name: `Mostrar 100 más de ${items.length - 100}` }));
    await waitFor(() => expect(within(tree).getAllByRole("listitem")).toHaveLength(1 + 200));

    // The raw text comes a screen at a time; dragging the scroll bar to its end shows the end.
    await user.selectOptions(screen.getByLabelText("Vista"), "raw");
    const raw = await screen.findByRole("region", { name: "Texto del cuerpo" });
    const shown = () => raw.querySelector("pre")!.textContent!;
    expect(shown().length).toBeGreaterThan(0);
    expect(shown().length).toBeLessThan(body.length / 10);
    expect(body.startsWith(shown())).toBe(true);
    dragToEnd(raw);
    await waitFor(() => expect(body.endsWith(shown()) && shown().endsWith("]")).toBe(true));

    await user.selectOptions(screen.getByLabelText("Vista"), "hex");
    const dump = await screen.findByRole("region", { name: "Volcado hexadecimal" });
    await waitFor(() => expect(dump.textContent).toMatch(/^00000000 {2}5b 30 2c 31/));

    await user.click(screen.getByRole("button", { name: "Copiar respuesta" }));
    await waitFor(() => expect(writeText).toHaveBeenCalledTimes(1));
    expect((writeText.mock.calls[0] as unknown as [string])[0].split("\n", 1)[0]).toBe(`00000000  ${"5b 30 2c 31 2c 32 2c 33 2c 34 2c 35 2c 36 2c 37"}  |[0,1,2,3,4,5,6,7|`);
  });

  it.each([
    ["XML", "application/xml", `<root>${'<item id="1">texto &amp; más</item>'.repeat(200)}</root>`, ".token.tag"],
    ["JavaScript", "text/javascript", 'function f(a){return "x"+a;}'.repeat(300), ".token.keyword"],
    ["Markdown", "text/markdown", "# Título **negrita** _cursiva_ `código` ".repeat(200), ".token.title"],
  ])("wraps a minified %s body at the view's width in the pretty view and colours it", async (_name, type, body, token) => {
    answering({ headers: { "content-type": type }, body });
    const user = renderBuilder();
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    const view = await screen.findByRole("region", { name: "Cuerpo resaltado" });
    const rows = [...view.querySelectorAll("pre > span")].map((row) => row.textContent!);
    expect(rows.length).toBeGreaterThan(10);
    expect(rows.every((row) => row.length <= FALLBACK_COLUMNS)).toBe(true);
    expect(body.startsWith(rows.join(""))).toBe(true);
    await waitFor(() => expect(view.querySelector(token)).not.toBeNull());
    // Coloured, the rows read the same.
    expect([...view.querySelectorAll("pre > span")].map((row) => row.textContent!)).toEqual(rows);
  });

  it("shows that a copy of a large view works until the clipboard has it", async () => {
    vi.stubGlobal("Worker", ChannelWorker);
    const body = "\u0001".repeat(PAGE_BODY_LIMIT_BYTES + 1);
    answering({ headers: { "content-type": "application/octet-stream" }, body });
    const user = renderBuilder();
    // The engine's clipboard item: it takes the content while it is still being written.
    class FakeClipboardItem {
      constructor(readonly items: Record<string, Promise<Blob>>) {}
    }
    vi.stubGlobal("ClipboardItem", FakeClipboardItem);
    let written: () => void = () => undefined;
    const write = vi.fn((items: FakeClipboardItem[]) => {
      void items;
      return new Promise<void>((resolve) => (written = resolve));
    });
    Object.defineProperty(navigator, "clipboard", { value: { write, writeText: vi.fn() }, configurable: true });
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    await screen.findByText("Status 200");
    await user.selectOptions(screen.getByLabelText("Vista"), "hex");

    const copy = screen.getByRole("button", { name: "Copiar respuesta" });
    await user.click(copy);
    expect(await screen.findByText("Copiando respuesta…")).toBeInTheDocument();
    expect(copy).toHaveAttribute("aria-busy", "true");
    expect(copy).toBeDisabled();
    expect(screen.getByRole("button", { name: "Descargar" })).toBeDisabled();

    await waitFor(() => expect(write).toHaveBeenCalledTimes(1));
    const blob = await write.mock.calls[0]![0][0]!.items["text/plain"]!;
    const copied = await blob.text();
    expect(copied.split("\n", 1)[0]).toBe(`00000000  ${"01 ".repeat(16).trimEnd()}  |${".".repeat(16)}|`);
    // Full lines of 77 characters and a break; the last holds one byte.
    expect(copied.length).toBe(Math.ceil(body.length / 16) * 78 - 1 - 15);
    expect(screen.getByText("Copiando respuesta…")).toBeInTheDocument();
    written();
    expect(await screen.findByText("Copiado al portapapeles")).toBeInTheDocument();
    expect(screen.queryByText("Copiando respuesta…")).not.toBeInTheDocument();
    expect(copy).toBeEnabled();
    expect(copy).toHaveAttribute("aria-busy", "false");
  });
});
