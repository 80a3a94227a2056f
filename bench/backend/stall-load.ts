// The load of the stall benchmark, in a process of its own so that sending it never delays the
// measured /ping calls: `attackers` clients, none of them signed in, each sending 16 MiB of JSON
// made of about 5.6 million empty arrays again as soon as its last one is answered or refused.
// Posts "sending" once the first bodies are on their way; on "stop" it posts the outcomes.
export interface LoadSettings {
  baseUrl: string;
  attackers: number;
  targets: readonly string[];
  timeoutMs: number;
}

export const emptyArrays = Math.floor((16 * 1024 * 1024 - 2) / 3);

export type Outcomes = [string, number][];

async function run({ baseUrl, attackers, targets, timeoutMs }: LoadSettings): Promise<void> {
  const body = Buffer.from(`[${"[],".repeat(emptyArrays - 1)}[]]`);
  let running = true;
  const answered = new Map<string, number>();
  const count = (outcome: string) => answered.set(outcome, (answered.get(outcome) ?? 0) + 1);
  process.once("message", () => (running = false));
  const attacker = async (index: number) => {
    for (let round = 0; running; round += 1) {
      const target = targets[(index + round) % targets.length]!;
      try {
        const response = await fetch(`${baseUrl}${target}`, {
          method: "POST",
          headers: { "content-type": "application/json" },
          body,
          signal: AbortSignal.timeout(timeoutMs),
        });
        await response.arrayBuffer();
        count(`${target} ${response.status}`);
      } catch {
        // The server may close the connection as soon as it has refused the body.
        count(`${target} closed`);
      }
    }
  };
  const all = Promise.all(Array.from({ length: attackers }, (_unused, index) => attacker(index)));
  process.send!("sending");
  await all;
  process.send!([...answered] satisfies Outcomes);
}

if (process.send && process.argv[2]) void run(JSON.parse(process.argv[2]) as LoadSettings);
