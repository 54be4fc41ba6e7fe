// The page in real browsers: Debian's chromium and firefox-esr, headless
// (Firefox on a private Xvfb, where WebGL is Mesa's llvmpipe), driven by
// puppeteer-core (Firefox through WebDriver BiDi). quire-bind web writes the
// demo's site and quire-serve serves it, compressed, and in each browser:
//
// - the seven screens of a walk through the demo against the native
//   reader's snapshots, at device scale 1 and 2 and in a window whose CSS
//   width is fractional (every device pixel exact at a whole multiple);
//   "whole multiples only" from the page's setting, kept for the next visit;
// - F12's download, then F11's full screen; the closed screen, reading
//   again; files that hold no issue, the reader's own failure, an issue
//   bound onto a file for another system; a file dropped on an open issue
//   asks first, and replaces it only when told to;
// - idle: no frame drawn and no animation frame asked for over 5 s, and the
//   page's processes' CPU over 20 s (printed);
// - the bytes on the wire, compressed and not, and the memory an issue of
//   300 MB takes (printed; at most 1.3 times its size);
// - two <quire-issue> elements on a page of another folder: each shows its
//   cover, keys reach the focused one only, its button shows it full screen;
// - offline: with the server stopped, the demo and a dropped issue open from
//   what the service worker and the page kept; Chromium calls the page
//   installable.
//
// Everything it makes lies in one folder under TMPDIR, removed at the end;
// the server, the X server and the browser are ended on every way out, a
// failure, a browser gone or a signal. A screen that never showed is kept,
// with the native snapshot, in QUIRE_BROWSER_FAILURES (when it is set).
//
// usage: node browser_test.js QUIRE_BIND DEMO_ISSUE WEB_READER_DIR QUIRE_SERVE
'use strict';

const assert = require('assert');
const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const browsers = require('./browsers');
const { canvasPixels, differences, lit, encode } = require('./screens');

const [quireBind, demo, webReader, quireServe] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quire-browser-'));
const www = path.join(work, 'www');
const SCREEN_WAIT_MS = 20000;
const BAR = 40;  // the page's bar under the room, in CSS pixels
const BIG_ISSUE_BYTES = 300 * 1000 * 1000;
const DEMO = path.basename(demo);
// quire-bind web ships the issue as a portable file, NAME.quire: what the
// site's page opens, names in its title and its screenshots.
const SHIPPED = `${DEMO}.quire`;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function nativeSnapshots(issue, script) {
  const dir = fs.mkdtempSync(path.join(work, 'native-'));
  fs.writeFileSync(path.join(dir, 'script.txt'), script);
  try {
    execFileSync(issue, [], {
      cwd: dir, stdio: 'pipe',
      env: { ...process.env, QUIRE_VIDEO: 'headless', QUIRE_SCRIPT: 'script.txt' },
    });
  } catch (error) {
    assert.strictEqual(error.status, 1, `the native reader: ${error.stderr}`);
  }
  const shots = {};
  for (const name of fs.readdirSync(dir)) {
    if (name.endsWith('.png')) shots[name.slice(0, -4)] = fs.readFileSync(path.join(dir, name));
  }
  return shots;
}

function bind(args) {
  execFileSync(quireBind, args, { stdio: 'pipe' });
}

// A second issue of two plain sections, told apart from the demo at a
// glance, for the drops and the embedding page.
function otherIssue() {
  const dir = path.join(work, 'other-parts');
  fs.mkdirSync(dir);
  const text = (file, x, y) => `items = [{ kind = "text", file = "${file}", x = ${x}, y = ${y}, ` +
    'width = 300, height = 100, font = 0 }]';
  fs.writeFileSync(path.join(dir, 'one.txt'), 'The other issue\n');
  fs.writeFileSync(path.join(dir, 'two.txt'), 'Its second section\n');
  fs.writeFileSync(path.join(dir, 'issue.toml'), [
    '[[fonts]]', 'file = "/usr/share/wine/fonts/sserife.fon"', 'options = "t\'MS Sans Serif\' h13"',
    '[[sections]]', 'label = "0=ONE"', 'rect = [0, 0, 622, 462]', 'colour = 4',
    '[[sections.pages]]', 'rect = [40, 40, 580, 420]', 'colour = 14', text('one.txt', 60, 60),
    '[[sections]]', 'label = "1=TWO"', 'rect = [0, 0, 622, 462]', 'colour = 2',
    '[[sections.pages]]', 'rect = [100, 100, 500, 360]', 'colour = 9', text('two.txt', 120, 120), ''].join('\n'));
  const bound = path.join(work, 'other-issue');
  bind(['build', path.join(dir, 'issue.toml'), '-o', bound]);
  return bound;
}

