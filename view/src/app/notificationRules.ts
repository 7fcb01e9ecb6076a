// When a terminal's signal becomes a desktop notification. A program asks for one (OSC 9
// and 777); a command notifies when it ran longer than the threshold, timed from the
// start of its output (OSC 133 C) to its end (D): the command-line mark (B) comes before
// the user types, so it would count the typing. Then three gates, in order: notifications
// are on; the user is not looking at the terminal (on screen in a focused window); and
// the terminal sent none in the last NOTIFY_INTERVAL_MS (at most one per terminal in any
// such window: a burst of requests gives one notification, the rest are dropped). No
// input or output here: the clock and the screen are handed in.
import type { TerminalSignal } from '../terminal/shellSignals';

/** The least time between two notifications of one terminal. */
export const NOTIFY_INTERVAL_MS = 5_000;

export interface NotifyChoices {
  enabled: boolean;
  /** A command that ran longer than this notifies when it ends. */
  commandSeconds: number;
}

/** Why a terminal notifies. */
export type NotifyReason =
  | { kind: 'program'; title: string | null; body: string }
  /** status null where the shell gave none; seconds rounded down. */
  | { kind: 'command'; status: number | null; seconds: number };

export interface NotifyRulesDeps {
  choices(): NotifyChoices;
  /** True while the user looks at the terminal: on screen, and the window has the focus. */
  looking(tabId: string): boolean;
  /** Milliseconds on any steady clock. */
  now(): number;
}

export function createNotifyRules({ choices, looking, now }: NotifyRulesDeps) {
  const outputSince = new Map<string, number>();
  const lastSent = new Map<string, number>();

  const reasonOf = (tabId: string, signal: TerminalSignal): NotifyReason | null => {
    if (signal.type === 'notify') return { kind: 'program', title: signal.title, body: signal.body };
    if (signal.type !== 'mark') return null;
    const { mark } = signal;
    if (mark.kind === 'output') {
      outputSince.set(tabId, now());
      return null;
    }
    if (mark.kind !== 'end') return null;
    const since = outputSince.get(tabId);
    outputSince.delete(tabId);
    if (since === undefined) return null;
    const elapsed = now() - since;
    if (elapsed <= choices().commandSeconds * 1000) return null;
    return { kind: 'command', status: mark.status, seconds: Math.floor(elapsed / 1000) };
  };

  return {
    /** The notification a signal calls for, or null; a notification given counts for the rate limit. */
    consider(tabId: string, signal: TerminalSignal): NotifyReason | null {
      const reason = reasonOf(tabId, signal);
      if (!reason || !choices().enabled || looking(tabId)) return null;
      const at = now();
      const last = lastSent.get(tabId);
      if (last !== undefined && at - last < NOTIFY_INTERVAL_MS) return null;
      lastSent.set(tabId, at);
      return reason;
    },
    /** Forgets the terminals that are gone. */
    keepOnly(ids: readonly string[]): void {
      const alive = new Set(ids);
      for (const map of [outputSince, lastSent]) {
        for (const id of [...map.keys()]) if (!alive.has(id)) map.delete(id);
      }
    },
  };
}

export type NotifyRules = ReturnType<typeof createNotifyRules>;
