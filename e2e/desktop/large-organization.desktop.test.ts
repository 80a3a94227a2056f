import { afterAll, beforeAll, describe, expect, inject, test } from "vitest";
import { rememberedSessionText } from "../browser/harness/session";
import { LARGE_ORGANIZATION, seedOrganization, teamMemberIds, type SeededOrganization } from "../browser/harness/seed-organization";
import { pressKeys } from "./keyboard";
import { clickButton, toastAfter } from "./page-actions";
import { startProgram, stopProgram } from "./program";
import type { WebDriverSession } from "./webdriver-client";

/** Far below the 2.4 million elements that drawing every row of every list made. */
const MOST_ELEMENTS = 4_000;

let session: WebDriverSession;
let organization: SeededOrganization;

beforeAll(async () => {
  organization = await seedOrganization(inject("apiBaseUrl"), LARGE_ORGANIZATION);
  session = await startProgram();
  await session.waitFor("return document.readyState === 'complete';");
  await session.execute(`localStorage.setItem("quarnhub-auth", arguments[0]); location.href = arguments[1];`, [
    rememberedSessionText(organization.owner),
    `app://localhost/organizations?org=${organization.id}`,
  ]);
  await session.waitFor(`return document.querySelector('[aria-label="Equipo Grupo 001"]') !== null;`, 120_000);
}, 240_000);

afterAll(async () => {
  await stopProgram(session);
});

const elementCount = () => session.execute<number>(`return document.getElementsByTagName("*").length;`);

const listSelector = (label: string) => `ul[aria-label=${JSON.stringify(label)}]`;

/** Scrolls the list's own box to its end, and waits until the row whose text starts with `rowStart` is drawn. */
function scrollBoxToEnd(label: string, rowStart: string): Promise<boolean> {
  return session.waitFor<boolean>(
    `const list = document.querySelector(${JSON.stringify(listSelector(label))});
     if (!list) return false;
     list.parentElement.scrollTop = list.parentElement.scrollHeight;
     return [...list.children].some((row) => row.textContent.startsWith(${JSON.stringify(rowStart)}));`,
  );
}

/** Where the keyboard focus is: the label of its list and its item's place in it, or null outside a list. */
function focusedItem(): Promise<{ list: string; position: number; checked: boolean | null; name: string } | null> {
  return session.execute(
    `const focused = document.activeElement;
     const item = focused && focused.closest("li[aria-posinset]");
     if (!item) return focused ? { list: "", position: 0, checked: null, name: (focused.textContent || "").trim() } : null;
     return {
       list: item.parentElement.getAttribute("aria-label"),
       position: Number(item.getAttribute("aria-posinset")),
       checked: focused.type === "checkbox" ? focused.checked : null,
       name: (focused.getAttribute("aria-label") || focused.textContent || "").trim(),
     };`,
  );
}

/**
 * Waits until the focus is on the list's item at this position (and, when `ticked` is given, until
 * its box is in that state: the display hands a key over before the page has handled it).
 */
function focusReachesItem(list: string, position: number, ticked?: boolean): Promise<{ checked: boolean | null }> {
  return session.waitFor(
    `const item = document.activeElement && document.activeElement.closest("li[aria-posinset]");
     const checked = document.activeElement ? document.activeElement.checked ?? null : null;
     return item && item.parentElement.getAttribute("aria-label") === ${JSON.stringify(list)} &&
       item.getAttribute("aria-posinset") === ${JSON.stringify(String(position))} &&
       (${JSON.stringify(ticked ?? null)} === null || checked === ${JSON.stringify(ticked ?? null)}) ? { checked } : null;`,
  );
}

describe("the organisation page of 200 teams, 2,000 members and 5,000 join requests in the desktop window", () => {
  test("draws only what is near the view; its lists scroll to their ends; a member ticked at the end is saved", async () => {
    const lastMember = organization.members.at(-1)!;
    const lastTeam = organization.teams.at(-1)!;
    expect(await elementCount()).toBeLessThan(MOST_ELEMENTS);

    await scrollBoxToEnd("Solicitudes", `@${organization.joinRequests.at(-1)!.username} `);
    await scrollBoxToEnd("Miembros", `@${lastMember.username} `);

    const picker = `Miembros disponibles para ${lastTeam.name}`;
    await session.execute("window.scrollTo(0, document.documentElement.scrollHeight);");
    await session.waitFor<boolean>(`return document.querySelector(${JSON.stringify(listSelector(picker))}) !== null;`);
    await scrollBoxToEnd(picker, `@${lastMember.username} `);
    await session.execute(
      `const row = [...document.querySelector(${JSON.stringify(listSelector(picker))}).children].find((item) => item.textContent.startsWith(arguments[0]));
       row.querySelector("input[type=checkbox]").click();`,
      [`@${lastMember.username} `],
    );
    await toastAfter(session, "Equipo actualizado", async () => {
      expect(await clickButton(session, "Guardar equipo", `Equipo ${lastTeam.name}`)).toBe(true);
    });
    expect(await teamMemberIds(inject("apiBaseUrl"), organization, lastTeam.id)).toEqual([organization.members[0]!.id, lastMember.id]);
    expect(await elementCount()).toBeLessThan(MOST_ELEMENTS);
  }, 120_000);

  test("the keyboard reaches and ticks any member of a team, and the team saves them", async () => {
    const firstTeam = organization.teams[0]!;
    const picker = `Miembros disponibles para ${firstTeam.name}`;
    const everyone = organization.members.length;
    await session.execute(`window.scrollTo(0, 0); document.querySelector('input[placeholder="Nombre del equipo"]').focus();`);

    // The team's member list is one stop of the Tab order, entered at its first member.
    await pressKeys("Tab", "Tab");
    await focusReachesItem(picker, 1);
    await pressKeys("End");
    expect(await focusReachesItem(picker, everyone)).toEqual({ checked: false });
    await pressKeys("space");
    expect(await focusReachesItem(picker, everyone, true)).toEqual({ checked: true });
    await pressKeys("Home", "Down", "space");
    expect(await focusReachesItem(picker, 2, true)).toEqual({ checked: true });
    expect(await elementCount()).toBeLessThan(MOST_ELEMENTS);

    await pressKeys("Tab");
    expect(await focusedItem()).toMatchObject({ list: "Equipos", position: 1, name: "Guardar equipo" });
    await toastAfter(session, "Equipo actualizado", () => pressKeys("Return"));
    expect(await teamMemberIds(inject("apiBaseUrl"), organization, firstTeam.id)).toEqual([
      organization.members[0]!.id,
      organization.members.at(-1)!.id,
      organization.members[1]!.id,
    ]);
  }, 120_000);
});
