import { mergeVariables, resolveTemplate, type VariableMap } from "./variables";

describe("resolveTemplate", () => {
  const variables: VariableMap = {
    host: "api.test",
    port: 3,
    ratio: 2.5,
    on: true,
    off: false,
    nothing: null,
    list: [1, null, "a", [2, 3]],
    object: { a: 1 },
    nested: "{{host}}",
  };

  it.each([
    ["text without placeholders", "https://x/{a}", "https://x/{a}"],
    ["known name", "https://{{host}}/", "https://api.test/"],
    ["known name with spaces and tabs inside", "{{ \thost  }}", "api.test"],
    ["known name across line breaks", "{{\nhost\n}}", "api.test"],
    ["unknown name keeps braces, loses inner spaces", "{{  missing }}", "{{missing}}"],
    ["braces holding only spaces stay as written", "a{{   }}b", "a{{   }}b"],
    ["empty braces stay", "{{}}", "{{}}"],
    ["number", ":{{port}}", ":3"],
    ["fraction", "{{ratio}}", "2.5"],
    ["true and false", "{{on}}/{{off}}", "true/false"],
    ["null", "{{nothing}}", "null"],
    ["list joined by commas, null as empty", "{{list}}", "1,,a,2,3"],
    ["object", "{{object}}", "[object Object]"],
    ["one pass: a value's placeholder is not resolved again", "{{nested}}", "{{host}}"],
    ["several matches left to right", "{{host}}:{{port}}{{x}}", "api.test:3{{x}}"],
    ["inherited names are not variables", "{{toString}}", "{{toString}}"],
    ["an opening inside the name is part of it", "{{{host}}", "{{{host}}"],
    ["a third closing brace stays after the value", "{{host}}}", "api.test}"],
    ["a single closing brace ends no placeholder", "{{host}x}} {{port}}", "{{host}x}} 3"],
    ["one opening brace is no placeholder", "{host}}", "{host}}"],
    ["no closing braces at all", "{{host {{port", "{{host {{port"],
    ["megabytes of openings without a closing one", "{{".repeat(500_000), "{{".repeat(500_000)],
    ["megabytes of openings, then a closing: one unknown name", `${"{{ ".repeat(300_000)}port}}`, `{{${"{{ ".repeat(299_999)}port}}`],
    ["megabytes of unclosed openings, then a placeholder", `${"{{ x} ".repeat(200_000)}{{port}}`, `${"{{ x} ".repeat(200_000)}3`],
  ])("%s", (_case, text, expected) => {
    expect(resolveTemplate(text, variables)).toBe(expected);
  });
});

describe("mergeVariables", () => {
  it("lets the environment replace base entries and keeps the others", () => {
    expect(mergeVariables({ host: "base", token: "t" }, { host: "env" })).toEqual({ host: "env", token: "t" });
  });

  it.each([
    ["an empty environment", {}],
    ["no environment", undefined],
    ["null", null],
  ])("returns a copy of the base for %s", (_case, environment) => {
    const base = { host: "base" };
    const merged = mergeVariables(base, environment);
    expect(merged).toEqual(base);
    expect(merged).not.toBe(base);
  });
});
