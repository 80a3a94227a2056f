import { act, renderHook } from "@testing-library/react";
import { resetStores } from "@/shared/testing/reset-stores";
import { useEditorStatusStore } from "@/shared/stores/editor-status-store";
import { useRequestDraftsStore } from "@/shared/stores/request-drafts-store";
import type { StoredRequest } from "./request-types";
import { useRequestEditor, type RequestEditorInputs } from "./use-request-editor";

const REQUEST_ID = "aaaaaaaaaaaaaaaaaaaaaaaa";
const COLLECTION_ID = "cccccccccccccccccccccccc";

const stored = (fields: Partial<StoredRequest> = {}): StoredRequest => ({
  id: REQUEST_ID,
  collectionId: COLLECTION_ID,
  name: "Users",
  method: "GET",
  url: "https://x.test/users",
  headers: [{ key: "X-Off", value: "1", active: false }],
  queryParams: [],
  body: { mode: "none", content: "", meta: {} },
  auth: { type: "none", config: {} },
  ...fields,
});

const storedInputs = (request: StoredRequest): RequestEditorInputs => ({
  loadedRequest: request,
  emptyDraftInitial: false,
  draftSessionId: null,
  workspaceId: "w1",
  navSelectedCollectionId: COLLECTION_ID,
});

const draftInputs = (draftId: string): RequestEditorInputs => ({
  loadedRequest: null,
  emptyDraftInitial: true,
  draftSessionId: draftId,
  workspaceId: "w1",
  navSelectedCollectionId: COLLECTION_ID,
});

const flags = (key: string) => ({
  dirty: useEditorStatusStore.getState().dirtyRequests[key],
  missingUrl: useEditorStatusStore.getState().missingUrlByRequest[key],
});

const runTimers = (ms = 0) => act(() => vi.advanceTimersByTime(ms));

beforeEach(() => {
  resetStores();
  useEditorStatusStore.getState().reset();
  vi.useFakeTimers();
});
afterEach(() => vi.useRealTimers());

describe("the change check of a stored request", () => {
  it("leaves an opened request with a switched-off header clean, with a clean buffer", () => {
    const inputs = storedInputs(stored());
    renderHook(() => useRequestEditor(inputs));
    runTimers();
    expect(flags(REQUEST_ID)).toEqual({ dirty: false, missingUrl: false });
    expect(useRequestDraftsStore.getState().getRequestBuffer(REQUEST_ID)).toMatchObject({ pendingEdits: false, workspaceId: "w1", collectionId: COLLECTION_ID });
  });

  it("marks an edit dirty and an emptied URL missing, once per turn", () => {
    const inputs = storedInputs(stored());
    const { result } = renderHook(() => useRequestEditor(inputs));
    runTimers();
    const upsert = vi.spyOn(useRequestDraftsStore.getState(), "upsertRequestBuffer");
    act(() => {
      result.current.update({ url: "  " });
      result.current.update({ method: "POST" });
    });
    runTimers();
    expect(flags(REQUEST_ID)).toEqual({ dirty: true, missingUrl: true });
    expect(upsert).toHaveBeenCalledTimes(1);
    expect(useRequestDraftsStore.getState().getRequestBuffer(REQUEST_ID)?.pendingEdits).toBe(true);
  });

  it("counts a stored body of mode json as changed until it is saved as raw", () => {
    const inputs = storedInputs(stored({ body: { mode: "json", content: "{}", meta: {} } }));
    renderHook(() => useRequestEditor(inputs));
    runTimers();
    expect(flags(REQUEST_ID).dirty).toBe(true);
  });

  it("reopens a request with pending edits from its buffer, which then counts as changed", () => {
    const firstInputs = storedInputs(stored());
    const first = renderHook(() => useRequestEditor(firstInputs));
    runTimers();
    act(() => first.result.current.update({ url: "https://x.test/edited" }));
    runTimers();
    first.unmount();

    const teammateChange = storedInputs(stored({ url: "https://x.test/teammate" }));
    const { result } = renderHook(() => useRequestEditor(teammateChange));
    runTimers();
    expect(result.current.state.url).toBe("https://x.test/edited");
    expect(flags(REQUEST_ID).dirty).toBe(true);
  });

  it("reloads on every new request object and counts the loads", () => {
    const { result, rerender } = renderHook((inputs: RequestEditorInputs) => useRequestEditor(inputs), {
      initialProps: storedInputs(stored({ body: { mode: "form-data", content: '{"rows":[{"key":"a","type":"text"}]}', meta: {} } })),
    });
    const firstGeneration = result.current.loadGeneration;
    rerender(storedInputs(stored({ id: "bbbbbbbbbbbbbbbbbbbbbbbb", body: { mode: "raw", content: "x", meta: { rawSubtype: "text" } } })));
    expect(result.current.loadGeneration).toBe(firstGeneration + 1);
    expect(result.current.state.bodyMainMode).toBe("raw");
    expect(result.current.state.formBodyRows).toMatchObject([{ key: "" }]);
  });
});

