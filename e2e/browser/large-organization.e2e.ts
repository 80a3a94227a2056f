import type { Locator, Page } from "@playwright/test";
import { apiBaseUrl, expect, test } from "./fixtures";
import { LARGE_ORGANIZATION, seedOrganization, teamMemberIds, type SeededOrganization } from "./harness/seed-organization";
import { storeSession } from "./harness/session";

/** Far below the 2.4 million elements that drawing every row of every list made. */
const MOST_ELEMENTS = 4_000;

let organization: SeededOrganization;

test.beforeAll(async () => {
  test.setTimeout(240_000);
  organization = await seedOrganization(apiBaseUrl(), LARGE_ORGANIZATION);
});

const elementCount = (page: Page) => page.evaluate(() => document.getElementsByTagName("*").length);
const teamBox = (page: Page, name: string) => page.getByRole("group", { name: `Equipo ${name}` });
const picker = (team: Locator, name: string) => team.getByRole("list", { name: `Miembros disponibles para ${name}` });
/** A member's tick box in a team, by the start of its row's name. */
const tickBox = (list: Locator, username: string) => list.getByRole("checkbox", { name: new RegExp(`^@${username} `) });

/** Scrolls the list's own box to its end. */
async function scrollBoxToEnd(list: Locator): Promise<void> {
  await list.evaluate((element) => {
    const box = element.parentElement!;
    box.scrollTop = box.scrollHeight;
  });
}

async function openOrganization(page: Page): Promise<void> {
  await storeSession(page, organization.owner);
  await page.goto(`/organizations?org=${organization.id}`);
  await expect(page.getByRole("heading", { name: organization.name })).toBeVisible({ timeout: 60_000 });
  await expect(teamBox(page, "Grupo 001")).toBeVisible();
}

test("the organisation page with 200 teams, 2,000 members and 5,000 join requests draws only what is near the view", async ({ page }) => {
  test.setTimeout(180_000);
  const lastMember = organization.members.at(-1)!;
  const lastJoin = organization.joinRequests.at(-1)!;
  const lastTeam = organization.teams.at(-1)!;
  await openOrganization(page);
  expect(await elementCount(page)).toBeLessThan(MOST_ELEMENTS);

  const joins = page.getByRole("list", { name: "Solicitudes" });
  await expect(joins.getByRole("listitem").first()).toHaveAttribute("aria-setsize", String(LARGE_ORGANIZATION.joinRequests));
  await scrollBoxToEnd(joins);
  await expect(joins.getByRole("listitem").filter({ hasText: `@${lastJoin.username}` }).getByRole("button", { name: "Aprobar" })).toBeVisible();

  const members = page.getByRole("list", { name: "Miembros", exact: true });
  await scrollBoxToEnd(members);
  await expect(members.getByRole("button", { name: `Eliminar a @${lastMember.username}` })).toBeVisible();

  // The page's end holds the last team, whose last member is ticked by scrolling and pointing.
  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
  const team = teamBox(page, lastTeam.name);
  await expect(team).toBeInViewport();
  const list = picker(team, lastTeam.name);
  await scrollBoxToEnd(list);
  await tickBox(list, lastMember.username).check();
  await team.getByRole("button", { name: "Guardar equipo" }).click();
  await expect(page.getByText("Equipo actualizado")).toBeVisible();
  expect(await teamMemberIds(apiBaseUrl(), organization, lastTeam.id)).toEqual([organization.members[0]!.id, lastMember.id]);
  expect(await elementCount(page)).toBeLessThan(MOST_ELEMENTS);
});

test("every member of a team is reached and ticked with the keyboard, and the team saves them", async ({ page }) => {
  test.setTimeout(120_000);
  const [owner, first] = organization.members;
  const lastMember = organization.members.at(-1)!;
  const middle = organization.members[1_000]!;
  const firstTeam = organization.teams[0]!;
  await openOrganization(page);

  // The team's member list is one stop of the Tab order, entered at its first member.
  await page.getByPlaceholder("Nombre del equipo").focus();
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab");
  const list = picker(teamBox(page, firstTeam.name), firstTeam.name);
  await expect(tickBox(list, owner!.username)).toBeFocused();

  await page.keyboard.press("End");
  await expect(tickBox(list, lastMember.username)).toBeFocused();
  await page.keyboard.press("Space");
  await expect(tickBox(list, lastMember.username)).toBeChecked();

  await page.keyboard.press("Home");
  await page.keyboard.press("ArrowDown");
  await expect(tickBox(list, first!.username)).toBeFocused();
  await page.keyboard.press("Space");

  // Page by page (the six members the box shows) to the middle of the list, from the second member.
  for (let presses = 0; presses < 166; presses += 1) await page.keyboard.press("PageDown");
  for (let presses = 0; presses < 3; presses += 1) await page.keyboard.press("ArrowDown");
  await expect(tickBox(list, middle.username)).toBeFocused();
  await page.keyboard.press("Space");
  expect(await elementCount(page)).toBeLessThan(MOST_ELEMENTS);

  await page.keyboard.press("Tab");
  await expect(teamBox(page, firstTeam.name).getByRole("button", { name: "Guardar equipo" })).toBeFocused();
  await page.keyboard.press("Enter");
  await expect(page.getByText("Equipo actualizado")).toBeVisible();
  expect(await teamMemberIds(apiBaseUrl(), organization, firstTeam.id)).toEqual([owner!.id, lastMember.id, first!.id, middle.id]);
});

test("the organisation's member and join-request lists are walked to their ends with the keyboard", async ({ page }) => {
  const lastMember = organization.members.at(-1)!;
  const lastJoin = organization.joinRequests.at(-1)!;
  await openOrganization(page);

  const joins = page.getByRole("list", { name: "Solicitudes" });
  await joins.getByRole("button", { name: "Rechazar" }).first().focus();
  await page.keyboard.press("End");
  const lastJoinRow = joins.getByRole("listitem").filter({ hasText: `@${lastJoin.username}` });
  await expect(lastJoinRow.getByRole("button", { name: "Rechazar" })).toBeFocused();
  await expect(lastJoinRow).toHaveAttribute("aria-posinset", String(LARGE_ORGANIZATION.joinRequests));

  // The owner's row has no button: the list is entered at the first member who has one.
  const members = page.getByRole("list", { name: "Miembros", exact: true });
  await page.keyboard.press("Tab");
  await expect(members.getByRole("button", { name: `Eliminar a @${organization.members[1]!.username}` })).toBeFocused();
  await page.keyboard.press("End");
  await expect(members.getByRole("button", { name: `Eliminar a @${lastMember.username}` })).toBeFocused();
  await page.keyboard.press("Home");
  await expect(members.getByRole("button", { name: `Eliminar a @${organization.members[1]!.username}` })).toBeFocused();
});
