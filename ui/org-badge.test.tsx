import { render, screen } from "@testing-library/react";
import { OrgBadge, type OrgBadgeVariant } from "./org-badge";

const variants: OrgBadgeVariant[] = ["sidebar", "compact", "card"];

describe("OrgBadge", () => {
  it.each([
    { ownerUsername: undefined, handle: "…" },
    { ownerUsername: "   ", handle: "…" },
    { ownerUsername: "  ana ", handle: "ana" },
  ])("shows the handle $handle for a member given $ownerUsername", ({ ownerUsername, handle }) => {
    render(<OrgBadge name="Acme" role="member" ownerUsername={ownerUsername} variant="compact" />);
    expect(screen.getByText(`de @${handle}`, { exact: false })).toBeInTheDocument();
  });

  it.each(variants)("never shows the handle of an owner (%s)", (variant) => {
    const { container } = render(<OrgBadge name="Acme" role="owner" ownerUsername="ana" variant={variant} />);
    expect(container).not.toHaveTextContent("@ana");
    expect(container).toHaveTextContent("Acme");
  });

  it.each([
    { teamsCount: 3, requestsCount: undefined, line: null },
    { teamsCount: undefined, requestsCount: 2, line: null },
    { teamsCount: 0, requestsCount: 0, line: "0 equipos · 0 requests" },
    { teamsCount: 4, requestsCount: 12, line: "4 equipos · 12 requests" },
  ])("counts line for teams $teamsCount and requests $requestsCount", ({ teamsCount, requestsCount, line }) => {
    const { container } = render(
      <OrgBadge name="Acme" role="owner" teamsCount={teamsCount} requestsCount={requestsCount} />,
    );
    if (line === null) expect(container).not.toHaveTextContent("equipos");
    else expect(container).toHaveTextContent(line);
  });

  it.each([
    { role: "owner" as const, icon: "Organización propia", badge: "Tuya" },
    { role: "member" as const, icon: "Organización compartida", badge: "Compartida" },
  ])("labels the card of a $role", ({ role, icon, badge }) => {
    render(<OrgBadge name="Acme" role={role} ownerUsername="ana" variant="card" />);
    expect(screen.getByRole("img", { name: icon })).toBeInTheDocument();
    expect(screen.getByText(badge)).toBeInTheDocument();
  });

  it("shows the member's organisation with its owner in the sidebar", () => {
    const { container } = render(<OrgBadge name="Acme" role="member" ownerUsername="ana" />);
    expect(container).toHaveTextContent("Acme · @ana");
  });
});
