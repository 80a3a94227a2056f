import { apiBaseUrl, echoUrl, expect, test } from "./fixtures";
import { signUpThroughApi, storeSession } from "./harness/session";

test("a user signed up through the back end is let into the workspace", async ({ page }) => {
  const session = await signUpThroughApi(apiBaseUrl());
  expect(session.user.emailVerifiedAt).toBeTruthy();
  await storeSession(page, session);

  await page.goto("/workspace");
  await page.waitForLoadState("networkidle");

  await expect(page).toHaveURL((url) => url.pathname === "/workspace");
  // The site's origin may call the back end with the session, preflight included.
  const me = await page.evaluate(
    async ([base, token]) => (await fetch(`${base}/auth/me`, { headers: { Authorization: `Bearer ${token}` } })).json(),
    [apiBaseUrl(), session.token] as const,
  );
  expect(me).toMatchObject({ user: { id: session.user.id } });
});

test("the echo server answers with the request it received", async ({ request }) => {
  const echoed = await request.post(`${echoUrl()}/items?a=1&a=2`, { data: { x: 1 }, headers: { "X-Probe": "sí" } });
  expect(await echoed.json()).toMatchObject({
    method: "POST",
    path: "/items",
    query: { a: ["1", "2"] },
    headers: { "x-probe": "sí", "content-type": "application/json" },
    body: '{"x":1}',
  });
  const fixed = await request.get(`${echoUrl()}/respond/418?type=text/html&body=${encodeURIComponent("<p>té</p>")}`);
  expect(fixed.status()).toBe(418);
  expect(fixed.headers()["content-type"]).toBe("text/html");
  expect(await fixed.text()).toBe("<p>té</p>");
});
