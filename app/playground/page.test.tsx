import { screen, waitFor } from "@testing-library/react";
import { installFakeShell, type FakeShellCall } from "@/app/test/fake-shell";
import { renderApp } from "@/app/test/render-app";
import { defaultRequestUrl } from "@/shared/request/editor-state";
import { resetStores } from "@/shared/testing/reset-stores";

interface SeenRequest {
  url: string;
  init: RequestInit;
}

function answering(response: () => Response) {
  const seen: SeenRequest[] = [];
  const fetchMock = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
    seen.push({ url: String(input), init });
    return response();
  }) as unknown as typeof fetch;
  return { seen, fetch: fetchMock };
}

/** The requests that reached the echo service, not the frame's own calls to the back end. */
function echoRequests(seen: SeenRequest[]) {
  return seen.filter((request) => !request.url.includes("127.0.0.1"));
}

function output() {
  return screen.getByRole("status");
}

beforeEach(() => resetStores());

describe("PlaygroundPage", () => {
  it("sends the method alone to the echo service at first", async () => {
    const network = answering(() => new Response('{"ok":true}', { status: 200, statusText: "OK" }));
    const { user } = renderApp("/playground", { fetch: network.fetch });

    expect(await screen.findByText("Runtime: Navegador")).toBeInTheDocument();
    expect(output()).toHaveTextContent("—");
    await user.click(screen.getByRole("button", { name: "Enviar" }));

    expect(output().textContent).toBe('200 OK\n\n{"ok":true}');
    const [request] = echoRequests(network.seen);
    expect(request?.url).toBe(defaultRequestUrl);
    expect(request?.init.method).toBe("GET");
    expect([...new Headers(request?.init.headers)]).toEqual([]);
    expect(request?.init.body ?? null).toBeNull();
  });

  it("resolves placeholders from the variables in the preview and in the request", async () => {
    const network = answering(() => new Response(null, { status: 204 }));
    const { user } = renderApp("/playground", { fetch: network.fetch });

    const urlField = await screen.findByLabelText("URL (puede incluir {{vars}})");
    await user.clear(urlField);
    await user.type(urlField, "https://h.test/{{{{echo}}/{{{{otra}}");
    expect(screen.getByText("Resuelto: https://h.test/quarn/{{otra}}")).toBeInTheDocument();
    await user.selectOptions(screen.getByLabelText("Método"), "DELETE");
    await user.click(screen.getByRole("button", { name: "Enviar" }));

    expect(output().textContent).toBe("204 \n\n");
    expect(echoRequests(network.seen).map((request) => [request.init.method, request.url])).toEqual([
      ["DELETE", "https://h.test/quarn/{{otra}}"],
    ]);
  });

  it.each([
    ["invalid JSON", "{", "https://h.test/{{{{echo}}", "https://h.test/{{echo}}", "JSON de variables inválido."],
    [
      "null with a placeholder",
      "null",
      "https://h.test/{{{{echo}}",
      "https://h.test/{{echo}}",
      "TypeError: Cannot convert undefined or null to object",
    ],
  ])("reports %s without sending", async (_case, variables, typed, preview, message) => {
    const network = answering(() => new Response("no"));
    const { user } = renderApp("/playground", { fetch: network.fetch });

    const variablesField = await screen.findByLabelText("Variables (JSON objeto clave → valor string)");
    await user.clear(variablesField);
    await user.type(variablesField, variables.replace(/[{[]/g, (bracket) => bracket + bracket));
    const urlField = screen.getByLabelText("URL (puede incluir {{vars}})");
    await user.clear(urlField);
    await user.type(urlField, typed);
    expect(screen.getByText(`Resuelto: ${preview}`)).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Enviar" }));

    expect(output().textContent).toBe(message);
    expect(echoRequests(network.seen)).toEqual([]);
  });

  it.each([
    ["8,000 characters whole", 8000, "x".repeat(8000)],
    ["8,001 characters cut after 8,000", 8001, `${"x".repeat(8000)}\n…(truncado)`],
  ])("shows a body of %s", async (_case, length, shown) => {
    const network = answering(() => new Response("x".repeat(length), { status: 500, statusText: "Internal Server Error" }));
    const { user } = renderApp("/playground", { fetch: network.fetch });

    await user.click(await screen.findByRole("button", { name: "Enviar" }));
    expect(output().textContent).toBe(`500 Internal Server Error\n\n${shown}`);
  });

  it("shows a transport failure as its name and message", async () => {
    const network = answering(() => {
      throw new TypeError("Failed to fetch");
    });
    const { user } = renderApp("/playground", { fetch: network.fetch });

    await user.click(await screen.findByRole("button", { name: "Enviar" }));
    expect(output().textContent).toBe("TypeError: Failed to fetch");
  });

  describe("in the desktop shell", () => {
    let shell: ReturnType<typeof installFakeShell> | null = null;
    afterEach(() => shell?.uninstall());

    it("sends through the native HTTP client; a HEAD answer shows its status line alone", async () => {
      shell = installFakeShell((call: FakeShellCall) => {
        if (call.cmd === "plugin:http|fetch") return 3;
        if (call.cmd === "plugin:http|fetch_send") return { rid: 4, status: 200, statusText: "OK", url: "", headers: [] };
        if (call.cmd === "plugin:http|fetch_read_body") return { $bytes: btoa("\u0001") };
        return null;
      });
      const { user } = renderApp("/playground");

      expect(await screen.findByText("Runtime: Escritorio (HTTP nativo)")).toBeInTheDocument();
      await user.selectOptions(screen.getByLabelText("Método"), "HEAD");
      await user.click(screen.getByRole("button", { name: "Enviar" }));

      await waitFor(() => expect(output().textContent).toBe("200 OK\n\n"));
      const fetchCall = shell.calls.find((call) => call.cmd === "plugin:http|fetch");
      expect(fetchCall?.args).toMatchObject({ clientConfig: { method: "HEAD", url: defaultRequestUrl, headers: [] } });
    });

    it("prints a refused command as the native side's own text, not as an error object", async () => {
      const refusal = "url not allowed on the configured scope: ftp://h/";
      shell = installFakeShell((call: FakeShellCall) => {
        if (call.cmd === "plugin:http|fetch") throw new Error(refusal);
        return null;
      });
      const { user } = renderApp("/playground");

      await user.click(await screen.findByRole("button", { name: "Enviar" }));
      await waitFor(() => expect(output().textContent).toBe(refusal));
    });
  });
});