// The demo's issue data bound onto a stand-in for another system's reader:
// the unbound stamp block amid bytes of its own (`filler` of them first).
function foreignBound(name, filler) {
  const parts = path.join(work, `parts-${name}`);
  bind(['unbind', demo, '-o', parts]);
  const unbound = Buffer.from([0xef, 0xfe, ...Buffer.from('Talven Orb: kesdyne\0'), ...new Array(12).fill(0)]);
  const stranger = Buffer.concat([Buffer.from('MZ'), Buffer.alloc(filler, 0x90), unbound, Buffer.alloc(5000, 0xcc)]);
  const reader = path.join(work, `reader-${name}`);
  fs.writeFileSync(reader, stranger);
  const bound = path.join(work, name);
  bind(['build', path.join(parts, 'issue.toml'), '-o', bound, '--reader', reader]);
  fs.rmSync(reader);
  return bound;
}

// What is running: ended by endAll on every way out.
const running = { server: null, browser: null, xvfb: null };

// Ends one browser's run: the browser and the file server.
function endRun() {
  // The browser leads a process group of its own: all of it ends.
  const browser = running.browser?.process();
  if (browser?.pid) {
    try {
      process.kill(-browser.pid, 'SIGKILL');
    } catch {
      browser.kill('SIGKILL');
    }
  }
  running.server?.kill('SIGKILL');
  running.browser = running.server = null;
}

// Ends everything and removes the work folder. Synchronous, so that a
// signal's handler can call it.
function endAll() {
  endRun();
  running.xvfb?.stop();
  running.xvfb = null;
  fs.rmSync(work, { recursive: true, force: true });
}

for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(signal, () => {
    endAll();
    console.error(`browser test: ended by ${signal}`);
    process.exit(1);
  });
}

function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn(quireServe, [dir, '--port', '0', '--quiet'], { stdio: ['ignore', 'pipe', 'inherit'] });
    running.server = server;
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`quire-serve ended (status ${code})`)));
    server.stdout.on('data', (text) => {
      const address = /(http:\/\/127\.0\.0\.1:\d+)\//.exec(String(text));
      if (address) resolve({ server, base: address[1] });
    });
  });
}

// Counts, in every page, what a frame of the reader costs (WebGL draws),
// animation frames asked for, timers set, and promises rejected unheard.
function instrument() {
  const counts = { draws: 0, animationFrames: 0, timers: 0, rejections: [] };
  window.__quire = counts;
  for (const context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!context) continue;
    for (const method of ['drawArrays', 'drawElements']) {
      const original = context.prototype[method];
      context.prototype[method] = function (...args) {
        ++counts.draws;
        return original.apply(this, args);
      };
    }
  }
  const animationFrame = window.requestAnimationFrame;
  window.requestAnimationFrame = function (callback) {
    ++counts.animationFrames;
    return animationFrame.call(window, callback);
  };
  const timeout = window.setTimeout;
  window.setTimeout = function (...args) {
    ++counts.timers;
    return timeout.apply(window, args);
  };
  window.addEventListener('unhandledrejection', (event) => {
    counts.rejections.push(String((event.reason && event.reason.stack) || event.reason));
  });
}

class Walk {
  constructor(kind, page, shots) {
    this.kind = kind;
    this.page = page;
    this.shots = shots;
    // Only Chromium's screenshots can skip the PNG's best compression.
    this.shotOptions = kind === 'chromium' ? { optimizeForSpeed: true } : {};
  }

  // Waits until the canvas shows the snapshot; the milliseconds it took.
  async screen(name, selector = '#canvas', since = Date.now()) {
    let last = '';
    let shot = null;
    while (Date.now() - since < SCREEN_WAIT_MS) {
      shot = await canvasPixels(this.page, selector, this.shotOptions);
      last = differences(shot, this.shots[name]);
      if (last === '') return Date.now() - since;
      await sleep(50);
    }
    const kept = process.env.QUIRE_BROWSER_FAILURES;
    if (kept) {
      fs.mkdirSync(kept, { recursive: true });
      if (shot) fs.writeFileSync(path.join(kept, `${this.kind}-${name}-browser.png`), encode(shot));
      fs.writeFileSync(path.join(kept, `${this.kind}-${name}-native.png`), this.shots[name]);
    }
    throw new Error(`${this.kind}: the canvas never showed ${name} (${last})${kept ? `; see ${kept}` : ''}`);
  }

