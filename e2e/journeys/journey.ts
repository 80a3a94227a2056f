import type { Engine, JourneyDriver } from "./driver";

/** What every journey is handed: the window's driver and the back end the pages call. */
export interface JourneyContext {
  driver: JourneyDriver;
  /** The back end under test, for seeding and for reading what was stored. */
  apiBaseUrl: string;
}

/**
 * One road through the product, written once and registered by both suites. `onlyIn` names the
 * one engine it runs in, and `whyOnly` says in one line why not in the other.
 */
export interface Journey<Context extends JourneyContext = JourneyContext> {
  name: string;
  run(context: Context): Promise<void>;
  onlyIn?: Engine;
  whyOnly?: string;
}

/** The journeys of a list that run in this engine. */
export function journeysFor<Context extends JourneyContext>(journeys: readonly Journey<Context>[], engine: Engine): Journey<Context>[] {
  return journeys.filter((journey) => journey.onlyIn === undefined || journey.onlyIn === engine);
}
