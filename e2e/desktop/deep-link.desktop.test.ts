import { afterEach, expect, inject, test } from "vitest";
import { callApi } from "../browser/harness/api-client";
import { outboxLink, SIGN_UP_PASSWORD, signUpThroughApi } from "../browser/harness/session";
import { startProgram, stopProgram } from "./program";
import type { WebDriverSession } from "./webdriver-client";

// Pages under WebDriver keep their storage only for the life of the program, so every start here is
// a start without a stored session.
let session: WebDriverSession | undefined;

afterEach(async () => {
  await stopProgram(session);
  session = undefined;
});

/** Waits until the page is at this path and query and shows the text. */
function waitForPage(program: WebDriverSession, pathAndQuery: string, text: string): Promise<string> {
  return program.waitFor<string>(
    `return location.pathname + location.search === ${JSON.stringify(pathAndQuery)} &&
       document.body.innerText.includes(${JSON.stringify(text)}) ? location.href : "";`,
  );
}

test("a confirmation link that starts the program leads to the confirmation page, through the sign-in it needs", async () => {
  const user = await signUpThroughApi(inject("apiBaseUrl"), { confirm: false });
  session = await startProgram([await outboxLink(inject("apiBaseUrl"), user.user.email, "verify-email")]);

  // The confirmation page needs a session; without one its guard sends the visitor to sign in first.
  await waitForPage(session, "/login?next=%2Fverify-email", "Iniciar sesión");
  await session.execute(
    `const form = document.querySelector("form");
     form.elements.namedItem("email").value = arguments[0];
     form.elements.namedItem("password").value = arguments[1];
     form.requestSubmit();`,
    [user.user.email, SIGN_UP_PASSWORD],
  );
  expect(await waitForPage(session, "/verify-email", "Verificación de identidad")).toBe("app://localhost/verify-email");
});

test("an invitation link that starts the program opens the invitation with its organisation", async () => {
  const apiBaseUrl = inject("apiBaseUrl");
  const owner = await signUpThroughApi(apiBaseUrl);
  const created = (await callApi(apiBaseUrl, "POST", "/organizations", { token: owner.token, body: { name: "Acme escritorio" } })) as {
    organization: { id: string };
  };
  await callApi(apiBaseUrl, "POST", `/organizations/${created.organization.id}/invite`, { token: owner.token });
  const link = await outboxLink(apiBaseUrl, owner.user.email, "invite");

  session = await startProgram([link]);

  const token = new URL(link).searchParams.get("token") ?? "";
  await waitForPage(session, `/invite?token=${encodeURIComponent(token)}`, "Acme escritorio");
});
