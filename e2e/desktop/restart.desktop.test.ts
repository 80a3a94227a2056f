import { expect, inject, test } from "vitest";
import { createCollection, signUpWithWorkspace } from "../browser/harness/seed";
import { DesktopDriver } from "../journeys/desktop-driver";
import { journeysFor } from "../journeys/journey";
import { restartJourneys } from "../journeys/restart.journeys";
import { NEW_REQUEST, signInAndOpen, TREE } from "../journeys/steps";
import { closeWindowFromCompositor, pressKeysIn } from "./desktop-input";
import { createProgramHome, ProbedProgram, removeProgramHome } from "./probed-program";
import { descendantsNamed, isRunning } from "./program-processes";
import { inWaylandSession } from "./session-kind";

/** Starts the program without automation and waits until it has drawn its first page. */
async function startDrawn(home?: string): Promise<ProbedProgram> {
  const program = await ProbedProgram.start(inject("desktopBinary"), inject("backendProxy"), home);
  await program.waitFor("return location.origin === 'app://localhost' && document.getElementById('root')?.childElementCount > 0;");
  return program;
}

// A restart needs the program started without automation: under WebDriver its pages' web storage
// ends with the program.
/**
 * In the Wayland session a draft kept over Ctrl+Q, and the compositor's close, stand for the rest:
 * the keys and the storage are the same in both sessions.
 */
const restartsInThisSession = journeysFor(restartJourneys, "desktop").filter((journey) => !inWaylandSession || journey.name.includes("Ctrl+Q"));

for (const journey of restartsInThisSession) {
  test(journey.name, async () => {
    const home = createProgramHome();
    const start = () => startDrawn(home);
    let program = await start();
    try {
      await journey.run({
        driver: new DesktopDriver(program),
        apiBaseUrl: inject("apiBaseUrl"),
        restart: async () => {
          await program.quit();
          program = await start();
          return new DesktopDriver(program);
        },
      });
    } finally {
      await program.stop();
      await removeProgramHome(home);
    }
  });
}

/** The ways to close the window: its keys, or under Wayland the compositor's close. */
const closings = inWaylandSession
  ? [{ name: "The compositor's close", keys: "" }]
  : [
      { name: "Ctrl+Q (Salir)", keys: "ctrl+q" },
      { name: "Ctrl+W (Cerrar ventana)", keys: "ctrl+w" },
    ];

test.each(["answers", "does not answer"].flatMap((page) => closings.map((closing) => ({ ...closing, page }))))("$name closes the window and ends the program while its page process $page", async ({ keys, page }) => {
  const program = await startDrawn();
  const workspace = await signUpWithWorkspace(inject("apiBaseUrl"));
  await createCollection(workspace, { name: "Cierre" });
  const driver = new DesktopDriver(program);
  // An open draft: the page then has its own say when it is left, which a hung page never gives.
  await signInAndOpen(driver, workspace, "Cierre");
  await driver.click({ css: `${TREE} ${NEW_REQUEST}` });
  await driver.waitFor("return document.querySelector('#rb-url') !== null;");
  const [pageProcess] = descendantsNamed(program.pid, "WebKitWebProcess");
  expect(pageProcess).toBeDefined();
  if (page === "does not answer") process.kill(pageProcess!, "SIGSTOP");
  try {
    const asked = Date.now();
    if (keys) await pressKeysIn("^Quarn Hub$", keys);
    else await closeWindowFromCompositor("^Quarn Hub$");
    while (isRunning(program.pid) && Date.now() - asked < 10_000) await new Promise((resolve) => setTimeout(resolve, 100));
    expect(isRunning(program.pid)).toBe(false);
  } finally {
    if (isRunning(pageProcess!)) process.kill(pageProcess!, "SIGKILL");
    await program.stop();
  }
});
