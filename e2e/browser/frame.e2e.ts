import type { Page } from "@playwright/test";
import { expect, test } from "./fixtures";
import { storeSession } from "./harness/session";

const verifiedUser = {
  id: "0123456789abcdef01234567",
  username: "ana",
  email: "ana@example.test",
  firstName: "Ana",
  lastName: "López",
  birthDate: "1990-05-01T00:00:00.000Z",
  useType: "personal",
  role: "user",
  emailVerifiedAt: "2026-01-01T00:00:00.000Z",
};

function collectPageErrors(page: Page): Error[] {
  const errors: Error[] = [];
  page.on("pageerror", (error) => errors.push(error));
  return errors;
}

test("the landing route shows the dark theme with its bundled fonts", async ({ page }) => {
  const errors = collectPageErrors(page);
  await page.goto("/");
  await expect(page).toHaveTitle("Quarn Hub");
  await expect(page.locator("html")).toHaveClass(/\bdark\b/);
  await expect(page.locator("html")).toHaveAttribute("lang", "es");
  await expect(page.locator("main")).toBeAttached();
  expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe("rgb(5, 8, 20)");

  const fonts = await page.evaluate(async () => {
    const families = ["Geist", "JetBrains Mono"];
    const loaded = await Promise.all(families.map((family) => document.fonts.load(`16px "${family}"`, "Quarn")));
    await document.fonts.ready;
    return families.map((family, index) => ({
      family,
      faces: loaded[index]?.length ?? 0,
      ready: document.fonts.check(`16px "${family}"`, "Quarn"),
    }));
  });
  for (const font of fonts) expect(font, font.family).toMatchObject({ ready: true });
  for (const font of fonts) expect(font.faces, font.family).toBeGreaterThan(0);

  expect(await page.evaluate(() => getComputedStyle(document.body).fontFamily)).toContain("Geist");
  // The back end is not running: the update check must stay silent.
  await expect(page.getByRole("alertdialog")).toHaveCount(0);
  expect(errors).toEqual([]);
});

test.describe("a visitor", () => {
  for (const [path, lands] of [
    ["/workspace", "/"],
    ["/organizations", "/"],
    ["/verify-email", "/login?next=%2Fverify-email"],
    ["/login", "/login"],
    ["/playground", "/playground"],
  ] as const) {
    test(`opening ${path} ends on ${lands}`, async ({ page }) => {
      await page.goto(path);
      await expect(page.locator("main")).toBeAttached();
      await expect.poll(() => new URL(page.url()).pathname + new URL(page.url()).search).toBe(lands);
    });
  }
});

test.describe("a stored session", () => {
  for (const { name, user, path, lands } of [
    { name: "a confirmed user", user: verifiedUser, path: "/", lands: "/workspace" },
    { name: "a confirmed user", user: verifiedUser, path: "/login", lands: "/workspace" },
    { name: "an unconfirmed user", user: { ...verifiedUser, emailVerifiedAt: null }, path: "/workspace", lands: "/verify-email" },
  ]) {
    test(`of ${name} opening ${path} ends on ${lands}`, async ({ page }) => {
      await storeSession(page, { token: "e2e-token", user });
      await page.goto(path);
      await expect.poll(() => new URL(page.url()).pathname).toBe(lands);
      await expect(page.locator("main")).toBeAttached();
    });
  }
});

test("an unknown path shows the not-found page", async ({ page }) => {
  await page.goto("/no-such-page");
  await expect(page.getByRole("heading", { name: "404" })).toBeVisible();
  await expect(page).toHaveTitle("404: This page could not be found.");
});
