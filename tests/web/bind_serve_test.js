// quire-bind serve in a real browser: Debian's chromium, headless, driven by
// puppeteer-core. A new issue (quire-bind new) is served; the page shows its
// cover as the native reader shows it; the reader goes to page B of section
// 1; a text of that page is changed, and the page, without a reload of our
// own (nor of its own: it opens the issue again in place), shows the
// rebuilt issue at that page; a broken manifest is said over the page. Ctrl-C (SIGINT) ends the server and leaves nothing. Prints the
// time from each save to the new screen in the page.
//
// usage: node bind_serve_test.js QUIRE_BIND WEB_READER_DIR
'use strict';

const assert = require('assert');
const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const browsers = require('./browsers');
const { canvasPixels, differences } = require('./screens');

const [quireBind, webReader] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quire-serve-test-'));
const SCREEN_WAIT_MS = 20000;
const running = { server: null, browser: null };

// The native reader's snapshot of the issue as it is now, after `keys`.
function nativeSnapshot(keys) {
  const dir = fs.mkdtempSync(path.join(work, 'native-'));
  execFileSync(quireBind, ['build', path.join(work, 'issue', 'issue.toml'), '-o', path.join(dir, 'issue')], { stdio: 'pipe' });
  fs.writeFileSync(path.join(dir, 'script.txt'), [...keys.map((k) => `key ${k}`), 'snap screen.png'].join('\n'));
  try {
    execFileSync(path.join(dir, 'issue'), [], {
      cwd: dir, stdio: 'pipe', env: { ...process.env, QUIRE_VIDEO: 'headless', QUIRE_SCRIPT: 'script.txt' },
    });
  } catch (error) {
    assert.strictEqual(error.status, 1, `the native reader: ${error.stderr}`);
  }
  return fs.readFileSync(path.join(dir, 'screen.png'));
}

// Waits until the canvas shows the snapshot; the milliseconds since `since`.
async function waitForScreen(page, want, what, since = Date.now()) {
  while (Date.now() - since < SCREEN_WAIT_MS) {
    try {
      if (differences(await canvasPixels(page), want) === '') return Date.now() - since;
    } catch {
      // the page is being loaded again
    }
    await new Promise((resolve) => setTimeout(resolve, 30));
  }
  throw new Error(`the page never showed ${what}`);
}

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(quireBind, ['serve', path.join(work, 'issue', 'issue.toml'), '--port', '0', '--reader', webReader],
      { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, TMPDIR: path.join(work, 'tmp') } });
    running.server = server;
    server.log = '';
    server.stderr.on('data', (text) => { server.log += text; });
    server.on('error', reject);
    server.on('exit', () => reject(new Error(`quire-bind serve ended: ${server.log}`)));
    server.stdout.on('data', (text) => {
      const url = /at (http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(text));
      if (url) resolve(url[1]);
    });
  });
}

function endAll() {
  const browser = running.browser?.process();
  if (browser?.pid) {
    try {
      process.kill(-browser.pid, 'SIGKILL');
    } catch {
      browser.kill('SIGKILL');
    }
  }
  running.server?.kill('SIGKILL');
  fs.rmSync(work, { recursive: true, force: true });
}

for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(signal, () => {
    endAll();
    console.error(`serve test: ended by ${signal}`);
    process.exit(1);
  });
}

async function main() {
  fs.mkdirSync(path.join(work, 'tmp'));
  execFileSync(quireBind, ['new', path.join(work, 'issue')], { stdio: 'pipe' });
  const base = await startServer();

  // Only this server's own names are answered.
  const refused = await new Promise((resolve, reject) => {
    require('http').get(base, { headers: { Host: 'elsewhere.example' } }, (response) => {
      response.resume();
      resolve(response.statusCode);
    }).on('error', reject);
  });
  assert.strictEqual(refused, 403, 'a request for another host name is refused');

  const { browser, page } = await browsers.launch('chromium', {
    profile: fs.mkdtempSync(path.join(work, 'profile-')), downloads: work, tmp: work,
  });
  running.browser = browser;
  // Twice the screen, with room for the page's bar (40 CSS pixels) under it.
  await page.setViewport({ width: 1280, height: 960 + 40, deviceScaleFactor: 1 });
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));

  await page.goto(`${base}?hold=0`);
  await waitForScreen(page, nativeSnapshot([]), 'the cover');
  await page.keyboard.press('1');
  await page.keyboard.press('b');
  await waitForScreen(page, nativeSnapshot(['1', 'b']), 'page 1B');

  const text = path.join(work, 'issue', 'texts', 'next.md');
  for (const [n, words] of [[1, 'A first change.'], [2, 'A second, *emphasised* change.']]) {
    const saved = Date.now();
    fs.appendFileSync(text, `\n${words}\n`);
    const ms = await waitForScreen(page, nativeSnapshot(['1', 'b']), `the change ${n} at page 1B`, saved);
    console.log(`serve: save ${n} shown in the page at 1B ${ms} ms after the save`);
  }

  const manifest = path.join(work, 'issue', 'issue.toml');
  fs.appendFileSync(manifest, 'wat = 1\n');
  await page.waitForSelector('#quire-live-notice:not([hidden])', { timeout: SCREEN_WAIT_MS });
  const notice = await page.$eval('#quire-live-notice', (n) => n.textContent);
  assert.match(notice, /^Not rebuilt: .*issue\.toml:\d+:1: sections\[1\]\.pages\[1\]\.wat: unknown field/);
  assert.deepStrictEqual(problems, []);

  // Ctrl-C: the server ends, and its folder with it.
  const server = running.server;
  server.removeAllListeners('exit');
  const ended = new Promise((resolve) => server.once('exit', (code, signal) => resolve(signal)));
  server.kill('SIGINT');
  assert.strictEqual(await ended, 'SIGINT');
  running.server = null;
  assert.deepStrictEqual(fs.readdirSync(path.join(work, 'tmp')), [], 'nothing left in TMPDIR');
  console.log(server.log.trim());
}

main().then(() => {
  endAll();
  console.log('serve test: 1 passed, 0 failed');
}, (error) => {
  console.error(error.stack || String(error));
  if (running.server) console.error(running.server.log);
  endAll();
  process.exit(1);
});
