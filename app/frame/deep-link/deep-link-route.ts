/** The path a link stands for; "quarnhub://verify-email" names its page in the host. */
export function deepLinkPath(url: URL): string {
  let path = url.pathname;
  if ((path === "" || path === "/") && url.hostname !== "") path = `/${url.hostname}`;
  if (path.length > 1 && path.endsWith("/")) path = path.slice(0, -1);
  return path === "" ? "/" : path;
}

function withToken(route: string, token: string): string {
  return token ? `${route}?token=${encodeURIComponent(token)}` : route;
}

/** The route that a deep link leads to, or null for a link that the pages do not handle. */
export function deepLinkRoute(text: string): string | null {
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  const token = url.searchParams.get("token") ?? "";
  switch (deepLinkPath(url)) {
    case "/verify-email":
    case "/verify":
      return withToken("/verify-email", token);
    case "/organizations": {
      const org = url.searchParams.get("org") ?? "";
      return token && !org ? withToken("/invite", token) : `/organizations${url.search}`;
    }
    case "/invite":
    case "/verify-invite":
      return `/invite${url.search}`;
    default:
      return null;
  }
}
