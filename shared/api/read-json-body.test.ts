import { describe, expect, it } from "vitest";
import { apiErrorText, readJsonBody } from "./read-json-body";

describe("reading an answer", () => {
  it.each([
    ["JSON", '{"a":1}', { a: 1 }],
    ["text that does not parse", "<html>", null],
    ["an empty body", "", null],
  ])("reads %s", async (_label, text, expected) => {
    expect(await readJsonBody(new Response(text))).toEqual(expected);
  });

  it.each([
    ["an error text", { error: "Credenciales inválidas" }, "Credenciales inválidas"],
    ["an empty error", { error: "" }, "Error del servidor"],
    ["an error that is no text", { error: { code: 1 } }, "Error del servidor"],
    ["no body", null, "Error del servidor"],
  ])("shows %s or the caller's own message", (_label, body, expected) => {
    expect(apiErrorText(body, "Error del servidor")).toBe(expected);
  });
});
