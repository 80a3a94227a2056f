import type { FastifyInstance } from "fastify";
import { badRequest } from "./http-error.js";

/** Far above anything the pages store, far below what serialising the value would overflow on. */
export const maxJsonDepth = 100;

const quote = 0x22;
const backslash = 0x5c;
const openArray = 0x5b;
const closeArray = 0x5d;
const openObject = 0x7b;
const closeObject = 0x7d;

/**
 * Whether the JSON text nests objects and arrays deeper than the limit. One pass over the text with
 * a counter, so that a body of millions of values costs no more than reading it; brackets inside
 * strings do not count. Exact for valid JSON; for any other text the parser refuses it anyway.
 */
export function textNestsDeeperThan(text: string, limit: number): boolean {
  let depth = 0;
  let inString = false;
  for (let index = 0; index < text.length; index += 1) {
    const code = text.charCodeAt(index);
    if (inString) {
      if (code === backslash) index += 1;
      else if (code === quote) inString = false;
    } else if (code === quote) {
      inString = true;
    } else if (code === openArray || code === openObject) {
      depth += 1;
      if (depth > limit) return true;
    } else if (code === closeArray || code === closeObject) {
      depth -= 1;
    }
  }
  return false;
}

/**
 * Parses JSON bodies as Fastify does, after refusing one nested beyond the limit: before it is
 * parsed, validated, stored or sent back.
 */
export function installJsonDepthLimit(app: FastifyInstance): void {
  const { onProtoPoisoning = "error", onConstructorPoisoning = "error" } = app.initialConfig;
  const parse = app.getDefaultJsonParser(onProtoPoisoning, onConstructorPoisoning);
  app.removeContentTypeParser("application/json");
  app.addContentTypeParser("application/json", { parseAs: "string" }, (request, body, done) => {
    const text = body.toString();
    if (textNestsDeeperThan(text, maxJsonDepth)) {
      done(badRequest(`El cuerpo JSON está anidado a más de ${maxJsonDepth} niveles`), undefined);
      return;
    }
    parse(request, text, done);
  });
}
