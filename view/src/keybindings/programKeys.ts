// Which bindings give way to a full-screen program: a function key without a modifier
// (F2 rename, F11 full screen, any plain F key a user binds) belongs to the program while
// the terminal the key goes to shows its alternate screen, as htop, mc and vim use their
// F keys; at the shell prompt it runs its action. A combo with a modifier runs its action
// everywhere: programs rarely need them and the user chose them for the app.
import { isFunctionKey } from './combos';

/** True for a combo that the program gets instead of its action while it shows its alternate screen. */
export function yieldsToProgram(combo: string): boolean {
  return isFunctionKey(combo);
}
