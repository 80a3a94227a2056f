import { freshEditorState, type EditorState } from "@/shared/request/editor-state";
import { buildSendRequest } from "./build-send-request";

const variables = { host: "api.test", n: 5, token: " abc ", user: "ana" };

function editor(fields: Partial<EditorState>): EditorState {
  return { ...freshEditorState(), url: "http://{{host}}/x", ...fields };
}

function built(fields: Partial<EditorState>) {
  const result = buildSendRequest(editor(fields), variables);
  if (!result.ok) throw new Error(`refused: ${result.refusal.errorLine}`);
  return result.request;
}

function refusal(fields: Partial<EditorState>) {
  const result = buildSendRequest(editor(fields), variables);
  if (result.ok) throw new Error("sent");
  return result.refusal;
}

const row = (key: string, value: string, enabled = true) => ({ id: key + value, key, value, enabled });

describe("buildSendRequest", () => {
  it("resolves the URL but sends parameter and header values as typed", () => {
    const request = built({ paramRows: [row("q", "{{n}}")], headerRows: [row("X-Host", "{{host}}")] });
    expect(request.url).toBe("http://api.test/x");
    expect(request.query).toEqual({ q: "{{n}}" });
    expect(request.headers).toEqual({ "X-Host": "{{host}}" });
  });

  it.each<[string, Partial<EditorState>, string | undefined]>([
    ["bearer, resolved and trimmed", { authType: "bearer", bearerToken: "{{token}}" }, "Bearer abc"],
    ["bearer without a token", { authType: "bearer", bearerToken: "  " }, undefined],
    ["basic with resolved user", { authType: "basic", basicUsername: "{{user}}", basicPassword: "p" }, `Basic ${btoa("ana:p")}`],
    ["basic with only a password", { authType: "basic", basicUsername: "", basicPassword: "ñ" }, `Basic ${btoa(":\u00c3\u00b1")}`],
    ["basic with nothing", { authType: "basic", basicUsername: " ", basicPassword: "" }, undefined],
  ])("authorisation: %s", (_name, fields, expected) => {
    expect(built(fields).headers.Authorization).toBe(expected);
  });

  it("puts Authorization after a lower-case row so the authorisation wins", () => {
    const request = built({ headerRows: [row("Authorization", "a"), row("authorization", "b")], authType: "bearer", bearerToken: "t" });
    expect(Object.entries(request.headers)).toEqual([
      ["authorization", "b"],
      ["Authorization", "Bearer t"],
    ]);
  });

  it.each<[string, Partial<EditorState>, unknown, string | undefined]>([
    ["raw JSON, substituted in a string", { bodyMainMode: "raw", rawSubtype: "json", body: '{"n":"{{n}}"}' }, '{"n":"5"}', "application/json"],
    ["raw xml", { bodyMainMode: "raw", rawSubtype: "xml", body: "<a>{{n}}</a>" }, "<a>5</a>", "application/xml; charset=utf-8"],
    ["raw html", { bodyMainMode: "raw", rawSubtype: "html", body: "<p/>" }, "<p/>", "text/html; charset=utf-8"],
    ["raw text", { bodyMainMode: "raw", rawSubtype: "text", body: "" }, "", "text/plain; charset=utf-8"],
    [
      "URL-encoded, repeated keys kept",
      { bodyMainMode: "urlencoded", urlEncodedRows: [row(" a ", "{{n}}"), row("a", "2"), row("off", "x", false), row(" ", "y")] },
      { kind: "urlencoded", pairs: [["a", "5"], ["a", "2"]] },
      "application/x-www-form-urlencoded; charset=utf-8",
    ],
    [
      "GraphQL with a numeric placeholder",
      { bodyMainMode: "graphql", graphQlQuery: "query { n }", graphQlVars: '{"n": {{n}}}' },
      '{"query":"query { n }","variables":{"n":5}}',
      "application/json",
    ],
    ["binary with a file name", { bodyMainMode: "binary", binaryBase64: "AAE=", binaryLabel: "a.bin" }, new Uint8Array([0, 1]), "application/octet-stream"],
    ["binary without a name", { bodyMainMode: "binary", binaryBase64: "AAE=", binaryLabel: "" }, new Uint8Array([0, 1]), undefined],
    ["none", { bodyMainMode: "none", body: "x" }, null, undefined],
    ["HEAD skips the raw check and the body", { method: "HEAD", bodyMainMode: "raw", rawSubtype: "json", body: "{bad" }, null, undefined],
  ])("body: %s", (_name, fields, body, contentType) => {
    const request = built({ method: "POST", ...fields });
    expect(request.body).toEqual(body);
    expect(request.headers["Content-Type"]).toBe(contentType);
  });

  it("builds form-data parts, skipping empty file rows and setting no content type", () => {
    const request = built({
      method: "POST",
      bodyMainMode: "form-data",
      headerRows: [row("Content-Type", "text/plain")],
      formBodyRows: [
        { id: "1", key: " t ", enabled: true, valueType: "text", value: "{{user}}", fileName: "", fileBase64: "" },
        { id: "2", key: "f", enabled: true, valueType: "file", value: "", fileName: "", fileBase64: "QQ==" },
        { id: "3", key: "g", enabled: true, valueType: "file", value: "", fileName: "x", fileBase64: "" },
        { id: "4", key: "h", enabled: false, valueType: "text", value: "no", fileName: "", fileBase64: "" },
      ],
    });
    expect(request.body).toEqual({
      kind: "multipart",
      parts: [
        { kind: "text", name: "t", value: "ana" },
        { kind: "file", name: "f", fileName: "archivo.bin", bytes: new Uint8Array([65]) },
      ],
    });
    // The row stays here; quarnFetch drops it so the boundary type goes out.
    expect(request.headers["Content-Type"]).toBe("text/plain");
  });

  it.each<[string, Partial<EditorState>, string, string]>([
    ["an unquoted placeholder in raw JSON", { bodyMainMode: "raw", rawSubtype: "json", body: '{"n": {{n}}}' }, "Body JSON inválido.", "Body JSON inválido"],
    ["undefined GraphQL variable", { bodyMainMode: "graphql", graphQlVars: '{"m": {{m}}}' }, "GraphQL variables: JSON inválido.", "Variables GraphQL inválidas"],
    ["binary without a file", { bodyMainMode: "binary", binaryBase64: " " }, "Selecciona un archivo para Body binary.", "Falta archivo binary"],
    ["binary with bad base64", { bodyMainMode: "binary", binaryBase64: "@@@" }, "Binary: datos base64 inválidos.", "Base64 inválido"],
    [
      "form-data file with bad base64",
      { bodyMainMode: "form-data", formBodyRows: [{ id: "1", key: " up ", enabled: true, valueType: "file", value: "", fileName: "", fileBase64: "A" }] },
      "Archivo inválido en form-data: up",
      "Archivo inválido en form-data: up",
    ],
  ])("refuses %s", (_name, fields, errorLine, notification) => {
    expect(refusal({ method: "POST", ...fields })).toEqual({ errorLine, notification });
  });

  const beyondLatin1 = (name: string, character: string) =>
    `La cabecera «${name}» tiene el carácter ${character}, que no se puede enviar: el valor de una cabecera solo admite caracteres Latin-1 (ISO-8859-1).`;
  const notAToken = (name: string, character: string) =>
    `El nombre de la cabecera «${name}» tiene el carácter ${character}, que no se puede enviar: un nombre de cabecera solo admite letras y cifras ASCII y los signos !#$%&'*+-.^_\`|~.`;

  it.each<[string, Partial<EditorState>, string]>([
    ["a value beyond Latin-1", { headerRows: [row("X-Precio", "5 €")] }, beyondLatin1("X-Precio", "«€» (U+20AC)")],
    ["a value with an emoji", { headerRows: [row("X-Cara", "hola 😀")] }, beyondLatin1("X-Cara", "«😀» (U+1F600)")],
    ["a value with a line break", { headerRows: [row("X-Linea", "a\nb")] }, beyondLatin1("X-Linea", "U+000A")],
    ["a bearer token beyond Latin-1", { authType: "bearer", bearerToken: "t€" }, beyondLatin1("Authorization", "«€» (U+20AC)")],
    ["a name with a space", { headerRows: [row("X Uno", "1")] }, notAToken("X Uno", "« » (U+0020)")],
    ["a name in Latin-1", { headerRows: [row("X-Café", "1")] }, notAToken("X-Café", "«é» (U+00E9)")],
  ])("refuses a header no engine can send: %s", (_name, fields, text) => {
    expect(refusal(fields)).toEqual({ errorLine: text, notification: text });
  });

  it("sends Latin-1 header values and bearer tokens as typed", () => {
    const request = built({ headerRows: [row("X-Latin", "café ñandú ÿ")], authType: "bearer", bearerToken: "té" });
    expect(request.headers).toEqual({ "X-Latin": "café ñandú ÿ", Authorization: "Bearer té" });
  });

  it("accepts an empty raw JSON body as {}", () => {
    expect(built({ method: "POST", bodyMainMode: "raw", rawSubtype: "json", body: "" }).body).toBe("");
  });
});
