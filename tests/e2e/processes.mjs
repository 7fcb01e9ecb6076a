// Processes of the app under test, read from /proc: the app's shells and the engine's
// processes are the app's children, not this process's, so none of them gives it an exit event to wait for.
import fs from 'node:fs';
import { until } from './poll.mjs';

/** Every process: pid, parent pid, command line (arguments joined with spaces). */
export function processTable() {
  const table = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      const cmdline = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0').filter(Boolean).join(' ');
      table.push({ pid: Number(entry), ppid, cmdline });
    } catch {
      // The process ended while the table was read.
    }
  }
  return table;
}

/** Every process below pid (its children, their children, …). */
export function descendants(pid) {
  const table = processTable();
  const out = [];
  const queue = [pid];
  while (queue.length > 0) {
    const parent = queue.shift();
    for (const p of table) {
      if (p.ppid === parent) {
        out.push(p);
        queue.push(p.pid);
      }
    }
  }
  return out;
}

/** Whether pid runs (a zombie has ended). */
export function alive(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2)[0] !== 'Z';
  } catch {
    return false;
  }
}

/** Waits until the process pid has ended. */
export function waitForExit(pid, limitMs = 30000) {
  if (!Number.isInteger(pid)) throw new Error(`no process to wait for: ${pid}`);
  return until(() => !alive(pid), `process ${pid} to end`, limitMs);
}

/** Whether process pid itself holds a TCP socket listening on port (IPv4 or IPv6). */
export function listensOn(pid, port) {
  let inodes;
  try {
    inodes = new Set(
      fs
        .readdirSync(`/proc/${pid}/fd`)
        .map((fd) => {
          try {
            return /^socket:\[(\d+)\]$/.exec(fs.readlinkSync(`/proc/${pid}/fd/${fd}`))?.[1];
          } catch {
            return undefined; // closed while read
          }
        })
        .filter(Boolean),
    );
  } catch {
    return false; // the process has ended
  }
  const LISTEN = '0A';
  for (const table of ['/proc/net/tcp', '/proc/net/tcp6']) {
    let lines;
    try {
      lines = fs.readFileSync(table, 'utf8').trim().split('\n').slice(1);
    } catch {
      continue; // no IPv6 on this machine
    }
    for (const line of lines) {
      const [, local, , state, , , , , , inode] = line.trim().split(/\s+/);
      if (state === LISTEN && parseInt(local.split(':').at(-1), 16) === port && inodes.has(inode)) return true;
    }
  }
  return false;
}

/** The files process pid maps into its memory (libraries, loader modules, …), each once. */
export function mappedFiles(pid) {
  const files = new Set();
  for (const line of fs.readFileSync(`/proc/${pid}/maps`, 'utf8').split('\n')) {
    // address perms offset dev inode path: the path is whatever follows the inode.
    const file = /^\S+ \S+ \S+ \S+ \d+\s+(\/.*)$/.exec(line)?.[1];
    if (file) files.add(file);
  }
  return [...files];
}
