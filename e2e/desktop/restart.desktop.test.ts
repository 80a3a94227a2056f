import { inject, test } from "vitest";
import { DesktopDriver } from "../journeys/desktop-driver";
import { journeysFor } from "../journeys/journey";
import { restartJourneys } from "../journeys/restart.journeys";
import { createProgramHome, ProbedProgram, removeProgramHome } from "./probed-program";

// A restart needs the program started without automation: under WebDriver its pages' web storage
// ends with the program.
for (const journey of journeysFor(restartJourneys, "desktop")) {
  test(journey.name, async () => {
    const home = createProgramHome();
    const start = async () => {
      const started = await ProbedProgram.start(inject("desktopBinary"), inject("backendProxy"), home);
      await started.waitFor("return location.origin === 'app://localhost' && document.getElementById('root')?.childElementCount > 0;");
      return started;
    };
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
