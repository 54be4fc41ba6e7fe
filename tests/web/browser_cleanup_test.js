// The browser test's own ways out: with its browser killed mid-run, and
// itself ended by a signal mid-run (as ctest's time-out or Ctrl-C end it),
// it fails and leaves no file server, no browser process and no file in
// its TMPDIR behind.
//
// usage: node browser_cleanup_test.js BROWSER_TEST ARGUMENT...
'use strict';

const assert = require('assert');
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [browserTest, ...testArguments] = process.argv.slice(2);
const START_WAIT_MS = 120000;
const END_WAIT_MS = 30000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The process's /proc/PID/stat fields after the name: [state, ppid, pgrp, ...];
// null when there is no such process.
function stat(pid) {
  try {
    const text = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    return text.slice(text.lastIndexOf(')') + 2).split(' ');
  } catch {
    return null;
  }
}

// Processes still alive (zombies count as gone) in process group `group`,
// or the one process `pid`.
function alive({ pid, group }) {
  const found = [];
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const fields = stat(name);
    if (!fields || fields[0] === 'Z') continue;
    if (Number(name) === pid || Number(fields[2]) === group) found.push(Number(name));
  }
  return found;
}

async function gone(what) {
  for (let waited = 0; waited < END_WAIT_MS; waited += 100) {
    if (alive(what).length === 0) return true;
    await sleep(100);
  }
  return false;
}

// Runs the browser test until its browser is up, then ends it by `end`.
async function runCase(name, end) {
  // A short name: the browser's socket path under it has a short limit.
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'qbc-'));
  try {
    const child = spawn(process.execPath, [browserTest, ...testArguments], {
      env: { ...process.env, TMPDIR: tmp }, stdio: ['ignore', 'pipe', 'pipe'],
    });
    let output = '';
    const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
    const started = new Promise((resolve) => {
      const collect = (text) => {
        output += text;
        const pids = /browser test: server (\d+), browser (\d+)/.exec(output);
        if (pids) resolve({ server: Number(pids[1]), browser: Number(pids[2]) });
      };
      child.stdout.on('data', collect);
      child.stderr.on('data', collect);
    });
    const pids = await Promise.race([started, exited.then(() => null), sleep(START_WAIT_MS).then(() => null)]);
    if (!pids) {
      child.kill('SIGKILL');
      throw new Error(`${name}: the browser test never started its browser:\n${output}`);
    }
    end(child, pids);
    const { code, signal } = await Promise.race([exited, sleep(END_WAIT_MS).then(() => ({ code: 'none' }))]);
    assert.ok(code !== 0 && code !== 'none', `${name}: the browser test ended with ${code} ${signal}:\n${output}`);
    assert.ok(await gone({ pid: pids.server }), `${name}: the file server ${pids.server} is still running`);
    assert.ok(await gone({ group: pids.browser }), `${name}: browser processes are still running: ${alive({ group: pids.browser })}`);
    assert.deepStrictEqual(fs.readdirSync(tmp), [], `${name}: left in its TMPDIR`);
    console.log(`${name}: status ${code}, no server, browser or file left`);
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

async function main() {
  await runCase('the browser killed', (child, pids) => process.kill(pids.browser, 'SIGKILL'));
  await runCase('the test ended by SIGTERM', (child) => child.kill('SIGTERM'));
  console.log('browser cleanup test passed');
}

// (The waits' timers would keep node running to their end.)
main().then(() => process.exit(0), (error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
