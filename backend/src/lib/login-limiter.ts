import type { Clock } from "./clock.js";

export interface LoginLimits {
  maxFailures: number;
  windowMs: number;
  /** Password checks of one account, or from one address, that may run at the same time. */
  maxConcurrentChecks: number;
}

export const loginLimits: LoginLimits = { maxFailures: 10, windowMs: 15 * 60_000, maxConcurrentChecks: 4 };

const minimumPruneSize = 1024;

/** The check's value, or null when it failed (a wrong password or an unknown account). */
export type LoginOutcome<T> = { value: T | null } | { retryAfterMs: number };

/** One count per account, whatever the case of its address, and one per client address. */
const keysFor = (email: string, address: string) => [`account:${email.toLowerCase()}`, `address:${address}`] as const;

interface Waiter {
  keys: readonly string[];
  admit(): void;
  refuse(retryAfterMs: number): void;
}

/**
 * Counts failed logins per account and per client address over a sliding window. A check still
 * running may yet fail, so it holds a place under the limit until it ends: parallel guesses cannot
 * all pass while their passwords are being hashed. A check that would go past the limit only if
 * every running one failed waits for them instead of being refused, and so does one over the
 * bound of concurrent checks; a successful login is never counted.
 */
export class LoginLimiter {
  private readonly failures = new Map<string, number[]>();
  private readonly running = new Map<string, number>();
  private readonly waiting = new Map<string, Waiter[]>();
  private pruneAtSize = minimumPruneSize;

  constructor(
    private readonly clock: Clock,
    private readonly limits: LoginLimits = loginLimits,
  ) {}

  /**
   * Runs the check once both keys have room for it, or gives the milliseconds to wait when either
   * is at its limit of failures. A thrown check counts as no attempt.
   */
  async attempt<T>(email: string, address: string, check: () => Promise<T | null>): Promise<LoginOutcome<T>> {
    const keys = keysFor(email, address);
    const refusal = await this.place(keys);
    if (refusal !== null) return { retryAfterMs: refusal };
    let value: T | null = null;
    let failed = false;
    try {
      value = await check();
      failed = value === null;
      return { value };
    } finally {
      this.release(keys, failed ? "failed" : value === null ? "abandoned" : "succeeded");
    }
  }

  /** Resolves with null once the attempt holds a place, or with the wait when it is refused. */
  private place(keys: readonly string[]): Promise<number | null> {
    return new Promise((resolve) => {
      const waiter: Waiter = { keys, admit: () => resolve(null), refuse: resolve };
      if (!this.settle(waiter)) for (const key of keys) this.waiting.set(key, [...(this.waiting.get(key) ?? []), waiter]);
    });
  }

  /** Admits or refuses the waiter when its keys allow either; false while it must wait. */
  private settle(waiter: Waiter): boolean {
    const now = this.clock();
    const retryAfterMs = Math.max(...waiter.keys.map((key) => this.waitFor(key, now)));
    if (retryAfterMs > 0) {
      waiter.refuse(retryAfterMs);
      return true;
    }
    if (!waiter.keys.every((key) => this.hasRoom(key, now))) return false;
    for (const key of waiter.keys) this.running.set(key, (this.running.get(key) ?? 0) + 1);
    waiter.admit();
    return true;
  }

  private release(keys: readonly string[], outcome: "succeeded" | "failed" | "abandoned"): void {
    const now = this.clock();
    for (const key of keys) {
      const left = (this.running.get(key) ?? 1) - 1;
      if (left > 0) this.running.set(key, left);
      else this.running.delete(key);
    }
    if (outcome === "failed") for (const key of keys) this.record(key, now);
    // The address keeps its failures: one account of one's own must not clear the guesses at others.
    if (outcome === "succeeded") this.failures.delete(keys[0]!);
    for (const key of keys) this.wakeWaitersOf(key);
  }

  private wakeWaitersOf(key: string): void {
    for (const waiter of this.waiting.get(key) ?? []) {
      if (!this.settle(waiter)) continue;
      for (const each of waiter.keys) {
        const rest = (this.waiting.get(each) ?? []).filter((other) => other !== waiter);
        if (rest.length > 0) this.waiting.set(each, rest);
        else this.waiting.delete(each);
      }
    }
  }

  private hasRoom(key: string, now: number): boolean {
    const running = this.running.get(key) ?? 0;
    return running < this.limits.maxConcurrentChecks && this.recent(key, now).length + running < this.limits.maxFailures;
  }

  private recent(key: string, now: number): number[] {
    const times = (this.failures.get(key) ?? []).filter((time) => time > now - this.limits.windowMs);
    if (times.length === 0) this.failures.delete(key);
    else this.failures.set(key, times);
    return times;
  }

  private waitFor(key: string, now: number): number {
    const times = this.recent(key, now);
    if (times.length < this.limits.maxFailures) return 0;
    return times[times.length - this.limits.maxFailures]! + this.limits.windowMs - now;
  }

  private record(key: string, now: number): void {
    const times = this.recent(key, now);
    times.push(now);
    this.failures.set(key, times.slice(-this.limits.maxFailures));
    if (this.failures.size >= this.pruneAtSize) this.prune(now);
  }

  /** Drops keys with no failure left in the window, so a flood of addresses cannot grow the map for good. */
  private prune(now: number): void {
    for (const key of [...this.failures.keys()]) this.recent(key, now);
    this.pruneAtSize = Math.max(minimumPruneSize, this.failures.size * 2);
  }
}
