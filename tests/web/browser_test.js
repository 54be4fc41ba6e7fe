// The page in a real browser: Debian's chromium, headless, driven by
// puppeteer-core. quire-bind web writes the demo's site, python's static
// file server serves it, and the canvas is compared pixel for pixel with the
// native reader's snapshots of the same screens: the cover, a section, a
// photo, the text reader's pages; then F12's download, F11's full screen,
// the closed screen, reading again, files that hold no issue, the reader's
// own failure message, and an issue bound onto a file that is no Linux
// program. Prints the figures: the
// gzipped size of the reader and the time from the page load to the cover.
//
// Everything it makes lies in one folder under TMPDIR, removed at the end;
// the server and the browser are ended on every way out, a failure, a
// browser gone or a signal. A screen that never showed is kept, with the
// native snapshot, in QUIRE_BROWSER_FAILURES (when it is set).
//
// usage: node browser_test.js QUIRE_BIND DEMO_ISSUE WEB_READER_DIR
'use strict';

const assert = require('assert');
const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const { PNG } = require('pngjs');

const [quireBind, demo, webReader] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quire-browser-'));
const VIEWPORT = { width: 1280, height: 960, deviceScaleFactor: 1 };
const SCREEN_WAIT_MS = 15000;
const CURSOR_SIZE = 16;

function chromiumPath() {
  if (process.env.QUIRE_CHROMIUM) return process.env.QUIRE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no chromium on PATH (QUIRE_CHROMIUM names another)');
}

// The native reader's snapshots of the screens the browser will show.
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

// A snapshot as the colour of each of its pixels.
function decode(bytes) {
  const png = PNG.sync.read(bytes);
  return { width: png.width, height: png.height, data: png.data };
}

// Compares the screenshot with the native snapshot at the centre of every
// screen pixel's cell: the window's scaling (whole multiples by nearest
// neighbour, then a linear fit) paints each cell's centre in the pixel's own
// colour, in both modes. The mouse cursor, which snapshots never hold, may
// cover one 16x16 square. Returns '' when they agree, else what differs.
function differences(screenshot, snapshot) {
  const shot = decode(screenshot);
  const want = decode(snapshot);
  const cellWidth = shot.width / want.width;
  const cellHeight = shot.height / want.height;
  let count = 0;
  let left = Infinity, top = Infinity, right = -1, bottom = -1;
  for (let y = 0; y < want.height; ++y) {
    for (let x = 0; x < want.width; ++x) {
      const sx = Math.floor((x + 0.5) * cellWidth);
      const sy = Math.floor((y + 0.5) * cellHeight);
      const s = (sy * shot.width + sx) * 4;
      const w = (y * want.width + x) * 4;
      if (shot.data[s] === want.data[w] && shot.data[s + 1] === want.data[w + 1] &&
          shot.data[s + 2] === want.data[w + 2]) continue;
      ++count;
      left = Math.min(left, x); right = Math.max(right, x);
      top = Math.min(top, y); bottom = Math.max(bottom, y);
    }
  }
  if (count === 0 || (right - left < CURSOR_SIZE && bottom - top < CURSOR_SIZE)) return '';
  return `${count} pixels differ, within (${left},${top})-(${right},${bottom})`;
}

async function canvasShot(page) {
  const canvas = await page.$('#canvas');
  return canvas.screenshot({ optimizeForSpeed: true });
}

// Waits until the canvas shows the snapshot; returns the milliseconds since
// `since`. On a timeout the last screenshot is kept beside the snapshot.
async function waitForScreen(page, shots, name, since = Date.now()) {
  let last = '';
  let shot = null;
  while (Date.now() - since < SCREEN_WAIT_MS) {
    shot = await canvasShot(page);
    last = differences(shot, shots[name]);
    if (last === '') return Date.now() - since;
  }
  const kept = process.env.QUIRE_BROWSER_FAILURES;
  if (kept) {
    fs.mkdirSync(kept, { recursive: true });
    fs.writeFileSync(path.join(kept, `${name}-browser.png`), shot);
    fs.writeFileSync(path.join(kept, `${name}-native.png`), shots[name]);
  }
  throw new Error(`the canvas never showed ${name} (${last})${kept ? `; see ${kept}` : ''}`);
}

// Waits until the canvas shows anything but black; the milliseconds since
// `since`.
async function waitForFirstPicture(page, since) {
  while (Date.now() - since < SCREEN_WAIT_MS) {
    const { data } = decode(await canvasShot(page));
    for (let i = 0; i < data.length; i += 4 * 7) {
      if (data[i] || data[i + 1] || data[i + 2]) return Date.now() - since;
    }
  }
  throw new Error('the canvas stayed black');
}

