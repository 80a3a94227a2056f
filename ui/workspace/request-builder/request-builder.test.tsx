import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { StoredRequest } from "@/shared/request/request-types";
import { reloadRequestDraftsFromStorage, useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import { LEGACY_REQUEST_DRAFTS_KEY } from "@/shared/stores/request-drafts-storage";
import { resetStores } from "@/shared/testing/reset-stores";
import { holdEditorMeasuring, pasteText } from "@/ui/test/paste-text";
import { BuilderErrorBoundary } from "./builder-error-boundary";
import { RequestBuilder, type RequestBuilderProps } from "./request-builder";

const storedRequest = (overrides: Partial<StoredRequest> = {}): StoredRequest => ({
  id: "aaaaaaaaaaaaaaaaaaaaaaaa",
  collectionId: "cccccccccccccccccccccccc",
  name: "Usuarios",
  method: "POST",
  url: "https://api.example.test/users",
  headers: [],
  queryParams: [],
  body: { mode: "none", content: "", meta: {} },
  auth: { type: "none", config: {} },
  ...overrides,
});

/** What the workspace page hands every builder it shows: the signed-in user's workspace and its collections. */
function sessionProps() {
  return {
    variables: {},
    token: "token",
    workspaceId: "wwwwwwwwwwwwwwwwwwwwwwww",
    collectionOptions: [{ id: "cccccccccccccccccccccccc", name: "API" }],
    getActiveEnvironmentId: () => null,
  } satisfies Partial<RequestBuilderProps>;
}

function renderBuilder(props: Partial<RequestBuilderProps> = {}) {
  const request = props.loadedRequest === undefined ? storedRequest() : props.loadedRequest;
  const user = userEvent.setup();
  const view = render(
    <RequestBuilder
      {...sessionProps()}
      navSelectedRequestId={request?.id ?? null}
      navSelectedCollectionId={request?.collectionId ?? null}
      {...props}
      loadedRequest={request}
    />,
  );
  return { ...view, user };
}

/** The editor's state as its edit buffer holds it, once the change check has run. */
async function bufferedSnapshot() {
  let snapshot = useRequestDraftsStore.getState().getRequestBuffer("aaaaaaaaaaaaaaaaaaaaaaaa")?.snapshot;
  await waitFor(() => {
    snapshot = useRequestDraftsStore.getState().getRequestBuffer("aaaaaaaaaaaaaaaaaaaaaaaa")?.snapshot;
    expect(snapshot).toBeDefined();
  });
  return snapshot!;
}

/** Makes the browser's file chooser pick `file` the next time it opens. */
function chooserPicks(file: File) {
  vi.spyOn(HTMLInputElement.prototype, "click").mockImplementation(function (this: HTMLInputElement) {
    Object.defineProperty(this, "files", { value: [file], configurable: true });
    this.dispatchEvent(new Event("change"));
  });
}

beforeEach(() => {
  resetStores();
  vi.stubGlobal("fetch", vi.fn(async () => new Response("{}")));
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe("row editors", () => {
  it("keeps the only row on remove and appends empty enabled rows", async () => {
    const { user } = renderBuilder();
    const params = screen.getByRole("tabpanel");
    await user.type(within(params).getByRole("textbox", { name: "Clave" }), "page");
    await user.click(within(params).getByRole("button", { name: "Eliminar fila" }));
    expect(within(params).getByRole("textbox", { name: "Clave" })).toHaveValue("page");

    await user.click(within(params).getByRole("button", { name: "Añadir fila" }));
    const keys = within(params).getAllByRole("textbox", { name: "Clave" });
    expect(keys.map((field) => (field as HTMLInputElement).value)).toEqual(["page", ""]);
    expect(within(params).getAllByRole("checkbox", { name: "Activo" })[1]).toBeChecked();

    await user.click(within(params).getAllByRole("button", { name: "Eliminar fila" })[0]!);
    expect(within(params).getByRole("textbox", { name: "Clave" })).toHaveValue("");
  });

  it("edits header rows with their own placeholders and switches them off", async () => {
    const { user } = renderBuilder();
    await user.click(screen.getByRole("tab", { name: "Headers" }));
    const panel = screen.getByRole("tabpanel");
    await user.type(within(panel).getByRole("textbox", { name: "Header" }), "X-Trace");
    await user.type(within(panel).getByPlaceholderText("Valor"), "on");
    await user.click(within(panel).getByRole("checkbox", { name: "Activo" }));
    await waitFor(async () =>
      expect((await bufferedSnapshot()).headerRows).toEqual([{ key: "X-Trace", value: "on", enabled: false }]),
    );
  });
});

describe("body panel", () => {
  async function openBody(user: ReturnType<typeof userEvent.setup>) {
    await user.click(screen.getByRole("tab", { name: "Body" }));
  }

  it("empties a form-data file when the row turns to text and back", async () => {
    chooserPicks(new File(["hola"], "foto.png"));
    const { user } = renderBuilder();
    await openBody(user);
    await user.selectOptions(screen.getByLabelText("Tipo de Body"), "form-data");
    await user.selectOptions(screen.getByRole("combobox", { name: "Tipo" }), "file");
    await user.click(screen.getByRole("button", { name: "Seleccionar archivo" }));
    expect(await screen.findByRole("button", { name: "foto.png" })).toBeInTheDocument();
    await waitFor(async () =>
      expect((await bufferedSnapshot()).formBodyRows[0]).toMatchObject({ valueType: "file", fileName: "foto.png", fileBase64: "aG9sYQ==" }),
    );

    await user.selectOptions(screen.getByRole("combobox", { name: "Tipo" }), "text");
    await user.selectOptions(screen.getByRole("combobox", { name: "Tipo" }), "file");
    expect(screen.getByRole("button", { name: "Seleccionar archivo" })).toBeInTheDocument();
  });

  it("shows only its line for HEAD and the unchanged fields after switching back", async () => {
    const { user } = renderBuilder();
    await openBody(user);
    await user.selectOptions(screen.getByLabelText("Tipo de Body"), "urlencoded");
    await user.type(screen.getByRole("textbox", { name: "Clave" }), "q");

    await user.selectOptions(screen.getByLabelText("Method"), "HEAD");
    expect(screen.getByRole("tabpanel")).toHaveTextContent(/^Body deshabilitado para Method HEAD\.$/);

    await user.selectOptions(screen.getByLabelText("Method"), "PUT");
    expect(screen.getByLabelText("Tipo de Body")).toHaveValue("urlencoded");
    expect(screen.getByRole("textbox", { name: "Clave" })).toHaveValue("q");
  });

  it("warns about a body on GET", async () => {
    const { user } = renderBuilder({ loadedRequest: storedRequest({ method: "GET" }) });
    await openBody(user);
    expect(screen.getByText(/Enviar Body en peticiones GET no es estándar/)).toBeInTheDocument();
  });

  it("reads a binary file's name at once and its bytes as base64", async () => {
    const { user } = renderBuilder();
    await openBody(user);
    await user.selectOptions(screen.getByLabelText("Tipo de Body"), "binary");
    expect(screen.getByText("Seleccionado: Ningún archivo")).toBeInTheDocument();
    await user.upload(screen.getByLabelText("Archivo (binary)"), new File([new Uint8Array([1, 2, 3])], "datos.bin"));
    expect(screen.getByText("Seleccionado: datos.bin")).toBeInTheDocument();
    await waitFor(async () => expect((await bufferedSnapshot()).binaryBase64).toBe("AQID"));
  });

  it("drops the bytes of a slow file read once another request has opened", async () => {
    const pendingReads: (() => void)[] = [];
    vi.spyOn(FileReader.prototype, "readAsDataURL").mockImplementation(function (this: FileReader) {
      pendingReads.push(() => {
        Object.defineProperty(this, "result", { value: "data:application/octet-stream;base64,QUFB" });
        this.onload?.(new ProgressEvent("load") as ProgressEvent<FileReader>);
      });
    });
    const binary = (id: string, content: string) =>
      storedRequest({ id, body: { mode: "binary", content, meta: { fileName: "b.bin" } } });
    const props = sessionProps();
    const user = userEvent.setup();
    const { rerender } = render(<RequestBuilder {...props} loadedRequest={binary("111111111111111111111111", "")} />);
    await user.click(screen.getByRole("tab", { name: "Body" }));
    await user.upload(screen.getByLabelText("Archivo (binary)"), new File(["AAA"], "a.bin"));
    rerender(<RequestBuilder {...props} loadedRequest={binary("aaaaaaaaaaaaaaaaaaaaaaaa", "QkI=")} />);
    expect(pendingReads).toHaveLength(1);
    await act(async () => pendingReads.forEach((finish) => finish()));
    // The change check that would write a stale update into the buffer runs from a timer.
    await act(() => new Promise((settled) => setTimeout(settled, 20)));
    expect((await bufferedSnapshot()).binaryBase64).toBe("QkI=");
    expect(screen.getByText("Seleccionado: b.bin")).toBeInTheDocument();
  });

  /** Opens a raw text body and pastes the text over the editor's whole text. */
  async function pasteRawBody(text: string) {
    const { user } = renderBuilder();
    await openBody(user);
    await user.selectOptions(screen.getByLabelText("Tipo de Body"), "raw");
    await user.selectOptions(screen.getByLabelText("raw — formato"), "text");
    const editor = screen.getByRole("textbox", { name: "Contenido" });
    await user.click(editor);
    await user.keyboard("{Control>}a{/Control}");
    pasteText(editor, text);
    return user;
  }

  it("edits the raw body in the code editor", async () => {
    await pasteRawBody("<b>hola</b>");
    await waitFor(async () => expect((await bufferedSnapshot()).body).toBe("<b>hola</b>"));
  });

  it("keeps a pasted raw body of 10 MiB whole in the edit buffer, and a key typed after it", async () => {
    holdEditorMeasuring();
    // Long lines: jsdom measures every line as zero pixels high, and the editor would draw them all.
    const body = `${"0123456789abcdef".repeat(4096)}\n`.repeat(160);
    const user = await pasteRawBody(body);
    await user.keyboard("{Control>}{End}{/Control}{Enter}");
    await waitFor(async () => expect((await bufferedSnapshot()).body === `${body}\n`).toBe(true));
  });
});

describe("auth panel", () => {
  it.each([
    ["basic", "bearer", { bearerToken: "", basicUsername: "", basicPassword: "" }],
    ["bearer", "basic", { bearerToken: "", basicUsername: "", basicPassword: "" }],
  ])("choosing %s then %s empties the other type's fields", async (first, second, expected) => {
    const { user } = renderBuilder();
    await user.click(screen.getByRole("tab", { name: "Auth" }));
    await user.selectOptions(screen.getByRole("combobox", { name: "Auth" }), first);
    if (first === "basic") {
      await user.type(screen.getByLabelText("Username"), "ana");
      await user.type(screen.getByLabelText("Password"), "secreto");
    } else {
      await user.type(screen.getByLabelText("Token Bearer"), "abc");
    }
    await user.selectOptions(screen.getByRole("combobox", { name: "Auth" }), second);
    await waitFor(async () => expect(await bufferedSnapshot()).toMatchObject({ authType: second, ...expected }));
  });

  it("shows and hides the password", async () => {
    const { user } = renderBuilder();
    await user.click(screen.getByRole("tab", { name: "Auth" }));
    await user.selectOptions(screen.getByRole("combobox", { name: "Auth" }), "basic");
    expect(screen.getByLabelText("Password")).toHaveAttribute("type", "password");
    await user.click(screen.getByRole("button", { name: "Mostrar contraseña" }));
    expect(screen.getByLabelText("Password")).toHaveAttribute("type", "text");
    await user.click(screen.getByRole("button", { name: "Ocultar contraseña" }));
    expect(screen.getByLabelText("Password")).toHaveAttribute("type", "password");
  });
});

describe("URL and status", () => {
  it.each([
    ["https://{{ host }}/v1", { host: "api.test" }, "Resuelta: https://api.test/v1"],
    ["https://x.test/{{ nada }}", {}, "Resuelta: https://x.test/{{nada}}"],
    ["https://x.test/plain", { host: "api.test" }, null],
  ])("%s shows %s", (url, variables, expected) => {
    renderBuilder({ loadedRequest: storedRequest({ url }), variables });
    const line = screen.queryByText(/^Resuelta:/);
    if (expected === null) expect(line).toBeNull();
    else expect(line).toHaveTextContent(expected);
  });

  it("says when the URL is missing, and disables the send", async () => {
    const { user } = renderBuilder();
    expect(screen.getByRole("status")).toBeEmptyDOMElement();
    await user.clear(screen.getByLabelText("URL"));
    expect(screen.getByRole("status")).toHaveTextContent("⚠️ Falta URL (Campo obligatorio)");
    expect(screen.getByRole("button", { name: "Enviar" })).toBeDisabled();
  });

  it("shows local changes for an edited request and for a draft with a URL", async () => {
    const { user, unmount } = renderBuilder();
    await user.type(screen.getByLabelText("URL"), "/1");
    await waitFor(() => expect(screen.getByRole("status")).toHaveTextContent("📝 Cambios locales pendientes"));
    unmount();

    useRequestDraftsStore.getState().createDraft("d1", "wwwwwwwwwwwwwwwwwwwwwwww", "cccccccccccccccccccccccc");
    renderBuilder({ loadedRequest: null, emptyDraftInitial: true, draftSessionId: "d1" });
    expect(screen.getByRole("status")).toHaveTextContent("⚠️ Falta URL");
    await user.type(screen.getByLabelText("URL"), "https://x.test");
    expect(screen.getByRole("status")).toHaveTextContent("📝 Cambios locales pendientes");
  });

  it.each([
    { name: "a draft", props: { loadedRequest: null, emptyDraftInitial: true, draftSessionId: "d1" } },
    { name: "an edited request", props: {} },
  ])("tells when this computer cannot keep the changes of $name, and stops once they fit", async ({ props }) => {
    useRequestDraftsStore.getState().createDraft("d1", "wwwwwwwwwwwwwwwwwwwwwwww", "cccccccccccccccccccccccc");
    const setItem = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, key: string, text: string) {
      if (text.includes("grande")) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      setItem.call(this, key, text);
    });
    const { user } = renderBuilder(props);
    const notice = "No cabe en el almacenamiento local de este equipo: guárdalo para no perder los cambios.";
    await user.type(screen.getByLabelText("URL"), "/grande");
    await waitFor(() => expect(screen.getByRole("status")).toHaveTextContent(notice));
    await user.type(screen.getByLabelText("URL"), "{Backspace}");
    await waitFor(() => expect(screen.getByRole("status")).not.toHaveTextContent(notice));
  });
});

describe("title", () => {
  it("puts the stored name back on Escape", async () => {
    const { user } = renderBuilder();
    await user.click(screen.getByRole("button", { name: "📝 Usuarios" }));
    const field = screen.getByRole("textbox", { name: "Nombre del request" });
    expect(field).toHaveFocus();
    await user.clear(field);
    await user.type(field, "Otro{Escape}");
    // The field goes away with the focus: the title takes it.
    expect(screen.getByRole("button", { name: "📝 Usuarios" })).toHaveFocus();
  });

  it("names a draft on Enter", async () => {
    useRequestDraftsStore.getState().createDraft("d1", "wwwwwwwwwwwwwwwwwwwwwwww", "cccccccccccccccccccccccc");
    const { user } = renderBuilder({ loadedRequest: null, emptyDraftInitial: true, draftSessionId: "d1" });
    await user.click(screen.getByRole("button", { name: "📝 Sin título" }));
    await user.type(screen.getByRole("textbox", { name: "Nombre del request" }), "  Nuevo  {Enter}");
    expect(await screen.findByRole("button", { name: "📝 Nuevo" })).toHaveFocus();
  });
});

describe("save menu", () => {
  it("opens from the keyboard on its entry and closes with Escape back to the chevron", async () => {
    const { user } = renderBuilder();
    const chevron = screen.getByRole("button", { name: "Más opciones de guardado" });
    chevron.focus();
    await user.keyboard("{Enter}");
    expect(screen.getByRole("menuitem", { name: "Guardar como copia" })).toHaveFocus();
    await user.keyboard("{ArrowDown}{Tab}");
    expect(screen.getByRole("menuitem", { name: "Guardar como copia" })).toHaveFocus();
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
    expect(chevron).toHaveFocus();
  });
});

describe("divider", () => {
  it.each([
    [-500, "30%"],
    [500, "50%"],
    [5000, "72%"],
  ])("a drag to %i px sets the editor to %s", (pointerY, height) => {
    renderBuilder();
    const divider = screen.getByRole("separator", { name: "Redimensionar editor y respuesta" });
    const card = divider.parentElement!;
    vi.spyOn(card, "getBoundingClientRect").mockReturnValue({ top: 0, height: 1000 } as DOMRect);
    fireEvent.mouseDown(divider, { clientY: 600 });
    expect(document.body.style.cursor).toBe("row-resize");
    act(() => {
      fireEvent.mouseMove(window, { clientY: pointerY });
    });
    fireEvent.mouseUp(window);
    expect(document.body.style.cursor).toBe("");
    expect(divider.previousElementSibling).toHaveStyle({ height });
  });
});

describe("view state", () => {
  it("keeps the tab, the password visibility and the split when another request opens", async () => {
    const { user, rerender } = renderBuilder({ loadedRequest: storedRequest({ auth: { type: "basic", config: { username: "a" } } }) });
    await user.click(screen.getByRole("tab", { name: "Auth" }));
    await user.click(screen.getByRole("button", { name: "Mostrar contraseña" }));
    const divider = screen.getByRole("separator");
    vi.spyOn(divider.parentElement!, "getBoundingClientRect").mockReturnValue({ top: 0, height: 1000 } as DOMRect);
    fireEvent.mouseDown(divider, { clientY: 400 });
    fireEvent.mouseUp(window);

    const other = storedRequest({ id: "bbbbbbbbbbbbbbbbbbbbbbbb", name: "Otro", auth: { type: "basic", config: { username: "b" } } });
    rerender(<RequestBuilder {...sessionProps()} loadedRequest={other} />);
    expect(screen.getByRole("button", { name: "📝 Otro" })).toBeInTheDocument();
    expect(screen.getByRole("tab", { name: "Auth" })).toHaveAttribute("aria-selected", "true");
    expect(screen.getByLabelText("Username")).toHaveValue("b");
    expect(screen.getByLabelText("Password")).toHaveAttribute("type", "text");
    expect(divider.previousElementSibling).toHaveStyle({ height: "40%" });
  });

  it("gives the document its cursor back when the builder goes away during a drag", () => {
    const { unmount } = renderBuilder();
    fireEvent.mouseDown(screen.getByRole("separator"), { clientY: 100 });
    expect(document.body.style.userSelect).toBe("none");
    unmount();
    expect(document.body.style.cursor).toBe("");
    expect(document.body.style.userSelect).toBe("");
  });
});

describe("when the builder cannot be drawn", () => {
  it("opens an edit buffer stored with fields of the wrong type", async () => {
    const request = storedRequest();
    const snapshot = { paramRows: "x", headerRows: [{ key: 5, value: "v", enabled: true }], method: null, url: 42 };
    const buffer = { key: `req:${request.id}`, workspaceId: "w", collectionId: request.collectionId, requestId: request.id, updatedAt: 1, pendingEdits: true, snapshot };
    localStorage.setItem(LEGACY_REQUEST_DRAFTS_KEY, JSON.stringify({ state: { drafts: [], requestBuffers: [buffer] }, version: 0 }));
    reloadRequestDraftsFromStorage();

    renderBuilder({ loadedRequest: request });
    expect(screen.queryByText("Error al mostrar el Request Builder")).not.toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Enviar" })).toBeInTheDocument();
  });


  it("shows the failure in a red box instead of the card", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    function Broken(): never {
      throw new Error("estado roto");
    }
    render(
      <BuilderErrorBoundary>
        <Broken />
      </BuilderErrorBoundary>,
    );
    expect(screen.getByRole("alert")).toHaveTextContent("Error al mostrar el Request Builder");
    expect(screen.getByRole("alert")).toHaveTextContent("estado roto");
  });
});

