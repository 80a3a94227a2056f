import WorkspaceShell from "./layout";
import WorkspacePage from "./page";

/** The workspace route as one piece of code: the page arrives with the frame that draws it. */
export default function WorkspaceRoute() {
  return (
    <WorkspaceShell>
      <WorkspacePage />
    </WorkspaceShell>
  );
}
