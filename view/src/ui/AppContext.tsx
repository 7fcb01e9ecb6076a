// Hands the composed app (composeApp.ts) down to the components.
import { createContext, useContext } from 'react';
import type { AppServices } from '../app/composeApp';

export const AppContext = createContext<AppServices | null>(null);

export function useApp(): AppServices {
  const app = useContext(AppContext);
  if (!app) throw new Error('the app is not composed: render inside <App app={…}>');
  return app;
}
