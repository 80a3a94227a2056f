import { createCollection, createRequest, type SeededWorkspace } from "../../e2e/browser/harness/seed";
import { rememberedSessionText } from "../../e2e/browser/harness/session";
import { sized } from "../quick-mode";
import { ERROR_LINE, TREE, type DrawnProbe } from "./tree-probe";

const SEED_PARALLEL = 16;

/** The large workspace's shape: its last request row is what its opening waits for. */
export const LARGE_WORKSPACE = sized({ collections: 100, requestsPerCollection: 20 }, { collections: 5, requestsPerCollection: 4 });

const METHODS = ["GET", "POST", "PUT", "PATCH", "DELETE"] as const;

/** The seeded request's method, by its place in its collection (from 0). */
const methodAt = (requestIndex: number) => METHODS[requestIndex % METHODS.length]!;

/** The last request row, named by its method and name as the tree names every request row. */
export const lastRowProbe: DrawnProbe = {
  selector: `[aria-label="${methodAt(LARGE_WORKSPACE.requestsPerCollection - 1)} Request ${LARGE_WORKSPACE.collections}-${LARGE_WORKSPACE.requestsPerCollection}"]`,
  atTreeEnd: true,
  failSelector: ERROR_LINE,
  tree: TREE,
};

/** Runs the jobs with at most `limit` of them at a time. */
async function inParallel<T>(items: readonly T[], limit: number, job: (item: T) => Promise<unknown>): Promise<void> {
  let next = 0;
  const worker = async () => {
    while (next < items.length) {
      const item = items[next] as T;
      next += 1;
      await job(item);
    }
  };
  await Promise.all(Array.from({ length: limit }, worker));
}

/** Fills the workspace with the large workspace's collections and requests, "Request <collection>-<request>" the last one. */
export async function seedLargeWorkspace(workspace: SeededWorkspace): Promise<void> {
  const collectionIds: string[] = [];
  // Collections one after another, so their positions follow their numbers.
  for (let index = 1; index <= LARGE_WORKSPACE.collections; index += 1) {
    collectionIds.push(await createCollection(workspace, { name: `Colección ${index}` }));
  }
  const requests = collectionIds.flatMap((collectionId, collectionIndex) =>
    Array.from({ length: LARGE_WORKSPACE.requestsPerCollection }, (_, requestIndex) => ({ collectionId, collectionIndex, requestIndex })),
  );
  // The requests of one collection go in order (their positions), the collections side by side.
  const byCollection = collectionIds.map((collectionId) => requests.filter((entry) => entry.collectionId === collectionId));
  await inParallel(byCollection, SEED_PARALLEL, async (list) => {
    for (const { collectionId, collectionIndex, requestIndex } of list) {
      await createRequest(workspace, collectionId, {
        name: `Request ${collectionIndex + 1}-${requestIndex + 1}`,
        method: methodAt(requestIndex),
        url: `https://api.test/${collectionIndex}/${requestIndex}`,
      });
    }
  });
}

/** The stored session of a user who comes back to the workspace used last, as the pages' session store writes it. */
export function sessionReturningTo(workspace: SeededWorkspace): string {
  return rememberedSessionText(workspace.session, workspace.workspaceId);
}
