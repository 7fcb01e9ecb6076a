// The floor order of both source trees (scripts/floors.mjs): the real trees keep it, and the
// check fails, naming the file and the import, on a planted upward or sideways import in a
// small tree written to a temporary folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { checkHost, checkView } from '../../scripts/floors.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SCRIPT = path.join(ROOT, 'scripts', 'floors.mjs');

/** Writes { 'relative/path': text } under a fresh temporary root and returns the root. */
function tree(t, files) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'tevra-floors-'));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  for (const [file, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(root, file)), { recursive: true });
    fs.writeFileSync(path.join(root, file), text);
  }
  return root;
}

// A tree that keeps the order: each import goes down, or stays in its folder.
const KEPT = {
  'view/src/main.tsx': "import { App } from './app/App';\nimport './styles.css';\n",
  'view/src/styles.css': '',
  'view/src/app/App.tsx': "import { Area } from '../chrome/Area';\nimport { Dialog } from '../settings/Dialog';\n",
  'view/src/chrome/Area.tsx': "import { Pane } from '../terminal/Pane';\nimport './area.css';\n",
  'view/src/chrome/area.css': '',
  'view/src/settings/Dialog.tsx': "import { readAll } from '../document/read';\nimport { Field } from './fields/Field';\n",
  'view/src/settings/fields/Field.tsx': "import type { Doc } from '../../bridge/types';\n",
  'view/src/terminal/Pane.tsx': "import { useApp } from '../ui/AppContext';\nimport { Terminal } from '@xterm/xterm';\n",
  'view/src/ui/AppContext.tsx': "import { createContext } from 'react';\n",
  'view/src/document/read.ts': "import type { Doc } from '../bridge/types';\n",
  'view/src/bridge/types.ts': 'export type Doc = unknown;\n',
  'src/main.cpp': '#include "window/window.h"\n#include "app/host.h"\n',
  'src/window/window.h': '#include "app/host.h"\n#include "support/result.h"\n#include "page_assets.h"\n',
  'src/app/host.h': '#include "pty/session.h"\n#include <string>\n#include "host_commands.h"\n',
  'src/pty/session.h': '#include "support/result.h"\n',
  'src/support/result.h': '',
};

test('the real view and host trees keep their floor order', () => {
  assert.deepEqual(checkView(ROOT), []);
  assert.deepEqual(checkHost(ROOT), []);
});

test('a tree whose imports all go down passes', (t) => {
  const root = tree(t, KEPT);
  assert.deepEqual(checkView(root), []);
  assert.deepEqual(checkHost(root), []);
});

test('each planted import that breaks the order is reported with its file, line and import', async (t) => {
  const cases = [
    {
      name: 'a view folder importing one above it',
      file: 'view/src/terminal/Pane.tsx',
      text: "import { useApp } from '../ui/AppContext';\nimport { CellHeader } from '../chrome/CellHeader';\n",
      report: "view/src/terminal/Pane.tsx:2: imports '../chrome/CellHeader': chrome stands above terminal",
    },
    {
      name: 'a type-only import counts as well',
      file: 'view/src/document/read.ts',
      text: "import type { SettingsChange } from '../stores/settings';\n",
      report: "view/src/document/read.ts:1: imports '../stores/settings': stores stands above document",
    },
    {
      name: 'a folder importing another on its own floor',
      file: 'view/src/settings/Dialog.tsx',
      text: "import { TabBar } from '../chrome/TabBar';\n",
      report: "view/src/settings/Dialog.tsx:1: imports '../chrome/TabBar': chrome stands on the floor of settings",
    },
    {
      name: 'a nested file reaching up two levels',
      file: 'view/src/settings/fields/Field.tsx',
      text: "import { App } from '../../app/App';\n",
      report: "view/src/settings/fields/Field.tsx:1: imports '../../app/App': app stands above settings",
    },
    {
      name: 'a folder that has no floor',
      file: 'view/src/ui/AppContext.tsx',
      text: "import { x } from '../widgets/x';\n",
      report: "view/src/ui/AppContext.tsx:1: imports '../widgets/x': widgets has no floor",
    },
    {
      name: 'a feature importing the entry point',
      file: 'view/src/chrome/Area.tsx',
      text: "import '../styles.css';\n",
      report: "view/src/chrome/Area.tsx:1: imports '../styles.css': the files of view/src itself stand above every floor",
    },
    {
      name: 'a host library including one above it',
      file: 'src/pty/session.h',
      text: '#include "support/result.h"\n#include "app/host.h"\n',
      report: 'src/pty/session.h:2: includes "app/host.h": app stands above pty',
    },
  ];
  for (const { name, file, text, report } of cases) {
    await t.test(name, (t) => {
      const root = tree(t, { ...KEPT, [file]: text });
      const problems = file.startsWith('view/') ? checkView(root) : checkHost(root);
      assert.deepEqual(problems, [report]);
    });
  }
});

test('the command fails and prints the breach; it passes on a tree that keeps the order', (t) => {
  const broken = tree(t, { ...KEPT, 'view/src/ui/AppContext.tsx': "import type { App } from '../app/App';\n" });
  const failing = spawnSync(process.execPath, [SCRIPT, broken], { encoding: 'utf8' });
  assert.equal(failing.status, 1);
  assert.match(failing.stderr, /view\/src\/ui\/AppContext\.tsx:1: imports '\.\.\/app\/App': app stands above ui/);

  const kept = spawnSync(process.execPath, [SCRIPT, tree(t, KEPT)], { encoding: 'utf8' });
  assert.equal(kept.status, 0, kept.stderr);
});
