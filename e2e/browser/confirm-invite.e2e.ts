import type { APIRequestContext } from "@playwright/test";
import { apiBaseUrl, expect, test } from "./fixtures";
import { signUpThroughApi, storeSession, type ApiSession } from "./harness/session";

/** The token of the last link of that kind that the back end put in the recipient's outbox. */
async function outboxToken(request: APIRequestContext, recipient: string, kind: string): Promise<string> {
  const answer = await request.get(`${apiBaseUrl()}/test/outbox?recipient=${encodeURIComponent(recipient)}`);
  const { messages } = (await answer.json()) as { messages: { kind: string; link: string }[] };
  const link = messages.filter((message) => message.kind === kind).at(-1)?.link;
  const token = link ? new URL(link).searchParams.get("token") : null;
  if (!token) throw new Error(`no ${kind} link for ${recipient}`);
  return token;
}

async function postAs(request: APIRequestContext, session: ApiSession, path: string, body?: unknown): Promise<unknown> {
  const answer = await request.post(`${apiBaseUrl()}${path}`, {
    headers: { Authorization: `Bearer ${session.token}` },
    ...(body === undefined ? {} : { data: body }),
  });
  expect(answer.ok(), `POST ${path}`).toBe(true);
  return answer.json();
}

test("the link of the confirmation e-mail confirms the address and opens the workspace", async ({ page, request }) => {
  const session = await signUpThroughApi(apiBaseUrl(), { confirm: false });
  await storeSession(page, session);
  const token = await outboxToken(request, session.user.email, "verify-email");

  await page.goto(`/verify-email?token=${encodeURIComponent(token)}`);
  await expect(page.getByText("Correo verificado correctamente.")).toBeVisible();
  await expect(page).toHaveURL(/\/workspace$/);
});

test("an invitation link shows its organisation and sends the request to join", async ({ page, request }) => {
  const owner = await signUpThroughApi(apiBaseUrl());
  const created = (await postAs(request, owner, "/organizations", { name: "Acme E2E" })) as { organization: { id: string } };
  await postAs(request, owner, `/organizations/${created.organization.id}/invite`);
  const inviteToken = await outboxToken(request, owner.user.email, "invite");
  const member = await signUpThroughApi(apiBaseUrl());
  await storeSession(page, member);

  await page.goto(`/invite?token=${encodeURIComponent(inviteToken)}`);
  await expect(page.getByRole("heading", { name: "Acme E2E" })).toBeVisible();
  await expect(page.getByText(`@${String(owner.user.username)}`)).toBeVisible();
  await page.getByRole("button", { name: "Solicitar unión" }).click();
  await expect(page.getByText("Solicitud enviada. El dueño la verá al entrar en Organizaciones.")).toBeVisible();
  await expect(page.getByRole("button", { name: "Solicitud enviada" })).toBeDisabled();
});