describe("sending", () => {
  it("sends the typed request with its placeholders resolved", async () => {
    const fetchMock = vi.fn(async () => new Response('{"ok":true}', { headers: { "content-type": "application/json" } }));
    vi.stubGlobal("fetch", fetchMock);
    const { user } = renderBuilder({
      loadedRequest: storedRequest({ method: "GET", url: "https://{{host}}/users", auth: { type: "bearer", config: { token: "{{tok}}" } } }),
      variables: { host: "api.test", tok: "s3cr3t" },
    });
    await user.type(within(screen.getByRole("tabpanel")).getByRole("textbox", { name: "Clave" }), "page");
    await user.type(within(screen.getByRole("tabpanel")).getByRole("textbox", { name: "Valor" }), "2");
    await user.click(screen.getByRole("button", { name: "Enviar" }));
    await waitFor(() => expect(fetchMock).toHaveBeenCalled());
    const [url, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe("https://api.test/users?page=2");
    expect(new Headers(init.headers).get("authorization")).toBe("Bearer s3cr3t");
  });
  it("gives the focus back to \"Enviar\" once the answer is in, when the send was pressed from the keyboard", async () => {
    let answer: (response: Response) => void = () => {};
    vi.stubGlobal("fetch", vi.fn(() => new Promise<Response>((resolve) => (answer = resolve))));
    const { user } = renderBuilder({ loadedRequest: storedRequest({ method: "GET", url: "https://api.test/users" }) });
    const send = screen.getByRole("button", { name: "Enviar" });
    send.focus();
    await user.keyboard("{Enter}");
    const sending = await screen.findByRole("button", { name: "Enviando…" });
    expect(sending).toBeDisabled();
    // A disabled button cannot hold the focus; browsers hand it to the page.
    sending.blur();
    answer(new Response("{}", { headers: { "content-type": "application/json" } }));
    await waitFor(() => expect(screen.getByRole("button", { name: "Enviar" })).toHaveFocus());
  });
});
