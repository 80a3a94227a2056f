import { installFakeShell, type FakeShellCall } from "@/app/test/fake-shell";
import { nativeTransport } from "./native-transport";
import { quarnFetch } from "./quarn-fetch";
import type { SendRequest } from "./send-types";

interface SeenCall {
  url: string;
  method: string;
  headers: [string, string][];
  body: BodyInit | null;
}

function browserAnswering(response: () => Response) {
  const seen: SeenCall[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: { method: string; headers: Headers; body: BodyInit | null }) => {
      seen.push({ url, method: init.method, headers: [...init.headers], body: init.body });
      return response();
    }),
  );
  return seen;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("quarnFetch in the browser", () => {
  it.each([
    ["appends after & when the URL has a query", "http://h/p?x=1", { a: "x y", b: "", c: null }, "http://h/p?x=1&a=x+y"],
    ["leaves the URL alone when every value is empty or null", "http://h/p", { b: "", c: null, d: undefined }, "http://h/p"],
    ["adds ? to a URL without a query", "http://h/p", { "ñ&": "1/2" }, "http://h/p?%C3%B1%26=1%2F2"],
    ["keeps the URL without a query object", "http://h/p?{{x}}", undefined, "http://h/p?{{x}}"],
  ])("%s", async (_name, url, query, expected) => {
    const seen = browserAnswering(() => new Response("ok"));
    await quarnFetch({ url, query });
    expect(seen[0]!.url).toBe(expected);
  });

  it.each<[string, SendRequest["body"], string[]]>([
    ["writes its own Content-Type and drops Content-Length for a multipart body", { kind: "multipart", parts: [{ kind: "text", name: "a", value: "1" }] }, ["content-type", "x-a"]],
    ["drops only Content-Length for a URL-encoded body", { kind: "urlencoded", pairs: [["a", "1"]] }, ["content-type", "x-a"]],
    ["keeps both for a text body", "hola", ["content-length", "content-type", "x-a"]],
  ])("%s", async (_name, body, expectedNames) => {
    const seen = browserAnswering(() => new Response("ok"));
    await quarnFetch({
      method: "post",
      url: "http://h/",
      headers: { "Content-Type": "text/plain", "Content-Length": "4", "X-A": 1, "": "skip", "x-null": null },
      body,
    });
    expect(seen[0]!.method).toBe("POST");
    expect(seen[0]!.headers.map(([name]) => name)).toEqual(expectedNames);
  });

  it("lets a later header replace an earlier one in another letter case", async () => {
    const seen = browserAnswering(() => new Response("ok"));
    await quarnFetch({ url: "http://h/", headers: { authorization: "row", Authorization: "Bearer t" } });
    expect(seen[0]!.headers).toEqual([["authorization", "Bearer t"]]);
  });

  it.each<[string, string | undefined, SendRequest["body"], boolean]>([
    ["sends no body on HEAD", "HEAD", "text", false],
    ["sends no body for an empty text", "POST", "", false],
    ["sends no body for null", "POST", null, false],
    ["defaults the method to GET", undefined, null, false],
    ["sends bytes unchanged", "PUT", new Uint8Array([1, 2]), true],
  ])("%s", async (_name, method, body, hasBody) => {
    const seen = browserAnswering(() => new Response("ok"));
    await quarnFetch({ method, url: "http://h/", body });
    expect(seen[0]!.body !== null).toBe(hasBody);
    expect(seen[0]!.method).toBe(method ?? "GET");
  });

  it("writes a multipart form itself, its boundary in the content type that replaces the caller's", async () => {
    const seen = browserAnswering(() => new Response("ok"));
    await quarnFetch({
      method: "POST",
      url: "http://h/",
      headers: { "Content-Type": "text/plain" },
      body: {
        kind: "multipart",
        parts: [
          { kind: "text", name: "t", value: "v" },
          { kind: "file", name: "f", fileName: "a.bin", bytes: new Uint8Array([65]) },
        ],
      },
    });
    const contentType = new Headers(seen[0]!.headers).get("content-type") ?? "";
    const boundary = /^multipart\/form-data; boundary=(.+)$/.exec(contentType)?.[1];
    expect(boundary).toBeTruthy();
    const text = new TextDecoder().decode(seen[0]!.body as Uint8Array);
    expect(text).toBe(
      `--${boundary}\r\nContent-Disposition: form-data; name="t"\r\n\r\nv\r\n` +
        `--${boundary}\r\nContent-Disposition: form-data; name="f"; filename="a.bin"\r\nContent-Type: application/octet-stream\r\n\r\nA\r\n` +
        `--${boundary}--\r\n`,
    );
  });

  it("returns status, sorted lower-case headers, the decoded text and the timing", async () => {
    browserAnswering(
      () =>
        new Response(new Uint8Array([0xef, 0xbb, 0xbf, 0x68, 0xff]), {
          status: 404,
          statusText: "Not Found",
          headers: [
            ["X-B", "1"],
            ["X-B", "2"],
            ["A-Header", "z"],
          ],
        }),
    );
    const snapshot = await quarnFetch({ url: "http://h/" });
    expect(snapshot).toMatchObject({
      status: 404,
      statusText: "Not Found",
      headers: { "a-header": "z", "x-b": "1, 2" },
      body: { held: "page", text: "h\ufffd", textLength: 2, byteLength: 4 },
      usedNativeTransport: false,
    });
    expect(Object.keys(snapshot.headers)).toEqual(["a-header", "x-b"]);
    expect(Number.isInteger(snapshot.durationMs)).toBe(true);
  });

  it("lets a transport failure reach the caller unchanged", async () => {
    const failure = new TypeError("Failed to fetch");
    vi.stubGlobal("fetch", vi.fn(async () => Promise.reject(failure)));
    await expect(quarnFetch({ url: "http://h/" })).rejects.toBe(failure);
  });
});

