import { Type } from "@fastify/type-provider-typebox";
import { maxIdsInList } from "./body-limits.js";

/** A name that is not blank once trimmed; the routes store it trimmed. */
export const Name = Type.String({ minLength: 1, maxLength: 200, pattern: "\\S" });

export const IdParams = Type.Object({ id: Type.String() });

export const WorkspaceHeader = Type.Object({ "x-workspace-id": Type.String({ minLength: 1 }) });

export const IdList = Type.Array(Type.String(), { maxItems: maxIdsInList });

export const OrderedIds = Type.Object({ orderedIds: IdList });

export const VariableMap = Type.Record(Type.String(), Type.Unknown());

export const Ok = Type.Object({ ok: Type.Literal(true) });
