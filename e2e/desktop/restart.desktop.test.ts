import { expect, inject, test } from "vitest";
import { createCollection, signUpWithWorkspace } from "../browser/harness/seed";
import { rememberedSessionText } from "../browser/harness/session";
import { DesktopDriver } from "../journeys/desktop-driver";
import { journeysFor } from "../journeys/journey";
import { restartJourneys } from "../journeys/restart.journeys";
import { openInWorkspace } from "../journeys/steps";
import { pressKeysIn } from "./desktop-input";
import { createProgramHome, ProbedProgram, removeProgramHome } from "./probed-program";
import { descendantsNamed, isRunning } from "./program-processes";

/** Starts the program without automation and waits until it has drawn its first page. */
async function startDrawn(home?: string): Promise<ProbedProgram> {
  const program = await ProbedProgram.start(inject("desktopBinary"), inject("backendProxy"), home);
  await program.waitFor("return location.origin === 'app://localhost' && document.getElementById('root')?.childElementCount > 0;");
  return program;
}

// A restart needs the program started without automation: under WebDriver its pages' web storage
// ends with the program.
for (const journey of journeysFor(restartJourneys, "desktop")) {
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

test("Ctrl+Q still ends the program when its page process does not answer", async () => {
  const program = await startDrawn();
  const workspace = await signUpWithWorkspace(inject("apiBaseUrl"));
  await createCollection(workspace, { name: "Colgada" });
  const driver = new DesktopDriver(program);
  // An open draft: the page then has its own say when it is left, which a hung page never gives.
  await driver.storeAndOpen("quarnhub-auth", rememberedSessionText(workspace.session), "/workspace");
  await openInWorkspace(driver, workspace, "Colgada");
  await driver.click({ css: 'nav button[title="Crear nuevo request en esta colección"]' });
  await driver.waitFor("return document.querySelector('#rb-url') !== null;");
  const [page] = descendantsNamed(program.pid, "WebKitWebProcess");
  expect(page).toBeDefined();
  process.kill(page!, "SIGSTOP");
  try {
    const asked = Date.now();
    await pressKeysIn("^Quarn Hub$", "ctrl+q");
    while (isRunning(program.pid) && Date.now() - asked < 10_000) await new Promise((resolve) => setTimeout(resolve, 100));
    expect(isRunning(program.pid)).toBe(false);
  } finally {
    process.kill(page!, "SIGKILL");
    await program.stop();
  }
});
