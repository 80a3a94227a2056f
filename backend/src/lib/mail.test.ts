import { describe, expect, it } from "vitest";
import { inviteLink, outboxLine, verifyEmailLink } from "./mail.js";

describe("the printed outbox line", () => {
  it.each([
    ["verify-email", verifyEmailLink("a+b/c"), "quarnhub://verify-email?token=a%2Bb%2Fc", "/verify-email?token=a%2Bb%2Fc"],
    ["invite", inviteLink("tok"), "quarnhub://invite?token=tok", "/invite?token=tok"],
  ] as const)("a %s mail shows the deep link and the same page's path and query for a browser", (kind, link, deepLink, pagePath) => {
    expect(outboxLine("ana@example.test", kind, link)).toBe(`[outbox] ${kind} for ana@example.test: ${deepLink} (en un navegador: ${pagePath})\n`);
  });
});