  async firstPicture(since) {
    while (Date.now() - since < SCREEN_WAIT_MS) {
      if (lit(await canvasPixels(this.page, '#canvas', this.shotOptions))) return Date.now() - since;
      await sleep(50);
    }
    throw new Error(`${this.kind}: the canvas stayed black`);
  }

  async panel(id) {
    await this.page.waitForSelector(`#${id}:not([hidden])`, { timeout: SCREEN_WAIT_MS });
    return this.page.$eval(`#${id}`, (panel) => panel.innerText);
  }

  // Waits until the reader runs: the issue has arrived, every panel is
  // gone. (A reload before that ends the issue's fetch halfway, which
  // Firefox reports as an error of the service worker's.)
  async reading() {
    await this.page.waitForFunction(() => [...document.querySelectorAll('.panel')].every((panel) => panel.hidden),
      { timeout: SCREEN_WAIT_MS });
  }

  // Waits until the message panel says `pattern`.
  async message(pattern) {
    await this.page.waitForFunction((source) => {
      const panel = document.getElementById('message');
      return !panel.hidden && new RegExp(source).test(panel.innerText);
    }, { timeout: SCREEN_WAIT_MS }, pattern.source);
  }

  async press(key, modifier) {
    if (modifier) await this.page.keyboard.down(modifier);
    await this.page.keyboard.press(key);
    if (modifier) await this.page.keyboard.up(modifier);
  }

  // Drops a file on the page as a person's drag and drop does.
  async drop(name, bytes) {
    await this.page.evaluate((fileName, data) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], fileName));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
    }, name, bytes.toString('base64'));
  }

  async fullScreenIs(id) {
    await this.page.waitForFunction((wanted) => (document.fullscreenElement?.id ?? null) === wanted,
      { timeout: SCREEN_WAIT_MS }, id);
  }
}

// F11 into full screen and back. A browser whose window has no focus (a
// headless Firefox: document.hasFocus() is false there) grants no page full
// screen at all; the page then says so in its bar, and nothing is left to
// reject unheard.
async function fullScreenByKey(walk) {
  const { page } = walk;
  if (!(await page.evaluate(() => document.hasFocus()))) {
    await walk.press('F11');
    await page.waitForFunction(() => /Full screen was refused/.test(document.getElementById('notice').textContent),
      { timeout: SCREEN_WAIT_MS });
    console.log(`${walk.kind}: the window has no focus, so no full screen is granted; F11 after F12 says ` +
      `"${await page.$eval('#notice', (n) => n.textContent)}" in the page`);
    return;
  }
  for (const wanted of ['stage', null]) {
    await walk.press('F11');
    await walk.fullScreenIs(wanted);
  }
}

const WALK = [['4', '', 'gallery'], ['KeyA', 'Alt', 'photo'], [' ', '', 'gallery-again'],
  ['5', '', 'essay'], ['KeyA', 'Alt', 'reader-0'], ['PageDown', '', 'reader-1']];

// The seven screens at one window size and device scale.
async function sevenScreens(walk, base, viewport) {
  await walk.page.setViewport(viewport);
  await walk.page.goto(`${base}/site/?hold=0`);
  await walk.screen('cover');
  for (const [key, modifier, screen] of WALK) {
    await walk.press(key, modifier);
    await walk.screen(screen);
  }
  const size = await walk.page.$eval('#canvas', (c) => [c.width, c.height, c.style.width]);
  console.log(`${walk.kind}: seven screens exact at ${viewport.width}x${viewport.height} CSS pixels, ` +
    `device scale ${viewport.deviceScaleFactor}: canvas ${size[0]}x${size[1]}, ${size[2]} wide`);
}

async function downloaded(folder, name) {
  const file = path.join(folder, name);
  for (let waited = 0; waited < SCREEN_WAIT_MS; waited += 100) {
    if (fs.existsSync(file) && fs.statSync(file).size > 0) {
      await sleep(200);
      return fs.readFileSync(file);
    }
    await sleep(100);
  }
  throw new Error(`no ${name} in ${folder}`);
}

