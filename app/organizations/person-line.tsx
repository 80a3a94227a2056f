import { fullName } from "./busy-label";

/** "@" and the user name, then the full name in muted colour, cut short with an ellipsis when the row is narrow. */
export function PersonLine({ username, firstName, lastName }: { username: string; firstName: string; lastName: string }) {
  return (
    <span className="truncate">
      <span className="font-medium">@{username}</span> <span className="text-muted-foreground">{fullName({ firstName, lastName })}</span>
    </span>
  );
}
