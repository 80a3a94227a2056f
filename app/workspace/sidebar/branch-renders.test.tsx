import { screen } from "@testing-library/react";
import { renderApp, sessionUser } from "@/app/test/render-app";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { installFakeBackend, jsonResponse } from "@/shared/testing/fake-backend";
import { resetStores } from "@/shared/testing/reset-stores";
import { collection, PRIVATE_ID, serveWorkspace, storedRequest } from "./sidebar-test-data";

/** Renders of each collection row (its loader is drawn once per render of the row), and of the branch. */
const rowRenders = vi.hoisted(() => new Map<string, number>());
const branchRenders = vi.hoisted(() => ({ count: 0 }));

vi.mock("./lazy-requests-loader", async (original) => {
  const actual = await original<typeof import("./lazy-requests-loader")>();
  return {
    LazyRequestsLoader: (props: Parameters<typeof actual.LazyRequestsLoader>[0]) => {
      rowRenders.set(props.collectionId, (rowRenders.get(props.collectionId) ?? 0) + 1);
      return actual.LazyRequestsLoader(props);
    },
  };
});

vi.mock("./collection-branch", async (original) => {
  const actual = await original<typeof import("./collection-branch")>();
  return {
    ...actual,
    CollectionBranch: (props: Parameters<typeof actual.CollectionBranch>[0]) => {
      branchRenders.count += 1;
      return <actual.CollectionBranch {...props} />;
    },
  };
});

beforeAll(async () => {
  await Promise.all([import("../layout"), import("../page")]);
}, 60_000);

beforeEach(() => {
  resetStores();
  rowRenders.clear();
  branchRenders.count = 0;
});

/** A reply the test releases when it wants the answer to arrive. */
function heldReply(body: unknown) {
  let release: () => void = () => {};
  const arrived = new Promise<void>((resolve) => (release = resolve));
  return { reply: async () => (await arrived, jsonResponse(body)), release };
}

describe("the sidebar's rows subscribe to what they draw", () => {
  it("an answer for one collection's requests renders that collection's row only", async () => {
    const backend = installFakeBackend();
    serveWorkspace(backend, {
      collections: [collection("c1", "Uno", 0), collection("c2", "Dos", 1), collection("c3", "Tres", 2)],
      requests: { c1: [storedRequest("r1", "c1")], c3: [storedRequest("r3", "c3")] },
    });
    const late = heldReply({ requests: [storedRequest("r2", "c2", { name: "Tardío" })] });
    backend.on("GET /collections/c2/requests", late.reply);
    useAuthSessionStore.setState({ lastActiveWorkspaceId: PRIVATE_ID });
    renderApp("/workspace", { session: { token: "tok", user: sessionUser() }, fetch: globalThis.fetch });
    await screen.findByRole("button", { name: "GET r1" });
    await screen.findByRole("button", { name: "GET r3" });

    rowRenders.clear();
    branchRenders.count = 0;
    late.release();
    expect(await screen.findByRole("button", { name: "GET Tardío" })).toBeInTheDocument();
    expect(rowRenders.get("c2")).toBeGreaterThan(0);
    expect(rowRenders.get("c1") ?? 0).toBe(0);
    expect(rowRenders.get("c3") ?? 0).toBe(0);
    expect(branchRenders.count).toBe(0);
  });
});
