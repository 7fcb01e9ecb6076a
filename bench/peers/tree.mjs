// A terminal's whole process tree as /proc sees it: its memory (PSS, which splits shared
// pages between the processes that map them, and anonymous memory, which sharing does not
// change) and the processor time it has used.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { alive, processTable } from '../../tests/e2e/processes.mjs';
import { until } from '../../tests/e2e/poll.mjs';

const CLOCK_TICKS = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

/** The roots and every process below them, as pids. */
export function treePids(roots) {
  const table = processTable();
  const pids = new Set(roots.filter(alive));
  for (let grew = true; grew; ) {
    grew = false;
    for (const p of table) {
      if (pids.has(p.ppid) && !pids.has(p.pid)) {
        pids.add(p.pid);
        grew = true;
      }
    }
  }
  return [...pids];
}

function rollupKiB(pid, field) {
  try {
    return Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? 0);
  } catch {
    return 0; // ended while read
  }
}

const pssKiB = (pid) => rollupKiB(pid, 'Pss');

/** PSS of the trees below roots, in MB (10^6 bytes). */
export function treePssMB(roots) {
  return (treePids(roots).reduce((sum, pid) => sum + pssKiB(pid), 0) * 1024) / 1e6;
}

/** Anonymous memory (private, written; what sharing with other programs does not change) of
 * the trees below roots, in MiB. */
export function treeAnonymousMiB(roots) {
  return treePids(roots).reduce((sum, pid) => sum + rollupKiB(pid, 'Anonymous'), 0) / 1024;
}

function cpuTicks(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return Number(fields[11]) + Number(fields[12]); // utime + stime
  } catch {
    return null;
  }
}

/** Processor time the trees below roots use over ms, in % of one core. Only processes that
 * live at both ends count, so a process that starts or ends meanwhile cannot skew it. */
export async function treeCpuPercent(roots, ms) {
  const before = new Map(treePids(roots).map((pid) => [pid, cpuTicks(pid)]));
  const start = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, ms));
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  let ticks = 0;
  for (const [pid, then] of before) {
    const now = cpuTicks(pid);
    if (then !== null && now !== null) ticks += now - then;
  }
  return ((ticks / CLOCK_TICKS) / seconds) * 100;
}

/** Ends the trees below roots: SIGTERM to all, then SIGKILL to whatever is left after a
 * grace period (an interactive shell ignores SIGTERM). */
export async function endTrees(roots) {
  const pids = treePids(roots);
  for (const pid of pids) signal(pid, 'SIGTERM');
  try {
    await until(() => pids.every((pid) => !alive(pid)), 'the terminal to end', 5000);
  } catch {
    for (const pid of pids) signal(pid, 'SIGKILL');
    await until(() => pids.every((pid) => !alive(pid)), 'the terminal to end after SIGKILL', 5000);
  }
}

function signal(pid, name) {
  try {
    process.kill(pid, name);
  } catch {
    // already gone
  }
}

/** Web processes of WebKit running anywhere on the machine outside the given trees: they
 * share library pages with the app's, so the app's PSS would come out too low. */
export function otherWebKitProcesses(roots) {
  const ours = new Set(treePids(roots));
  return processTable().filter((p) => /WebKitWebProcess/.test(p.cmdline) && !ours.has(p.pid)).length;
}