// The page waiting on a screen: no frame, no animation frame over 5 s; the
// CPU of the page's processes over 20 s.
// The CPU of the browser's page processes, and of all of it, over 20 s, in
// per cent of a core.
async function cpuOver20s(browser) {
  const pids = browsers.pageProcesses(browser);
  const tree = browsers.processTree(browser.process().pid);
  const [pageCpu, allCpu, start] = [browsers.cpuSeconds(pids), browsers.cpuSeconds(tree), Date.now()];
  await sleep(20000);
  const seconds = (Date.now() - start) / 1000;
  return {
    seconds,
    page: (100 * (browsers.cpuSeconds(pids) - pageCpu)) / seconds,
    all: (100 * (browsers.cpuSeconds(tree) - allCpu)) / seconds,
  };
}

// The page waiting on a screen: no frame, no animation frame over 5 s; the
// CPU of the page's processes over 20 s, beside what they took showing an
// empty page (`blank`) on this machine at this time.
async function idle(walk, browser, blank) {
  await sleep(1000);
  const before = await walk.page.evaluate(() => ({ ...window.__quire }));
  await sleep(5000);
  const after = await walk.page.evaluate(() => ({ ...window.__quire }));
  assert.strictEqual(after.draws - before.draws, 0, `${walk.kind}: the idle page drew frames`);
  assert.strictEqual(after.animationFrames - before.animationFrames, 0,
    `${walk.kind}: the idle page asked for animation frames`);
  const cpu = await cpuOver20s(browser);
  const timers = (await walk.page.evaluate(() => window.__quire.timers)) - after.timers;
  console.log(`${walk.kind}: idle over ${cpu.seconds.toFixed(1)} s: the page's processes ${cpu.page.toFixed(2)} % ` +
    `of a core (about:blank ${blank.page.toFixed(2)} %; the whole browser ${cpu.all.toFixed(2)} %, with ` +
    `about:blank ${blank.all.toFixed(2)} %), ${(timers / cpu.seconds).toFixed(1)} timers a second, no frame drawn`);
}

// What the first visit took from the network, by the page's own account.
async function transfer(walk) {
  const entries = await walk.page.evaluate(() => performance.getEntriesByType('navigation')
    .concat(performance.getEntriesByType('resource'))
    .map((e) => ({ name: e.name, wire: e.encodedBodySize, body: e.decodedBodySize })));
  const wire = entries.reduce((sum, e) => sum + e.wire, 0);
  const body = entries.reduce((sum, e) => sum + e.body, 0);
  const issue = entries.find((e) => e.name.endsWith(`/${SHIPPED}`));
  console.log(`${walk.kind}: the demo's site on the wire: ${wire} bytes compressed for ${body} bytes ` +
    `(${entries.length} files; the issue ${issue ? `${issue.wire} for ${issue.body}` : 'not seen'})`);
}

async function embedding(walk, base) {
  const { page } = walk;
  await page.setViewport({ width: 1400, height: 600, deviceScaleFactor: 1 });
  await page.goto(`${base}/other/two.html`);
  await walk.screen('cover', 'quire-issue#a', Date.now());
  await walk.screen('other-0', 'quire-issue#b', Date.now());
  // Keys before either has focus go nowhere; then to the one clicked only.
  await walk.press('4');
  await sleep(500);
  await walk.screen('cover', 'quire-issue#a');
  // (The pointer leaves the elements after each click: over one, its
  // full-screen button shows.)
  await page.click('quire-issue#a');
  await page.mouse.move(1395, 595);
  await walk.press('4');
  await walk.screen('gallery', 'quire-issue#a');
  await walk.screen('other-0', 'quire-issue#b');
  await page.click('quire-issue#b');
  await page.mouse.move(1395, 595);
  await walk.press('1');
  await walk.screen('other-1', 'quire-issue#b');
  await walk.screen('gallery', 'quire-issue#a');
  // Its own button: the element full screen, and back.
  await page.hover('quire-issue#a');
  const button = await page.evaluateHandle(() => document.querySelector('#a').shadowRoot.querySelector('.full-screen'));
  await button.click();
  if (await page.evaluate(() => document.hasFocus())) {
    await walk.fullScreenIs('a');
    await page.evaluate(() => document.exitFullscreen());
    await walk.fullScreenIs(null);
  } else {
    await page.waitForFunction(() => /Full screen was refused/.test(
      document.querySelector('#a').shadowRoot.querySelector('.notice').textContent), { timeout: SCREEN_WAIT_MS });
  }
  console.log(`${walk.kind}: two embedded issues on a page of another folder: each its cover, keys to the focused one`);
}

