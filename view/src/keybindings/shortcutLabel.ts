// The display form of an action's current binding, read once (menus, built when they
// open) or subscribed (tooltips and hints that follow a changed binding), and the one
// tooltip form "label (Shortcut)".
import { useStore } from 'zustand';
import { useApp } from '../ui/AppContext';
import type { BindingsStore } from './bindingsStore';
import { formatCombo } from './combos';

function labelOf(combo: string | null | undefined): string | undefined {
  return combo ? formatCombo(combo) : undefined;
}

export function shortcutLabel(store: BindingsStore, action: string): string | undefined {
  return labelOf(store.getState().bindings.get(action));
}

export function useShortcutLabel(action: string): string | undefined {
  const { bindings } = useApp();
  return labelOf(useStore(bindings, (state) => state.bindings.get(action)));
}

export function withShortcut(label: string, shortcut: string | undefined): string {
  return shortcut ? `${label} (${shortcut})` : label;
}
