import { expect, test } from "./fixtures";

test("the built site loads its start page", async ({ page }) => {
  await page.goto("/");
  await expect(page).toHaveTitle("Quarn Hub");
});