async function offline(walk, site) {
  const { page } = walk;
  await page.setViewport({ width: 1280, height: 1000, deviceScaleFactor: 1 });
  await page.goto(`${site.base}/site/?hold=0`);
  await walk.screen('cover');
  await page.evaluate(() => navigator.serviceWorker.ready);
  // A dropped issue, taken in place of the open one.
  await walk.drop('dropped-issue', fs.readFileSync(path.join(work, 'other-issue')));
  await page.waitForSelector('#replace[open]', { timeout: SCREEN_WAIT_MS });
  await page.click('#replace button[value="replace"]');
  await walk.screen('other-0');
  await page.reload();
  await walk.screen('cover');
  site.server.kill();
  await new Promise((resolve) => site.server.once('exit', resolve));
  await page.reload();
  await walk.screen('cover');
  await page.goto(`${site.base}/site/?issue=`);
  await walk.panel('welcome');
  const listed = await page.$$eval('#welcome .opened-before button', (buttons) => buttons.map((b) => b.textContent));
  assert.ok(listed.includes('dropped-issue') && listed.includes(SHIPPED), `${walk.kind}: opened before: ${listed}`);
  const dropped = await page.evaluateHandle(() => [...document.querySelectorAll('#welcome .opened-before button')]
    .find((b) => b.textContent === 'dropped-issue'));
  await dropped.click();
  await walk.screen('other-0');
  console.log(`${walk.kind}: offline, with the server stopped: the demo and a dropped issue open from the cache`);
}

