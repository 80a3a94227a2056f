import { cookieJourneys } from "./cookies.journeys";
import { editorJourneys } from "./editor.journeys";
import type { Journey } from "./journey";
import { playgroundJourneys } from "./playground.journeys";
import { savingJourneys } from "./saving.journeys";
import { sendRoadJourneys } from "./send-road.journeys";
import type { SuiteContext } from "./suite";
import { variableJourneys } from "./variables.journeys";

/** Every journey that runs on the shared suite of an engine, in the order the suites run them. */
export const allJourneys: readonly Journey<SuiteContext>[] = [
  ...editorJourneys,
  ...variableJourneys,
  ...savingJourneys,
  ...cookieJourneys,
  ...playgroundJourneys,
  ...sendRoadJourneys,
];