describe("a new copy of the open request", () => {
  it.each([
    { case: "keeps an edit made in the same turn, before the change check ran", edit: true, url: "https://x.test/typed" },
    { case: "loads the copy's content when nothing was edited", edit: false, url: "https://x.test/saved" },
  ])("$case", ({ edit, url }) => {
    const { result, rerender } = renderHook((inputs: RequestEditorInputs) => useRequestEditor(inputs), {
      initialProps: storedInputs(stored()),
    });
    runTimers();
    const firstGeneration = result.current.loadGeneration;
    act(() => {
      if (edit) result.current.update({ url: "https://x.test/typed" });
      rerender(storedInputs(stored({ url: "https://x.test/saved" })));
    });
    expect(result.current.state.url).toBe(url);
    expect(result.current.loadGeneration).toBe(firstGeneration + 1);
    runTimers();
    expect(useRequestDraftsStore.getState().getRequestBuffer(REQUEST_ID)).toMatchObject({ pendingEdits: edit, snapshot: { url } });
  });
});

describe("the change check and writes of a draft", () => {
  beforeEach(() => useRequestDraftsStore.getState().createDraft("d1", "w1", COLLECTION_ID));

  it("starts clean with the missing-URL flag; a title makes it dirty", () => {
    const { result } = renderHook(() => useRequestEditor(draftInputs("d1")));
    runTimers();
    expect(flags("draft:d1")).toEqual({ dirty: false, missingUrl: true });
    act(() => result.current.update({ draftTitle: "Nuevo" }));
    runTimers();
    expect(flags("draft:d1").dirty).toBe(true);
  });

  it("compares a raw body that is not valid JSON as no body", () => {
    const { result } = renderHook(() => useRequestEditor(draftInputs("d1")));
    act(() => result.current.update({ bodyMainMode: "raw", body: "{" }));
    runTimers();
    expect(flags("draft:d1").dirty).toBe(false);
  });

  it("writes the draft 200 ms after the last change", () => {
    const { result } = renderHook(() => useRequestEditor(draftInputs("d1")));
    act(() => result.current.update({ url: "https://a.test" }));
    runTimers(150);
    act(() => result.current.update({ url: "https://b.test" }));
    runTimers(150);
    expect(useRequestDraftsStore.getState().getDraft("d1")?.snapshot.url).toBe("");
    runTimers(50);
    expect(useRequestDraftsStore.getState().getDraft("d1")?.snapshot.url).toBe("https://b.test");
  });

  it.each([
    { way: "leaving the draft", leave: (view: { rerender: (inputs: RequestEditorInputs) => void }) => view.rerender(storedInputs(stored())) },
    { way: "the editor going away", leave: (view: { unmount: () => void }) => view.unmount() },
    { way: "the page being hidden", leave: () => window.dispatchEvent(new Event("pagehide")) },
  ])("writes a waiting draft at once on $way", ({ leave }) => {
    const view = renderHook((inputs: RequestEditorInputs) => useRequestEditor(inputs), { initialProps: draftInputs("d1") });
    act(() => view.result.current.update({ url: "https://last.test" }));
    act(() => leave(view));
    expect(useRequestDraftsStore.getState().getDraft("d1")?.snapshot.url).toBe("https://last.test");
  });

  it("writes a waiting draft into its own draft when another draft opens", () => {
    useRequestDraftsStore.getState().createDraft("d2", "w1", COLLECTION_ID);
    const view = renderHook((inputs: RequestEditorInputs) => useRequestEditor(inputs), { initialProps: draftInputs("d1") });
    act(() => view.result.current.update({ url: "https://one.test" }));
    view.rerender(draftInputs("d2"));
    runTimers(200);
    expect(useRequestDraftsStore.getState().getDraft("d1")?.snapshot.url).toBe("https://one.test");
    expect(useRequestDraftsStore.getState().getDraft("d2")?.snapshot.url).toBe("");
  });
});