async function suite(kind, shots, display) {
  const profile = fs.mkdtempSync(path.join(work, `${kind}-profile-`));
  const downloads = fs.mkdtempSync(path.join(work, `${kind}-downloads-`));
  const site = await serve(www);
  const { base } = site;
  const { browser, page } = await browsers.launch(kind, { profile, downloads, display, tmp: work });
  running.browser = browser;
  console.log(`browser test: server ${site.server.pid}, browser ${browser.process().pid}`);
  try {
    const walk = new Walk(kind, page, shots);
    const problems = [];
    page.on('pageerror', (error) => problems.push(String(error)));
    await page.evaluateOnNewDocument(instrument);

    await page.goto('about:blank');
    await sleep(2000);
    const blank = await cpuOver20s(browser);

    // The page as quire-bind web wrote it opens the demo by itself; the
    // start-up picture stays 1.5 s as in the window.
    await page.setViewport({ width: 1280, height: 960 + BAR, deviceScaleFactor: 1 });
    let start = Date.now();
    await page.goto(`${base}/site/`);
    const pictureMs = await walk.firstPicture(start);
    const heldMs = await walk.screen('cover', '#canvas', start);
    assert.strictEqual(await page.title(), `quire - ${SHIPPED}`);
    const progress = await page.$eval('#progress', (bar) => [bar.max, bar.value]);
    assert.deepStrictEqual(progress, [fs.statSync(path.join(www, 'site', SHIPPED)).size, progress[0]],
      `${kind}: the progress bar counted the whole issue`);
    await transfer(walk);
    await idle(walk, browser, blank);

    start = Date.now();
    await page.goto(`${base}/site/?hold=0`);
    const coverMs = await walk.screen('cover', '#canvas', start);
    console.log(`${kind}: from the page load: the start-up picture in ${pictureMs} ms, the cover in ${heldMs} ms ` +
      `after the picture's 1.5 s, and in ${coverMs} ms with ?hold=0`);

    await sevenScreens(walk, base, { width: 1280, height: 960 + BAR, deviceScaleFactor: 1 });
    // F12: the screenshot as a download, the same file the native reader
    // writes; then F11 full screen, and back.
    await walk.press('F12');
    const shot = await downloaded(downloads, `${SHIPPED}-00001.png`);
    assert.ok(shot.equals(shots['reader-1']), `${kind}: F12 downloads the screen as the native reader writes it`);
    assert.match(await page.$eval('#notice', (n) => n.textContent), /Saved the screen as/);
    await fullScreenByKey(walk);
    await sevenScreens(walk, base, { width: 640, height: 480 + BAR, deviceScaleFactor: 2 });
    await sevenScreens(walk, base, { width: 854, height: 640 + BAR, deviceScaleFactor: 1.5 });

    // Whole multiples only, where the room is no whole multiple: the screen
    // at 1x in the middle, kept for the next visit.
    await page.setViewport({ width: 1000, height: 750 + BAR, deviceScaleFactor: 1 });
    await page.goto(`${base}/site/?hold=0`);
    await walk.reading();
    await page.select('#scaling', 'integer');
    await page.reload();
    assert.strictEqual(await page.$eval('#scaling', (s) => s.value), 'integer');
    await walk.screen('cover-centred');
    await page.select('#scaling', 'sharp');

    // The closed screen, and reading again.
    await page.setViewport({ width: 1280, height: 960 + BAR, deviceScaleFactor: 1 });
    await page.goto(`${base}/site/?hold=0`);
    await walk.screen('cover');
    await walk.press('Escape');
    assert.match(await walk.panel('closed'), /The issue is closed/);
    await page.click('#closed .again');
    await walk.screen('cover');

    // A dropped file asks first: kept when told to keep reading, then taken.
    await walk.drop('other-issue', fs.readFileSync(path.join(work, 'other-issue')));
    await page.waitForSelector('#replace[open]', { timeout: SCREEN_WAIT_MS });
    assert.match(await page.$eval('#replace-question', (q) => q.textContent), /Open other-issue in place of/);
    await page.click('#replace button[value="keep"]');
    await walk.press('4');
    await walk.screen('gallery');
    await walk.drop('other-issue', fs.readFileSync(path.join(work, 'other-issue')));
    await page.waitForSelector('#replace[open]', { timeout: SCREEN_WAIT_MS });
    await page.click('#replace button[value="replace"]');
    await walk.screen('other-0');
    await walk.press('Escape');
    await walk.panel('closed');

    // Files that hold no issue: dropped, named by ?issue=, from elsewhere.
    await walk.drop('notes.txt', Buffer.from('no issue in here\n'));
    assert.match(await walk.panel('message'), /notes\.txt holds no quire issue/);
    // A portable file of a format to come: said by the page, before any reader.
    await walk.drop('future.quire', Buffer.concat([Buffer.from('quire issue file, format 2. To come.\r\n\x1a'),
      fs.readFileSync(path.join(work, 'other-issue'))]));
    await walk.message(/future\.quire is a portable issue file of another format/);
    await page.goto(`${base}/site/?issue=notes.txt`);
    assert.match(await walk.panel('message'), /notes\.txt holds no quire issue/);
    await page.goto(`${base}/site/?issue=${encodeURIComponent('http://example.invalid/x')}`);
    assert.match(await walk.panel('message'), /opens only issues served beside it/);

    // The reader's own failure, as the window's message box shows it: an
    // unbound reader opened by the page's button; then the demo bound onto
    // a file for another system.
    await page.goto(`${base}/site/?issue=`);
    await walk.panel('welcome');
    await (await page.$('#file')).uploadFile(path.join(path.dirname(quireBind), 'quire'));
    const failure = await walk.panel('message');
    assert.match(failure, /^quire\n/);
    assert.match(failure, /You have to add data for this to work right\./);
    await (await page.$('#file')).uploadFile(path.join(work, 'demo-other'));
    await walk.screen('cover');

    // An issue of 300 MB: fetched once into the reader, with its progress.
    await page.goto(`${base}/site/?issue=`);
    await walk.panel('welcome');
    await sleep(1000);
    const empty = browsers.residentBytes(browsers.pageProcesses(browser));
    await page.goto(`${base}/site/?issue=/issues/big-issue&hold=0`);
    await walk.screen('cover');
    const grown = browsers.residentBytes(browsers.pageProcesses(browser)) - empty;
    const ratio = grown / BIG_ISSUE_BYTES;
    console.log(`${kind}: an issue of ${BIG_ISSUE_BYTES} bytes takes ${grown} bytes of the page's processes ` +
      `(${ratio.toFixed(2)} times its size)`);
    assert.ok(ratio <= 1.3, `${kind}: the issue is held once`);

    await embedding(walk, base);
    if (kind === 'chromium') {
      await page.goto(`${base}/site/?issue=`);
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepStrictEqual(installabilityErrors, [], 'the page can be installed');
      console.log('chromium: the page can be installed (no installability errors)');
    }
    await offline(walk, site);

    const rejections = await page.evaluate(() => window.__quire.rejections);
    assert.deepStrictEqual(rejections, [], `${kind}: no promise rejected unheard`);
    assert.deepStrictEqual(problems, [], `${kind}: the page threw no error`);
    await Promise.race([browser.close(), sleep(5000)]);
  } finally {
    endRun();
  }
}

