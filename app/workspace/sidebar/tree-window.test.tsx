import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { renderApp, sessionUser } from "@/app/test/render-app";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { installFakeBackend } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { focusWhenShown, requestFocusKey } from "@/ui/focus-when-shown";
import { ROW_PITCH_PX } from "./tree-parts";
import { collection, PRIVATE_ID, serveWorkspace, storedRequest } from "./sidebar-test-data";

const SIZE = 20_000;
/** What a few screens of rows hold; far fewer than the collection. */
const FEW_ROWS = 120;

/** Every watched element is near the view as soon as it is watched. */
class NearObserver {
  constructor(private readonly callback: IntersectionObserverCallback) {}
  observe(target: Element) {
    setTimeout(() => {
      const entry = { target, isIntersecting: true, time: performance.now() } as unknown as IntersectionObserverEntry;
      act(() => this.callback([entry], this as unknown as IntersectionObserver));
    });
  }
  unobserve() {}
  disconnect() {}
}

beforeAll(async () => {
  await Promise.all([import("../layout"), import("../page")]);
}, 60_000);

beforeEach(() => {
  resetStores();
  vi.stubGlobal("IntersectionObserver", NearObserver);
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const tree = () => screen.getByRole("navigation", { name: "Navegación del workspace" });
const drawnRequestRows = () => within(tree()).queryAllByRole("button", { name: /^GET Petición / });

/** Scrolls the tree as far as places the top of the collection list `top` pixels above the top of the view (which has no height here). */
function scrollListTo(top: number) {
  const list = within(tree()).getByRole("list", { name: "Colecciones" });
  vi.spyOn(list, "getBoundingClientRect").mockReturnValue({ top: -top, bottom: 0, left: 0, right: 0, width: 0, height: 0, x: 0, y: -top } as DOMRect);
  fireEvent.scroll(tree());
}

async function openLargeCollection() {
  const requests = Array.from({ length: SIZE }, (_, index) => storedRequest(`r${index}`, "big", { name: `Petición ${index}`, position: index }));
  serveWorkspace(installFakeBackend(), { collections: [collection("big", "Grande", 0)], requests: { big: requests } });
  useAuthSessionStore.setState({ lastActiveWorkspaceId: PRIVATE_ID });
  renderApp("/workspace", { session: { token: "tok", user: sessionUser() }, fetch: globalThis.fetch });
  await within(tree()).findByRole("button", { name: "GET Petición 0" });
}

describe("a collection of 20,000 requests in the sidebar", () => {
  it("draws a few screens of its rows, wherever the tree is scrolled, and all of them keep their place", async () => {
    await openLargeCollection();
    expect(drawnRequestRows().length).toBeLessThan(FEW_ROWS);

    scrollListTo(SIZE * ROW_PITCH_PX);
    expect(await within(tree()).findByRole("button", { name: `GET Petición ${SIZE - 1}` })).toBeInTheDocument();
    expect(drawnRequestRows().length).toBeLessThan(FEW_ROWS);
    expect(within(tree()).queryByRole("button", { name: "GET Petición 0" })).toBeNull();
    // The last row's arrow still knows it is the last of all.
    expect(within(tree()).getAllByRole("button", { name: "Bajar request" }).at(-1)).toBeDisabled();

    const list = within(tree()).getByRole("list", { name: "Requests" });
    const placeHeld = [...list.children].reduce((height, item) => height + (parseFloat((item as HTMLElement).style.height) || ROW_PITCH_PX - 1) + 1, -1);
    expect(placeHeld).toBe(SIZE * ROW_PITCH_PX - 1);
  });

  it("keeps the row that has the focus, and the one an action hands it to, drawn far from the view", async () => {
    await openLargeCollection();
    scrollListTo(SIZE * ROW_PITCH_PX);
    const last = await within(tree()).findByRole("button", { name: `GET Petición ${SIZE - 1}` });
    act(() => last.focus());
    scrollListTo(0);
    expect(await within(tree()).findByRole("button", { name: "GET Petición 0" })).toBeInTheDocument();
    expect(last).toHaveFocus();

    act(() => focusWhenShown(requestFocusKey("big", "r10000")));
    const middle = await within(tree()).findByRole("button", { name: "GET Petición 10000" });
    await waitFor(() => expect(middle).toHaveFocus());
    expect(drawnRequestRows().length).toBeLessThan(FEW_ROWS);
  });
});
