// App benchmark (not a test): start to first paint, transport throughput into the page,
// and memory of the host with its WebKit processes. Runs the real app under Xvfb
// through the end-to-end harness and prints one line per figure.
//
//   TEVRA_EXE=build/tevra-terminal node bench/app/app_bench.mjs [MiB]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { startApp } from '../../tests/e2e/harness.mjs';

const MIB = Number(process.argv[2] ?? 32);

function children(pid) {
  try {
    const out = execFileSync('ps', ['-o', 'pid=', '--ppid', String(pid)], { encoding: 'utf8' }).trim();
    return out ? out.split(/\s+/).map(Number) : [];
  } catch {
    return []; // ps fails when there are none
  }
}

function descendants(pid) {
  const all = [];
  for (const child of children(pid)) all.push(child, ...descendants(child));
  return all;
}

function pssKiB(pid) {
  try {
    const text = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    return Number(/^Pss:\s+(\d+) kB/m.exec(text)?.[1] ?? 0);
  } catch {
    return 0;
  }
}

function processName(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '?';
  }
}

// Start time of a process in ms since the epoch, from /proc.
function startedAtMs(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  const ticks = Number(fields[19]);
  const hz = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
  const boot = Number(/^btime (\d+)$/m.exec(fs.readFileSync('/proc/stat', 'utf8'))[1]);
  return boot * 1000 + (ticks / hz) * 1000;
}

const app = await startApp({ name: 'bench' });
try {
  const appPid = app.pid;

  // Start to first paint: the page's first (contentful) paint on its own clock, against
  // the process's start time (10 ms resolution). Under WebDriver the view is only made
  // when the driver's session asks for it, so this is an upper bound of a normal start.
  const paint = await app.execute(`const e = performance.getEntriesByType('paint');
    const p = e.find((x) => x.name === 'first-contentful-paint') || e.find((x) => x.name === 'first-paint');
    return { origin: performance.timeOrigin, paint: p ? p.startTime : null };`);
  if (appPid && paint.paint !== null) {
    console.log(`start to first paint: ${Math.round(paint.origin + paint.paint - startedAtMs(appPid))} ms`);
  } else {
    console.log('start to first paint: not reported by the page');
  }

  const idle = descendants(appPid).concat(appPid);
  const idleTotal = idle.reduce((sum, p) => sum + pssKiB(p), 0);
  console.log(
    `memory with one page (PSS): ${(idleTotal / 1024).toFixed(1)} MiB = ` +
      idle.map((p) => `${processName(p)} ${(pssKiB(p) / 1024).toFixed(1)}`).join(' + '),
  );

  // Transport throughput: a /bin/sh session writes MIB MiB; the channel handler only
  // counts what it receives.
  const result = await app.executeAsync(
    `const [mib, done] = arguments;
    const t = window.__tevra.transport;
    (async () => {
      const { settings } = await t.invoke('settings_load');
      const profile = settings.profiles.find((p) => p.command === '/bin/sh');
      let chars = 0, messages = 0, start = 0;
      await new Promise((resolve) => {
        const channel = t.createChannel((m) => {
          if (m.type !== 'data') return resolve();
          if (!start && m.data.includes('go')) start = performance.now();
          chars += m.data.length; messages++;
        });
        t.invoke('pty_spawn', { profileId: profile.id, cwd: null, cols: 200, rows: 50, onEvent: channel })
          .then((id) => t.invoke('pty_write', { sessionId: id,
            data: 'stty -echo; echo go; head -c ' + mib * 1048576 + ' /dev/zero | tr "\\\\0" a; exit\\r' }));
      });
      done({ chars, messages, ms: performance.now() - start });
    })().catch((e) => done({ error: String(e) }));`,
    MIB,
  );
  if (result.error) throw new Error(result.error);
  const mibs = result.chars / 1048576 / (result.ms / 1000);
  console.log(
    `transport throughput: ${mibs.toFixed(1)} MiB/s (${(result.chars / 1048576).toFixed(1)} MiB in ` +
      `${result.messages} messages, ${Math.round(result.ms)} ms)`,
  );

  const busy = descendants(appPid).concat(appPid);
  console.log(`memory after the transfer (PSS): ${(busy.reduce((s, p) => s + pssKiB(p), 0) / 1024).toFixed(1)} MiB`);
} finally {
  await app.close();
  fs.rmSync(app.dirs.root, { recursive: true, force: true });
}