async function main() {
  const sizes = ['quire.wasm', 'quire.js'].map((f) => zlib.gzipSync(fs.readFileSync(path.join(webReader, f)), { level: 9 }).length);
  console.log(`the web reader gzipped: quire.wasm ${sizes[0]} + quire.js ${sizes[1]} = ${sizes[0] + sizes[1]} bytes`);

  const shots = nativeSnapshots(demo, [
    'snap cover.png', 'key 4', 'snap gallery.png', 'key alt+a', 'snap photo.png', 'key space',
    'snap gallery-again.png', 'key 5', 'snap essay.png', 'key alt+a', 'snap reader-0.png', 'key pgdn', 'snap reader-1.png',
    'key esc'].join('\n'));
  const other = otherIssue();
  Object.assign(shots, Object.fromEntries(Object.entries(
    nativeSnapshots(other, 'snap other-0.png\nkey 1\nsnap other-1.png\nkey esc'))));
  // The cover at 1x in the middle of a 1000x750 canvas, as "whole multiples
  // only" shows it: the snapshot on black, 180 pixels left and 135 above.
  shots['cover-centred'] = centred(shots.cover, 1000, 750);

  fs.mkdirSync(www);
  bind(['web', demo, '-o', path.join(www, 'site'), '--reader', webReader]);
  assert.ok(fs.readFileSync(path.join(www, 'site', SHIPPED)).subarray(0, 25).equals(Buffer.from('quire issue file, format ')),
    `the site holds ${SHIPPED}, a portable issue file`);
  bind(['web', '--embed', '-o', path.join(www, 'embed'), '--reader', webReader]);
  fs.mkdirSync(path.join(www, 'issues'));
  fs.copyFileSync(demo, path.join(www, 'issues', DEMO));
  fs.copyFileSync(other, path.join(www, 'issues', 'other-issue'));
  fs.renameSync(foreignBound('big-issue', BIG_ISSUE_BYTES - 800000), path.join(www, 'issues', 'big-issue'));
  foreignBound('demo-other', 70000);
  fs.writeFileSync(path.join(www, 'site', 'notes.txt'), 'no issue in here\n');
  fs.mkdirSync(path.join(www, 'other'));
  fs.writeFileSync(path.join(www, 'other', 'two.html'), [
    '<!doctype html><meta charset="utf-8"><title>two issues</title>',
    '<script src="/embed/quire-embed.js"></script>',
    '<style>body { margin: 8px; display: flex; gap: 20px; } quire-issue { width: 640px; }</style>',
    `<quire-issue id="a" src="/issues/${DEMO}" hold="0"></quire-issue>`,
    '<quire-issue id="b" src="../issues/other-issue" hold="0"></quire-issue>', ''].join('\n'));

  running.xvfb = await browsers.startXvfb();
  try {
    const only = process.env.QUIRE_TEST_BROWSERS;
    for (const kind of only ? only.split(',') : ['chromium', 'firefox']) {
      await suite(kind, shots, running.xvfb.display);
    }
  } finally {
    endAll();
  }
  console.log('browser test passed');
}

// The 640x480 snapshot in the middle of a black width x height picture.
function centred(snapshot, width, height) {
  const { decode } = require('./screens');
  const inner = decode(snapshot);
  const data = Buffer.alloc(width * height * 4);
  for (let i = 3; i < data.length; i += 4) data[i] = 255;
  const left = Math.floor((width - inner.width) / 2);
  const top = Math.floor((height - inner.height) / 2);
  for (let y = 0; y < inner.height; ++y) {
    inner.data.copy(data, ((top + y) * width + left) * 4, y * inner.width * 4, (y + 1) * inner.width * 4);
  }
  return encode({ width, height, data });
}

// (The waits' timers would keep node running to their end.)
main().then(() => process.exit(0), (error) => {
  console.error(error.stack || String(error));
  endAll();
  process.exit(1);
});
