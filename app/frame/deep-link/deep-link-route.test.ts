import { deepLinkRoute } from "./deep-link-route";

describe("deepLinkRoute", () => {
  it.each([
    ["quarnhub://verify-email?token=abc", "/verify-email?token=abc"],
    ["quarnhub://verify-email", "/verify-email"],
    ["quarnhub://any-host/verify-email?token=abc", "/verify-email?token=abc"],
    ["quarnhub://app/verify?token=a%2Fb", "/verify-email?token=a%2Fb"],
    ["quarnhub://verify-email/?token=", "/verify-email"],
    ["quarnhub://app/verify-email/?token=x", "/verify-email?token=x"],
    ["quarnhub://app/verify-email?token=a+b", "/verify-email?token=a%20b"],
    ["quarnhub://organizations?token=t1", "/invite?token=t1"],
    ["quarnhub://organizations?token=t1&org=", "/invite?token=t1"],
    ["quarnhub://organizations?token=t1&org=o2", "/organizations?token=t1&org=o2"],
    ["quarnhub://organizations?org=o2", "/organizations?org=o2"],
    ["quarnhub://organizations", "/organizations"],
    ["quarnhub://invite?token=t1&x=%20y", "/invite?token=t1&x=%20y"],
    ["quarnhub://app/verify-invite?token=t1", "/invite?token=t1"],
    ["https://example.test/invite", "/invite"],
  ])("%s leads to %s", (link, route) => {
    expect(deepLinkRoute(link)).toBe(route);
  });

  it.each([
    "not a url",
    "",
    "quarnhub://workspace",
    "quarnhub://app/Verify-Email",
    "quarnhub://app/verify-email//",
    "quarnhub://app/",
    "quarnhub:verify-email",
  ])("ignores %j", (link) => {
    expect(deepLinkRoute(link)).toBeNull();
  });
});
