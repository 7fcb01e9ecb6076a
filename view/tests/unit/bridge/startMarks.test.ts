// The page's start marks: each set once whatever the later calls, and the one report to
// the host log after the frame that follows the first output, naming every mark.
import { describe, expect, it, vi } from 'vitest';
import { markOnce, reportStartWhenDrawn, startReportText } from '../../../src/bridge/startMarks';

describe('start marks', () => {
  it('reports once, after the first output, every mark since the page started', async () => {
    const log = vi.fn(() => Promise.resolve(null));
    const drawn = vi.fn();
    reportStartWhenDrawn(log, drawn);
    markOnce('script');
    markOnce('first-terminal');
    markOnce('first-terminal');
    expect(log).not.toHaveBeenCalled();
    markOnce('first-output');
    markOnce('first-output');
    await vi.waitFor(() => expect(drawn).toHaveBeenCalledOnce());
    expect(log).toHaveBeenCalledOnce();
    const [level, text] = log.mock.calls[0] as unknown as [number, string];
    expect(level).toBe(3);
    expect(text).toMatch(/^\[ui\] início da página: página recebida (\d+ ms|—), script \d+ ms, mounted —, answers —, first-terminal \d+ ms, first-output \d+ ms, first-frame \d+ ms \(/);
    expect(performance.getEntriesByName('tevra:first-terminal', 'mark')).toHaveLength(1);
    expect(performance.getEntriesByName('tevra:first-output', 'mark')).toHaveLength(1);
  });

  it('names a mark that was never set and gives the wall time of the page start', () => {
    const at = (name: string) => (name === 'tevra:script' ? 41.6 : null);
    expect(startReportText(at, { responseEnd: 12.2 }, 1700000000000.25)).toBe(
      '[ui] início da página: página recebida 12 ms, script 42 ms, mounted —, answers —, first-terminal —, first-output —, first-frame — (desde o início da página, 1700000000000.3 ms da época)',
    );
  });
});
