// Whether profiles' executables exist, asked of the host's commands_exist: for the
// whole list (every time the ids or commands change) and for the form's executable
// field (a while after its last change). A late answer, one that comes after a newer
// check started or after the asker has gone, is dropped; a failed call changes
// nothing on screen and is logged.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { Profile } from '../../bridge/types';
import { reportUncaught } from '../../bridge/errorForwarding';

export type CommandsExist = (commands: string[]) => Promise<boolean[]>;

/** How long the form waits after the last change of the executable before it asks. */
export const FIELD_CHECK_DELAY_MS = 300;

const NONE: ReadonlySet<string> = new Set();

/** The ids of the profiles whose executable the last check did not find. */
export function useMissingExecutables(profiles: readonly Profile[], commandsExist: CommandsExist): ReadonlySet<string> {
  const [missing, setMissing] = useState(NONE);
  // Only ids and commands matter: renaming or hiding a profile asks nothing new.
  const key = JSON.stringify(profiles.map((p) => [p.id, p.command]));
  useEffect(() => {
    const pairs = JSON.parse(key) as Array<[string, string]>;
    let current = true;
    commandsExist(pairs.map(([, command]) => command)).then(
      (found) => {
        if (current) setMissing(new Set(pairs.filter((_, i) => found[i] === false).map(([id]) => id)));
      },
      (error: unknown) => reportUncaught(error),
    );
    return () => {
      current = false;
    };
  }, [key, commandsExist]);
  return missing;
}

/**
 * The form's own check: changed(text) after every edit of the executable field starts a
 * new wait (cancelling the one before); found stays true until an answer says otherwise.
 */
export function useExecutableCheck(commandsExist: CommandsExist): { found: boolean; changed(text: string): void } {
  const [found, setFound] = useState(true);
  const cancelPending = useRef<(() => void) | null>(null);
  useEffect(() => () => cancelPending.current?.(), []);

  const changed = useCallback(
    (text: string) => {
      cancelPending.current?.();
      cancelPending.current = null;
      const command = text.trim();
      if (command === '') return;
      let live = true;
      const timer = setTimeout(() => {
        commandsExist([command]).then(
          ([exists]) => {
            if (live) setFound(exists !== false);
          },
          (error: unknown) => reportUncaught(error),
        );
      }, FIELD_CHECK_DELAY_MS);
      cancelPending.current = () => {
        live = false;
        clearTimeout(timer);
      };
    },
    [commandsExist],
  );
  return { found, changed };
}
