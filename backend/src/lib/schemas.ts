import { Type } from "@fastify/type-provider-typebox";
import { maxIdsInList } from "./body-limits.js";

/**
 * A name a person types: not blank, and free of control characters and of halves of a surrogate
 * pair, which no keyboard gives. Either kind let two different names be stored as one (the
 * database's comparison ends at a NUL; a lone half is stored as the replacement character).
 */
const nameCharacter = "[^\\u0000-\\u001f\\u007f-\\u009f\\ud800-\\udfff]";
export const namePattern = `^${nameCharacter}*[^\\s\\u0000-\\u001f\\u007f-\\u009f\\ud800-\\udfff]${nameCharacter}*$`;

/** A name that is not blank once trimmed; the routes store it trimmed. */
export const typedName = (maxLength: number) => Type.String({ minLength: 1, maxLength, pattern: namePattern });

export const Name = typedName(200);

export const IdParams = Type.Object({ id: Type.String() });

export const WorkspaceHeader = Type.Object({ "x-workspace-id": Type.String({ minLength: 1 }) });

export const IdList = Type.Array(Type.String(), { maxItems: maxIdsInList });

export const OrderedIds = Type.Object({ orderedIds: IdList });

export const VariableMap = Type.Record(Type.String(), Type.Unknown());

export const Ok = Type.Object({ ok: Type.Literal(true) });