async function waitForPanel(page, id) {
  await page.waitForSelector(`#${id}:not([hidden])`, { timeout: SCREEN_WAIT_MS });
  return page.$eval(`#${id}`, (panel) => panel.innerText);
}

async function press(page, key, modifier) {
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  if (modifier) await page.keyboard.up(modifier);
}

// A key held as long as a person holds it: the browser grants full screen
// to the reader's request, made after the press, in the release.
async function holdKey(page, key) {
  await page.keyboard.down(key);
  await new Promise((resolve) => setTimeout(resolve, 200));
  await page.keyboard.up(key);
}

// Drops a file on the page as a person's drag and drop does.
async function drop(page, name, bytes) {
  await page.evaluate((fileName, data) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(data)], fileName));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
  }, name, Array.from(bytes));
}

// What is running: ended by endAll on every way out.
const running = { server: null, browser: null };

function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
      '--directory', dir], { stdio: ['ignore', 'pipe', 'ignore'] });
    running.server = server;
    server.on('error', reject);
    server.on('exit', () => reject(new Error('the file server ended before it served')));
    server.stdout.on('data', (text) => {
      const port = /port (\d+)/.exec(String(text));
      if (port) resolve(`http://127.0.0.1:${port[1]}`);
    });
  });
}

// Ends the browser and the server, whatever state they are in, and removes
// the work folder. Synchronous, so that a signal's handler can call it.
function endAll() {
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
  fs.rmSync(work, { recursive: true, force: true });
}

for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(signal, () => {
    endAll();
    console.error(`browser test: ended by ${signal}`);
    process.exit(1);
  });
}

// A file bound onto something that is no Linux program: the demo's issue
// data bound onto a stand-in for another system's reader, which holds the
// unbound stamp block amid bytes of its own. The page opens it alike.
function foreignBoundDemo() {
  execFileSync(quireBind, ['unbind', demo, '-o', path.join(work, 'parts')], { stdio: 'pipe' });
  const unbound = Uint8Array.from([0xef, 0xfe, ...Buffer.from('Talven Orb: kesdyne\0'), ...new Array(12).fill(0)]);
  const stranger = Buffer.concat([Buffer.from('MZ'), Buffer.alloc(70000, 0x90), unbound, Buffer.alloc(5000, 0xcc)]);
  fs.writeFileSync(path.join(work, 'other-reader'), stranger);
  const bound = path.join(work, 'quire-demo-other');
  execFileSync(quireBind, ['build', path.join(work, 'parts', 'issue.toml'), '-o', bound,
    '--reader', path.join(work, 'other-reader')], { stdio: 'pipe' });
  return bound;
}

