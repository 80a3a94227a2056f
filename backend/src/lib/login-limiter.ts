import type { Clock } from "./clock.js";

export interface LoginLimits {
  maxFailures: number;
  windowMs: number;
}

export const loginLimits: LoginLimits = { maxFailures: 10, windowMs: 15 * 60_000 };

const minimumPruneSize = 1024;

export interface LoginAttempt {
  /** The login went through: the account's failures are forgotten and this attempt no longer counts. */
  succeeded(): void;
}

/** One count per account, whatever the case of its address, and one per client address. */
const keysFor = (email: string, address: string) => ({ account: `account:${email.toLowerCase()}`, address: `address:${address}` });

/**
 * Counts failed logins per account and per client address over a sliding window. An attempt counts
 * as a failure from the moment it starts, so that parallel attempts cannot all pass the check
 * while their passwords are still being hashed.
 */
export class LoginLimiter {
  private readonly failures = new Map<string, number[]>();
  private pruneAtSize = minimumPruneSize;

  constructor(
    private readonly clock: Clock,
    private readonly limits: LoginLimits = loginLimits,
  ) {}

  /** Starts an attempt, or gives the milliseconds to wait when either key is at its limit. */
  begin(email: string, address: string): LoginAttempt | { retryAfterMs: number } {
    const now = this.clock();
    const keys = keysFor(email, address);
    const retryAfterMs = Math.max(this.waitFor(keys.account, now), this.waitFor(keys.address, now));
    if (retryAfterMs > 0) return { retryAfterMs };
    this.record(keys.account, now);
    this.record(keys.address, now);
    return {
      succeeded: () => {
        this.failures.delete(keys.account);
        this.forget(keys.address, now);
      },
    };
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

  private forget(key: string, time: number): void {
    const times = this.failures.get(key);
    const index = times?.indexOf(time) ?? -1;
    if (times && index >= 0) times.splice(index, 1);
  }

  /** Drops keys with no failure left in the window, so a flood of addresses cannot grow the map for good. */
  private prune(now: number): void {
    for (const key of [...this.failures.keys()]) this.recent(key, now);
    this.pruneAtSize = Math.max(minimumPruneSize, this.failures.size * 2);
  }
}
