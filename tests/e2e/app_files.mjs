// The files an app under test keeps in its own folders (startApp's dirs): the settings
// document, written before the start from the one-bash-profile fixture or a saved text and
// read back as the app saved it, and the host's log.
import fs from 'node:fs';
import path from 'node:path';

/** A bash that reads no start-up files, as the one profile of most tests. */
export const BASH = { id: 'bash', name: 'Bash', command: '/bin/bash', args: ['--norc', '--noprofile'], source: 'custom' };

/** The settings document with BASH as the one and default profile: prompt sets its PS1,
 * general adds to the general section, and other sections (terminal, layout, language,
 * keybindings, …) are taken as they are. */
export function bashSettings({ prompt, general = {}, ...sections } = {}) {
  const profile = prompt === undefined ? BASH : { ...BASH, env: { PS1: prompt } };
  return { version: 1, general: { defaultProfile: 'bash', ...general }, profiles: [profile], ...sections };
}

export const settingsFile = (dirs) => path.join(dirs.config, 'TevraTerminal', 'settings.json');

/** Writes the settings the app will read from dirs: a document, or a text as it is (a
 * broken file, a file another app saved). */
export function writeSettings(dirs, document) {
  fs.mkdirSync(path.dirname(settingsFile(dirs)), { recursive: true });
  fs.writeFileSync(settingsFile(dirs), typeof document === 'string' ? document : JSON.stringify(document));
}

/** startApp's prepare that writes document (see writeSettings). */
export const prepareSettings = (document) => (dirs) => writeSettings(dirs, document);

/** The settings document the app saved in dirs, or null while there is none to read (not
 * written yet, or being replaced). */
export function savedSettings(dirs) {
  try {
    return JSON.parse(fs.readFileSync(settingsFile(dirs), 'utf8'));
  } catch {
    return null;
  }
}

/** The host's log file in dirs (complete once the app has ended). */
export const logFile = (dirs) => path.join(dirs.state, 'TevraTerminal', 'logs', 'tevra-terminal.log');

/** The session file the app keeps in its state folder. */
export const sessionFile = (dirs) => path.join(dirs.state, 'TevraTerminal', 'session.json');

/** The saved session in dirs, or null while there is none to read. */
export function savedSession(dirs) {
  try {
    return JSON.parse(fs.readFileSync(sessionFile(dirs), 'utf8'));
  } catch {
    return null;
  }
}

/** startApp's prepare that writes the settings document and the session file as given
 * (a text as it is; otherwise copied from another app's folders; none when absent). */
export const prepareSession = (document, session) => (dirs) => {
  writeSettings(dirs, document);
  if (session === undefined) return;
  fs.mkdirSync(path.dirname(sessionFile(dirs)), { recursive: true, mode: 0o700 });
  if (typeof session === 'string') fs.writeFileSync(sessionFile(dirs), session, { mode: 0o600 });
  else fs.copyFileSync(sessionFile(session), sessionFile(dirs));
};
