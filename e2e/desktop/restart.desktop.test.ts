import { rmSync } from "node:fs";
import { inject, test } from "vitest";
import { DesktopDriver } from "../journeys/desktop-driver";
import { journeysFor } from "../journeys/journey";
import { restartJourneys } from "../journeys/restart.journeys";
import { createProgramHome, ProbedProgram } from "./probed-program";

// A restart needs the program started without automation: under WebDriver its pages' web storage
// ends with the program.
for (const journey of journeysFor(restartJourneys, "desktop")) {
  test(journey.name, async () => {
    const home = createProgramHome();
    let program = await ProbedProgram.start(home);
    try {
      await journey.run({
        driver: new DesktopDriver(program),
        apiBaseUrl: inject("apiBaseUrl"),
        restart: async () => {
          await program.quit();
          program = await ProbedProgram.start(home);
          return new DesktopDriver(program);
        },
      });
    } finally {
      await program.stop();
      rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    }
  });
}