async function main() {
  const sizes = ['quire.wasm', 'quire.js'].map((f) => zlib.gzipSync(fs.readFileSync(path.join(webReader, f)), { level: 9 }).length);
  const gzipped = sizes[0] + sizes[1];
  console.log(`the web reader gzipped: quire.wasm ${sizes[0]} + quire.js ${sizes[1]} = ${gzipped} bytes`);
  assert.ok(gzipped <= 2 * 1024 * 1024, 'the wasm and JavaScript are at most 2 MB gzipped');

  const shots = nativeSnapshots(demo, [
    'snap cover.png', 'key 4', 'snap gallery.png', 'key alt+a', 'snap photo.png', 'key space',
    'snap gallery-again.png', 'key 5', 'snap essay.png', 'key alt+a', 'snap reader-0.png', 'key pgdn', 'snap reader-1.png',
    'key esc'].join('\n'));
  for (const name of ['cover', 'gallery', 'photo', 'gallery-again', 'essay', 'reader-0', 'reader-1']) {
    assert.ok(shots[name], `the native reader wrote ${name}`);
  }

  // quire-bind web ships the issue as a portable file, NAME.quire: what the
  // page opens, names in its title and its screenshots.
  const site = path.join(work, 'site');
  execFileSync(quireBind, ['web', demo, '-o', site, '--reader', webReader], { stdio: 'inherit' });
  const shipped = `${path.basename(demo)}.quire`;
  assert.ok(fs.readFileSync(path.join(site, shipped)).subarray(0, 25).equals(Buffer.from('quire issue file, format ')),
    `the site holds ${shipped}, a portable issue file`);
  fs.writeFileSync(path.join(site, 'notes.txt'), 'no issue in here\n');
  try {
    const base = await serve(site);
    const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    // The browser's own temporary folder too lies in the work folder (a
    // browser killed leaves it behind), right there: the socket inside it
    // has a short limit on its path.
    const browser = await puppeteer.launch({
      executablePath: chromiumPath(), headless: true, args, defaultViewport: VIEWPORT,
      userDataDir: fs.mkdtempSync(path.join(work, 'profile-')),
      env: { ...process.env, TMPDIR: work },
    });
    running.browser = browser;
    console.log(`browser test: server ${running.server.pid}, browser ${browser.process().pid}`);
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(String(error)));

    // The page as quire-bind web wrote it opens the demo by itself; the
    // start-up picture stays 1.5 s as in the window.
    let start = Date.now();
    await page.goto(`${base}/`);
    const pictureMs = await waitForFirstPicture(page, start);
    const heldMs = await waitForScreen(page, shots, 'cover', start);
    // The window's title, which names the issue, becomes the tab's.
    assert.strictEqual(await page.title(), `quire - ${shipped}`);

    // Without the hold: the time from the page load to the cover.
    start = Date.now();
    await page.goto(`${base}/?hold=0`);
    const coverMs = await waitForScreen(page, shots, 'cover', start);
    console.log(`from the page load: the start-up picture in ${pictureMs} ms, the cover in ${heldMs} ms ` +
      `after the picture's 1.5 s, and in ${coverMs} ms with ?hold=0`);

    // The keys of the native script, each with the screen it leads to.
    const steps = [['4', '', 'gallery'], ['KeyA', 'Alt', 'photo'], ['Space', '', 'gallery-again'],
      ['5', '', 'essay'], ['KeyA', 'Alt', 'reader-0'], ['PageDown', '', 'reader-1']];
    for (const [key, modifier, screen] of steps) {
      await press(page, key, modifier);
      await waitForScreen(page, shots, screen);
    }

    // F12: the screenshot as a download, the same file the native reader writes.
    const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await press(page, 'F12');
    const shotName = `${shipped}-00001.png`;
    for (let waited = 0; !fs.existsSync(path.join(downloads, shotName)) && waited < SCREEN_WAIT_MS; waited += 50) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.ok(fs.readFileSync(path.join(downloads, shotName)).equals(shots['reader-1']),
      'F12 downloads the screen as the native reader writes it');

    // F11: full screen through the browser's own API, and back.
    for (const wanted of ['canvas', null]) {
      await holdKey(page, 'F11');
      await page.waitForFunction((id) => (document.fullscreenElement?.id ?? null) === id,
        { timeout: SCREEN_WAIT_MS }, wanted);
    }

    await press(page, 'Escape');
    await waitForScreen(page, shots, 'essay');
    await press(page, 'Escape');
    assert.match(await waitForPanel(page, 'closed'), /The issue is closed/);

    await page.click('#closed .again');
    await waitForScreen(page, shots, 'cover');
    await press(page, 'Escape');
    await waitForPanel(page, 'closed');

    // A file that holds no issue, dropped on the page; one named by ?issue=.
    await drop(page, 'notes.txt', Buffer.from('no issue in here\n'));
    assert.match(await waitForPanel(page, 'message'), /notes\.txt holds no quire issue/);
    await page.goto(`${base}/?issue=notes.txt`);
    assert.match(await waitForPanel(page, 'message'), /notes\.txt holds no quire issue/);
    await page.goto(`${base}/?issue=${encodeURIComponent('http://example.invalid/x')}`);
    assert.match(await waitForPanel(page, 'message'), /opens only issues served beside it/);

    // The reader's own failure, shown in the page as the window's message
    // box shows it: an unbound reader opened by the page's button.
    await page.goto(`${base}/?issue=`);
    await waitForPanel(page, 'welcome');
    const unbound = path.join(path.dirname(quireBind), 'quire');
    let [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#welcome .open')]);
    await chooser.accept([unbound]);
    const failure = await waitForPanel(page, 'message');
    assert.match(failure, /^quire\n/);
    assert.match(failure, /You have to add data for this to work right\./);

    // The same issue bound onto a file for another system.
    [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#message .open')]);
    await chooser.accept([foreignBoundDemo()]);
    await waitForScreen(page, shots, 'cover');

    assert.deepStrictEqual(problems, [], 'the page threw no error');
    await Promise.race([running.browser.close(), new Promise((resolve) => setTimeout(resolve, 5000))]);
  } finally {
    endAll();
  }
  console.log('browser test passed');
}

main().then(() => process.exit(0), (error) => {
  console.error(error.stack || String(error));
  endAll();
  process.exit(1);
});