describe("quarnFetch in the desktop shell", () => {
  let shell: ReturnType<typeof installFakeShell> | null = null;
  afterEach(() => shell?.uninstall());

  function nativeAnswering(head: Record<string, unknown>, chunks: number[][]) {
    const pending = [...chunks];
    shell = installFakeShell((call: FakeShellCall) => {
      if (call.cmd === "plugin:http|fetch") return 7;
      if (call.cmd === "plugin:http|fetch_send") return { rid: 8, url: "http://h/", statusText: "OK", ...head };
      if (call.cmd === "plugin:http|fetch_read_body") {
        const chunk = pending.shift();
        if (!chunk) throw new Error("read failed");
        return { $bytes: btoa(String.fromCharCode(...chunk)) };
      }
      return null;
    });
    return shell;
  }

  it("drives fetch, send and the body reads with the request's bytes and headers", async () => {
    const fake = nativeAnswering({ status: 200, headers: [["content-type", "text/plain"], ["set-cookie", "a=1"], ["set-cookie", "b=2"]] }, [
      [104, 105, 0],
      [33, 0],
      [1],
    ]);
    const snapshot = await quarnFetch({ method: "POST", url: "http://h/p", query: { q: "1" }, headers: { "X-A": "b" }, body: "hola" });

    expect(fake.calls.map((call) => call.cmd)).toEqual([
      "plugin:http|fetch",
      "plugin:http|fetch_send",
      "plugin:http|fetch_read_body",
      "plugin:http|fetch_read_body",
      "plugin:http|fetch_read_body",
    ]);
    expect(fake.calls[0]!.args).toEqual({
      clientConfig: {
        method: "POST",
        url: "http://h/p?q=1",
        headers: [
          ["x-a", "b"],
          ["content-type", "text/plain;charset=UTF-8"],
        ],
        data: { $bytes: btoa("hola") },
      },
    });
    expect(fake.calls[1]!.args).toEqual({ rid: 7 });
    expect(fake.calls[2]!.args).toEqual({ rid: 8 });
    expect(snapshot).toMatchObject({
      status: 200,
      body: { held: "page", text: "hi!" },
      usedNativeTransport: true,
      headers: { "content-type": "text/plain", "set-cookie": "a=1\nb=2" },
    });
  });

  it.each([204, 304, 101])("reads no body for status %i", async (status) => {
    const fake = nativeAnswering({ status, headers: [] }, []);
    const snapshot = await quarnFetch({ url: "http://h/" });
    expect(snapshot.status).toBe(status);
    expect(snapshot.body).toMatchObject({ text: "", byteLength: 0 });
    expect(fake.calls.map((call) => call.cmd)).not.toContain("plugin:http|fetch_read_body");
  });

  it("cancels the body when a read fails and passes the failure on", async () => {
    const fake = nativeAnswering({ status: 200, headers: [] }, [[104, 0]]);
    await expect(quarnFetch({ url: "http://h/" })).rejects.toBe("read failed");
    expect(fake.calls.at(-1)).toEqual({ cmd: "plugin:http|fetch_cancel_body", args: { rid: 8 } });
  });

  it("refuses a body on GET before any bridge call", async () => {
    const fake = nativeAnswering({ status: 200, headers: [] }, []);
    await expect(quarnFetch({ method: "GET", url: "http://h/", body: "x" })).rejects.toThrow(TypeError);
    expect(fake.calls).toEqual([]);
  });

  it("sends null data without a body", async () => {
    const fake = nativeAnswering({ status: 200, headers: [] }, [[1]]);
    await quarnFetch({ url: "http://h/" });
    expect((fake.calls[0]!.args.clientConfig as Record<string, unknown>).data).toBeNull();
  });

  async function piecesOf(response: Response): Promise<number[][]> {
    const pieces: number[][] = [];
    const reader = response.body!.getReader();
    for (let read = await reader.read(); !read.done; read = await reader.read()) pieces.push([...read.value]);
    return pieces;
  }

  const get = () => nativeTransport("http://h/", { method: "GET", headers: new Headers(), body: null });

  it.each([
    ["several chunks", [[1, 2, 0], [3, 0], [0], [1]], [[1, 2], [3]]],
    ["one chunk", [[7, 8, 0], [1]], [[7, 8]]],
    ["bytes beside the end flag, which are not part of the body", [[9, 0], [4, 5, 1]], [[9]]],
    ["no bytes", [[0], [1]], []],
  ])("hands over the body of %s chunk by chunk", async (_case, chunks, expected) => {
    nativeAnswering({ status: 200, headers: [] }, chunks);
    expect(await piecesOf(await get())).toEqual(expected);
  });

  it("decodes a character split across chunks", async () => {
    nativeAnswering({ status: 200, headers: [] }, [[0xc3, 0], [0xb1, 0x21, 0], [1]]);
    expect(await (await get()).text()).toBe("ñ!");
  });

  it("stops reading when the consumer cancels the body", async () => {
    const fake = nativeAnswering({ status: 200, headers: [] }, [[1, 0], [1]]);
    await (await get()).body!.cancel();
    expect(fake.calls.at(-1)).toEqual({ cmd: "plugin:http|fetch_cancel_body", args: { rid: 8 } });
  });
});
