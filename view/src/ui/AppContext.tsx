// Hands the composed app down to the components. The composition root, on the floor above
// every feature, fills in what it composes (app/composeApp.ts) by merging it into
// AppServices: this floor names no floor above it.
import { createContext, useContext } from 'react';

/** The stores and services the composition root builds; its members come from app/composeApp.ts. */
export interface AppServices {}

export const AppContext = createContext<AppServices | null>(null);

export function useApp(): AppServices {
  const app = useContext(AppContext);
  if (!app) throw new Error('the app is not composed: render inside <App app={…}>');
  return app;
}
