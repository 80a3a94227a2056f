import { screen } from "@testing-library/react";
import { renderApp } from "@/app/test/render-app";
import { apiBaseUrl } from "@/shared/config";

describe("UpdateChecker", () => {
  it("asks the back end once per document and shows the notice for a newer version", async () => {
    const fetchMock = vi.fn(async (input: RequestInfo | URL) => {
      const path = String(input).slice(apiBaseUrl.length);
      if (path === "/ping") return new Response("OK");
      if (path === "/api/version") return Response.json({ version: "9.0.0" });
      throw new TypeError("Failed to fetch");
    });
    const first = renderApp("/playground", { fetch: fetchMock as typeof fetch });
    expect(await screen.findByRole("alertdialog", { name: "Nueva versión disponible" })).toHaveTextContent("(9.0.0)");
    first.unmount();

    renderApp("/playground", { fetch: fetchMock as typeof fetch });
    await screen.findByRole("main");
    expect(fetchMock.mock.calls.map(([input]) => String(input))).toEqual([`${apiBaseUrl}/ping`, `${apiBaseUrl}/api/version`]);
  });
});
