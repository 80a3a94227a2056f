import { describe, expect, it } from "vitest";
import { DISK_RESERVE_BYTES, HeldWrites, diskBytesOfWrite, type DiskSpacePhase } from "./held-writes";
import type { StorageWriteOutcome } from "./text-storage";

const MiB = 1024 * 1024;

/** A storage area that records what reached it, refusing texts that start with "refuse". */
function recordingGate() {
  const disk = new Map<string, string>();
  const made: string[] = [];
  const phases: DiskSpacePhase[] = [];
  const gate = new HeldWrites(
    {
      write(key, text): StorageWriteOutcome {
        made.push(`write ${key}`);
        if (text.startsWith("refuse")) return "refused";
        disk.set(key, text);
        return "written";
      },
      remove(key) {
        made.push(`remove ${key}`);
        disk.delete(key);
      },
    },
    (phase) => phases.push(phase),
  );
  return { gate, disk, made, phases };
}

describe("HeldWrites", () => {
  it.each([
    { freeBytes: null, chars: 3 * MiB, outcome: "written" },
    { freeBytes: 10 * 1024 * MiB, chars: 3 * MiB, outcome: "written" },
    { freeBytes: DISK_RESERVE_BYTES + 400, chars: 100, outcome: "written" },
    { freeBytes: DISK_RESERVE_BYTES + 399, chars: 100, outcome: "held" },
    { freeBytes: DISK_RESERVE_BYTES - 1, chars: 1, outcome: "held" },
    { freeBytes: 0, chars: 1, outcome: "held" },
    // A write of a few MB is not tried with less free than it may take.
    { freeBytes: 12 * MiB, chars: 3 * MiB, outcome: "held" },
    { freeBytes: 13 * MiB, chars: 3 * MiB, outcome: "written" },
  ])("with $freeBytes bytes free a write of $chars characters is $outcome", ({ freeBytes, chars, outcome }) => {
    const { gate, disk } = recordingGate();
    if (freeBytes !== null) gate.setFreeBytes(freeBytes);
    const text = "x".repeat(chars);
    expect(gate.write("k", text)).toBe(outcome);
    expect(disk.has("k")).toBe(outcome === "written");
    expect(gate.read("k")).toBe(outcome === "held" ? text : undefined);
  });

  it("keeps the newest text of each key while the disk is full and writes them in order once it has room", () => {
    const { gate, disk, made, phases } = recordingGate();
    gate.setFreeBytes(100 * MiB);
    gate.write("drafts", "first");
    gate.write("nav", "open");
    gate.setFreeBytes(0);
    expect(gate.write("drafts", "second")).toBe("held");
    expect(gate.write("auth", "token")).toBe("held");
    expect(gate.write("drafts", "third")).toBe("held");
    gate.remove("nav");
    expect([gate.read("drafts"), gate.read("auth"), gate.read("nav")]).toEqual(["third", "token", null]);
    expect(Object.fromEntries(disk)).toEqual({ drafts: "first", nav: "open" });

    gate.setFreeBytes(DISK_RESERVE_BYTES / 2);
    expect(made).toEqual(["write drafts", "write nav"]);
    gate.setFreeBytes(100 * MiB);
    expect(made.slice(2)).toEqual(["write drafts", "write auth", "remove nav"]);
    expect(Object.fromEntries(disk)).toEqual({ drafts: "third", auth: "token" });
    expect([gate.read("drafts"), gate.read("auth"), gate.read("nav")]).toEqual([undefined, undefined, undefined]);
    expect(phases).toEqual(["holding", "written-again"]);
  });

  it("does not say the kept changes were written when the engine refuses one of them once space is back", () => {
    const { gate, disk, phases } = recordingGate();
    gate.setFreeBytes(0);
    gate.write("drafts", "fits");
    gate.write("large", "refuse: over the quota");
    gate.setFreeBytes(100 * MiB);
    expect(Object.fromEntries(disk)).toEqual({ drafts: "fits" });
    expect(phases).toEqual(["holding", "writing"]);
    // The next time the disk fills and empties, with every kept write made, it is said again.
    gate.setFreeBytes(0);
    gate.write("drafts", "again");
    gate.setFreeBytes(100 * MiB);
    expect(phases).toEqual(["holding", "writing", "holding", "written-again"]);
  });

  it("writes at once what fits of the held texts and keeps the rest for a larger figure", () => {
    const { gate, disk, phases } = recordingGate();
    gate.setFreeBytes(0);
    const large = "y".repeat(2 * MiB);
    gate.write("large", large);
    gate.write("small", "s");
    gate.setFreeBytes(DISK_RESERVE_BYTES + MiB);
    expect([...disk.keys()]).toEqual(["small"]);
    expect(gate.read("large")).toBe(large);
    expect(phases).toEqual(["holding"]);
    gate.setFreeBytes(DISK_RESERVE_BYTES + diskBytesOfWrite(large));
    expect([...disk.keys()]).toEqual(["small", "large"]);
    expect(phases).toEqual(["holding", "written-again"]);
  });

  it("a write that fits replaces what was held of its key, and a refusal is reported as such", () => {
    const { gate, disk } = recordingGate();
    gate.setFreeBytes(0);
    gate.write("k", "held text");
    gate.setFreeBytes(50 * MiB);
    expect(gate.write("k", "refuse this")).toBe("refused");
    expect(gate.read("k")).toBeUndefined();
    expect(disk.get("k")).toBe("held text");
  });

  it("counts a full disk as holding before anything is written, and again when it fills once more", () => {
    const { gate, phases } = recordingGate();
    gate.setFreeBytes(100 * MiB);
    expect(phases).toEqual([]);
    gate.setFreeBytes(1000);
    gate.setFreeBytes(100 * MiB);
    gate.setFreeBytes(0);
    expect(phases).toEqual(["holding", "written-again", "holding"]);
  });
});
