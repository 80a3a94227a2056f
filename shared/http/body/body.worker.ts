import { serveBodyWorker, type BodyWorkerScope } from "./body-worker-handler";

serveBodyWorker(self as unknown as BodyWorkerScope);
