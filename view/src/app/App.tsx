// Root view.
export function App() {
  return <div className="app" />;
}
