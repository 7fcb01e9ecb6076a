// The harness's start of an app: the inspector server's port and what happens when another
// program holds it. The app and the driver meet on that port, so a start that finds it
// taken must start again on another at once, not leave the driver waiting for a session.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import net from 'node:net';
import { test } from 'node:test';
import { EXE, inspectorPort, withApp } from './harness.mjs';
import { listensOn, processTable } from './processes.mjs';

/** A listening socket on 127.0.0.1 holding some unused port, as another program would. */
async function holdPort() {
  const server = net.createServer();
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  return server;
}

test('an inspector port below the ephemeral range, unused when picked', async () => {
  const [low] = fs.readFileSync('/proc/sys/net/ipv4/ip_local_port_range', 'utf8').trim().split(/\s+/).map(Number);
  const held = await holdPort();
  try {
    for (let i = 0; i < 50; i++) {
      const port = await inspectorPort();
      assert.ok(port >= 1024 && port < low, `port ${port} outside 1024…${low - 1}`);
      assert.notEqual(port, held.address().port);
    }
  } finally {
    held.close();
  }
});

test('an app whose inspector port is taken starts again on another port, and the session starts', async (t) => {
  const held = await holdPort();
  const taken = held.address().port;
  const tried = [];
  const ports = async () => {
    const port = tried.length === 0 ? taken : await inspectorPort();
    tried.push(port);
    return port;
  };
  try {
    await withApp(
      t,
      async (app) => {
        assert.equal(tried.length, 2, `ports tried: ${tried}`);
        assert.ok(listensOn(app.pid, tried[1]), 'the app listens on the second port');
        assert.deepEqual(await app.invoke('commands_exist', { commands: ['sh'] }), { ok: true, value: [true] });
        const log = fs.readFileSync(app.log, 'utf8');
        assert.match(log, new RegExp(`Failed to start remote inspector server on 127\\.0\\.0\\.1:${taken}: .*Address already in use`));
        // The first app has ended: the one app this test process runs is the one with the session.
        const apps = processTable().filter((p) => p.ppid === process.pid && p.cmdline.split(' ')[0] === EXE);
        assert.deepEqual(apps.map((p) => p.pid), [app.pid]);
      },
      { inspectorPorts: ports },
    );
  } finally {
    held.close();
  }
});
