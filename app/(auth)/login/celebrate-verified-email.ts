import type { Options } from "canvas-confetti";

const PARTICLE_TOTAL = 200;

const baseOptions: Options = {
  origin: { x: 0.5, y: 0.65 },
  spread: 88,
  ticks: 220,
  gravity: 0.9,
  decay: 0.94,
  scalar: 1.05,
  colors: ["#38bdf8", "#818cf8", "#c084fc", "#e0f2fe", "#a5f3fc"],
};

const openingBursts: { share: number; options: Options }[] = [
  { share: 0.25, options: { spread: 26, startVelocity: 55 } },
  { share: 0.2, options: { spread: 60 } },
  { share: 0.35, options: { spread: 100, decay: 0.91, scalar: 0.9 } },
  { share: 0.1, options: { spread: 120, startVelocity: 45, decay: 0.92, scalar: 1.2 } },
  { share: 0.1, options: { spread: 120, startVelocity: 45 } },
];

const SIDE_BURST_DELAYS_MS = [400, 620, 840];
const sideBursts: Options[] = [
  { particleCount: 40, angle: 60, spread: 55 },
  { particleCount: 40, angle: 120, spread: 55 },
];

/** Confetti over the window; the effect's code loads only when a confirmation is celebrated. */
export async function celebrateVerifiedEmail(): Promise<void> {
  const { default: confetti } = await import("canvas-confetti");
  const burst = (options: Options) => void confetti({ ...baseOptions, ...options });
  for (const { share, options } of openingBursts) {
    burst({ ...options, particleCount: Math.floor(PARTICLE_TOTAL * share) });
  }
  for (const delay of SIDE_BURST_DELAYS_MS) {
    setTimeout(() => sideBursts.forEach(burst), delay);
  }
}
