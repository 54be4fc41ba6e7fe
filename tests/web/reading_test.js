// Reading the demo in the page, in Debian's chromium driven by
// puppeteer-core: the text layer (find-in-page finds a word of the cover,
// the accessibility tree holds the cover's text and says where a key led,
// the layer holds what the native reader's `text` lists for the same
// screens), axe-core's WCAG 2 A and AA rules (the counts of each kind are
// printed), places (a link's fragment opens its page, Back and Forward move
// inside the issue, opening the page again offers to continue), and a phone
// (390x844, touch, device scale 3) reading by touch alone: a section and a
// page from the bar, three text pages swiped through, a photo opened and
// closed, the issue left and another opened.
//
// usage: node reading_test.js QUIRE_BIND DEMO_ISSUE WEB_READER_DIR
'use strict';

const assert = require('assert');
const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [quireBind, demo, webReader] = process.argv.slice(2).map((arg) => path.resolve(arg));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quire-reading-'));
const WAIT_MS = 20000;
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

function chromiumPath() {
  if (process.env.QUIRE_CHROMIUM) return process.env.QUIRE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no chromium on PATH (QUIRE_CHROMIUM names another)');
}

function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
      '--directory', dir], { stdio: ['ignore', 'pipe', 'ignore'] });
    server.on('error', reject);
    server.stdout.on('data', (text) => {
      const port = /port (\d+)/.exec(String(text));
      if (port) resolve({ server, base: `http://127.0.0.1:${port[1]}` });
    });
  });
}

// What the native reader's `text` lists for the screen the keys lead to:
// the texts of its runs, in reading order.
function nativeTexts(keys) {
  const dir = fs.mkdtempSync(path.join(work, 'native-'));
  fs.writeFileSync(path.join(dir, 'script.txt'), [...keys.map((k) => `key ${k}`), 'text screen.txt', 'quit'].join('\n'));
  try {
    execFileSync(demo, [], { cwd: dir, stdio: 'pipe', env: { ...process.env, QUIRE_VIDEO: 'headless', QUIRE_SCRIPT: 'script.txt' } });
  } catch (error) {
    assert.strictEqual(error.status, 1, `the native reader: ${error.stderr}`);
  }
  return fs.readFileSync(path.join(dir, 'screen.txt'), 'utf8').trim().split('\n')
    .map((line) => line.split(' ').slice(4).join(' '));
}

// The page's text layer: the texts of its runs, in the order they stand.
const layerTexts = (page) => page.$$eval('#text-layer span', (spans) => spans.map((s) => s.textContent));

async function waitForSaid(page, said) {
  try {
    await page.waitForFunction((want) => document.getElementById('said')?.textContent === want,
      { timeout: WAIT_MS }, said);
  } catch (error) {
    const now = await page.$eval('#said', (e) => e.textContent).catch(() => '(no live region)');
    throw new Error(`the page never said "${said}"; it says "${now}"`);
  }
}

async function waitForLayer(page, keys) {
  const want = nativeTexts(keys);
  await page.waitForFunction((texts) => {
    const spans = [...document.querySelectorAll('#text-layer span')].map((s) => s.textContent);
    return JSON.stringify(spans) === JSON.stringify(texts);
  }, { timeout: WAIT_MS }, want).catch(async () => {
    assert.deepStrictEqual(await layerTexts(page), want, `the text layer after ${keys.join(' ')}`);
  });
}

// The centre of the first run that reads `text`, in CSS pixels.
async function centreOf(page, text) {
  const box = await page.waitForFunction((wanted) => {
    const span = [...document.querySelectorAll('#text-layer span')].find((s) => s.textContent === wanted);
    if (!span) return null;
    const r = span.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, { timeout: WAIT_MS }, text);
  return box.jsonValue();
}

// A finger's swipe over 210 ms, stamped so, however long the browser takes
// to hear of each step.
async function swipe(page, cdp, from, to) {
  const steps = 6, start = Date.now() / 1000;
  const send = (type, touchPoints, i) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints, timestamp: start + i * 0.03 });
  await send('touchStart', [{ x: from.x, y: from.y }], 0);
  for (let i = 1; i <= steps; ++i) {
    await send('touchMove', [{ x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps }], i);
  }
  await send('touchEnd', [], steps + 1);
}

async function tapSelector(page, selector) {
  const box = await (await page.waitForSelector(selector, { visible: true, timeout: WAIT_MS })).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

async function desktop(browser, base) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 960 });
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  await page.goto(`${base}/?hold=0`);
  await waitForSaid(page, 'Section 0, COVER, page A');
  await waitForLayer(page, []);
  assert.strictEqual(await page.evaluate(() => location.hash), '#0A', 'the address names the cover');

  // Find in the page, and the accessibility tree.
  assert.strictEqual(await page.evaluate(() => window.find('magazine')), true, 'find-in-page finds a word of the cover');
  await page.evaluate(() => getSelection().removeAllRanges());
  let tree = JSON.stringify(await page.accessibility.snapshot({ interestingOnly: false }));
  for (const text of ['The magazine that', 'reads itself', '0=COVER']) {
    assert.ok(tree.includes(text), `the accessibility tree holds "${text}"`);
  }
  await page.keyboard.press('4');
  await waitForSaid(page, 'Section 4, GALLERY, page A');
  tree = JSON.stringify(await page.accessibility.snapshot({ interestingOnly: false }));
  assert.ok(tree.includes('Section 4, GALLERY, page A'), 'the live region is in the accessibility tree');
  await waitForLayer(page, ['4']);
  // Ctrl+A selects the screen's text, not the reader's keys.
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  assert.ok((await page.evaluate(() => String(getSelection()))).includes('GALLERY'), 'Ctrl+A selects the text');
  await page.evaluate(() => getSelection().removeAllRanges());

  // axe-core, WCAG 2 A and AA, on the pages and in the text reader.
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  for (const [keys, said] of [[[], 'Section 4, GALLERY, page A'], [['5', 'Alt+KeyA'], 'text page 1 of']]) {
    for (const key of keys) {
      const [modifier, name] = key.includes('+') ? key.split('+') : [null, key];
      if (modifier) await page.keyboard.down(modifier);
      await page.keyboard.press(name);
      if (modifier) await page.keyboard.up(modifier);
    }
    await page.waitForFunction((w) => document.getElementById('said').textContent.startsWith(w), { timeout: WAIT_MS }, said);
    const results = await page.evaluate(() => axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] } }));
    const kinds = ['violations', 'incomplete', 'passes', 'inapplicable'];
    console.log(`axe-core on "${said}…": ${kinds.map((k) => `${results[k].length} ${k}`).join(', ')}` +
      (results.incomplete.length ? ` (to be checked by hand: ${results.incomplete.map((r) => r.id).join(', ')})` : ''));
    assert.deepStrictEqual(results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`), [],
      'no WCAG 2 A or AA violation');
  }
  await page.keyboard.press('Escape');
  await waitForSaid(page, 'Section 5, ESSAY, page A');

  // A fragment opens its place; Back and Forward move inside the issue.
  await page.goto(`${base}/?hold=0#4B`);
  await waitForSaid(page, 'Section 4, GALLERY, page B');
  await waitForLayer(page, ['4', 'b']);
  await page.keyboard.press('c');
  await waitForSaid(page, 'Section 4, GALLERY, page C');
  await page.waitForFunction(() => location.hash === '#4C', { timeout: WAIT_MS });
  await page.goBack();
  await waitForSaid(page, 'Section 4, GALLERY, page B');
  assert.strictEqual(await page.evaluate(() => location.hash), '#4B');
  await page.goForward();
  await waitForSaid(page, 'Section 4, GALLERY, page C');
  // A link with a place in it, to a text page.
  await page.evaluate(() => {
    const link = Object.assign(document.createElement('a'), { href: '#5A-a2', textContent: 'the essay, page 2' });
    document.body.append(link);
    link.click();
  });
  await page.waitForFunction(() => document.getElementById('said').textContent.startsWith('text page 2 of'),
    { timeout: WAIT_MS });
  await waitForLayer(page, ['5', 'alt+a', 'pgdn']);
  // A reload keeps the place in the address; opening the page again without
  // one offers to continue where reading stopped.
  await page.reload();
  await page.waitForFunction(() => document.getElementById('said')?.textContent.startsWith('text page 2 of'),
    { timeout: WAIT_MS });
  await page.goto(`${base}/?hold=0`);
  await waitForSaid(page, 'Section 0, COVER, page A');
  await page.waitForSelector('#continue:not([hidden])', { timeout: WAIT_MS });
  assert.match(await page.$eval('#continue', (e) => e.textContent), /Continue at 5A-a2/);
  await page.click('#continue .go');
  await page.waitForFunction(() => document.getElementById('said').textContent.startsWith('text page 2 of'),
    { timeout: WAIT_MS });
  assert.deepStrictEqual(problems, [], 'the page threw no error');
  await page.close();
}

async function phone(browser, base) {
  const page = await browser.newPage();
  await page.emulate({ viewport: PHONE, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
  const cdp = await page.createCDPSession();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));

  // The welcome panel offers the file picker first.
  await page.goto(`${base}/?issue=`);
  await page.waitForSelector('#welcome .open', { visible: true, timeout: WAIT_MS });
  assert.strictEqual(await page.$eval('#welcome .drop-hint', (e) => getComputedStyle(e).display), 'none');

  await page.goto(`${base}/?hold=0`);
  await waitForSaid(page, 'Section 0, COVER, page A');
  // Every control is at least 44 CSS pixels each way.
  const sizes = await page.$$eval('#reading-bar > button', (buttons) => buttons.map((b) => {
    const r = b.getBoundingClientRect();
    return [b.textContent, Math.round(r.width), Math.round(r.height)];
  }));
  assert.strictEqual(sizes.length, 4, 'four controls');
  for (const [name, width, height] of sizes) assert.ok(width >= 44 && height >= 44, `${name} is ${width}x${height}`);
  const canvas = await page.$eval('#canvas', (c) => c.getBoundingClientRect().toJSON());
  const bar = await page.$eval('#reading-bar', (b) => b.getBoundingClientRect().toJSON());
  assert.ok(bar.top >= canvas.bottom - 1, 'the bar lies under the screen');

  // A section and a page from the bar.
  await tapSelector(page, '#reading-bar .sections');
  await tapSelector(page, '#section-list button:nth-child(5)');
  await waitForSaid(page, 'Section 4, GALLERY, page A');
  await tapSelector(page, '#reading-bar .pages');
  await tapSelector(page, '#page-list button:nth-child(2)');
  await waitForSaid(page, 'Section 4, GALLERY, page B');

  // Pages by swipes, a photo opened and closed by taps.
  const middle = { x: canvas.left + canvas.width / 2, y: canvas.top + canvas.height / 2 };
  await swipe(page, cdp, { x: middle.x + 120, y: middle.y }, { x: middle.x - 120, y: middle.y });
  await waitForSaid(page, 'Section 4, GALLERY, page C');
  await swipe(page, cdp, { x: middle.x - 120, y: middle.y }, { x: middle.x + 120, y: middle.y });
  await waitForSaid(page, 'Section 4, GALLERY, page B');
  const strip = await centreOf(page, 'Alt-A=Photo');
  await page.touchscreen.tap(strip.x, strip.y);
  await waitForSaid(page, 'photo; any key returns');
  await page.touchscreen.tap(middle.x, middle.y);
  await waitForSaid(page, 'Section 4, GALLERY, page B');

  // The essay: its strip opens the text reader, swipes turn three pages.
  await tapSelector(page, '#reading-bar .sections');
  await tapSelector(page, '#section-list button:nth-child(6)');
  await waitForSaid(page, 'Section 5, ESSAY, page A');
  const more = await centreOf(page, 'ALT-A=More');
  await page.touchscreen.tap(more.x, more.y);
  await page.waitForFunction(() => document.getElementById('said').textContent.startsWith('text page 1 of'), { timeout: WAIT_MS });
  for (const n of [2, 3, 4]) {
    await swipe(page, cdp, { x: middle.x + 120, y: middle.y }, { x: middle.x - 120, y: middle.y });
    await page.waitForFunction((k) => document.getElementById('said').textContent.startsWith(`text page ${k} of`),
      { timeout: WAIT_MS }, n);
  }
  await waitForLayer(page, ['5', 'alt+a', 'pgdn', 'pgdn', 'pgdn']);

  // Two fingers zoom in and move the screen; a double tap puts it back.
  const apart = (d) => [{ x: middle.x - d, y: middle.y, id: 0 }, { x: middle.x + d, y: middle.y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: apart(20) });
  for (const d of [40, 60, 80]) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: apart(d) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  assert.match(await page.$eval('#canvas', (c) => c.style.transform), /scale\(4\)/, 'the pinch zoomed in');
  // As a finger taps, 60 ms apart, however long the browser takes to hear of it.
  const tapped = Date.now() / 1000;
  for (const [i, type] of ['touchStart', 'touchEnd', 'touchStart', 'touchEnd'].entries()) {
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [middle],
      timestamp: tapped + i * 0.06 });
  }
  await page.waitForFunction(() => document.getElementById('canvas').style.transform === '', { timeout: WAIT_MS });

  // Back to the page, out of the issue, and another opened.
  await tapSelector(page, '#reading-bar .back');
  await waitForSaid(page, 'Section 5, ESSAY, page A');
  await tapSelector(page, '#reading-bar .back');
  await page.waitForSelector('#closed:not([hidden])', { timeout: WAIT_MS });
  assert.strictEqual(await page.evaluate(() => location.hash), '', 'a closed issue has no place in the address');
  const [chooser] = await Promise.all([page.waitForFileChooser(), tapSelector(page, '#closed .open')]);
  const another = path.join(work, 'another-issue');
  fs.copyFileSync(demo, another);
  await chooser.accept([another]);
  await waitForSaid(page, 'Section 0, COVER, page A');
  assert.deepStrictEqual(problems, [], 'the page threw no error');
  await page.close();
}

async function main() {
  const site = path.join(work, 'site');
  execFileSync(quireBind, ['web', demo, '-o', site, '--reader', webReader], { stdio: 'inherit' });
  const { server, base } = await serve(site);
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args, defaultViewport: null,
    userDataDir: fs.mkdtempSync(path.join(work, 'profile-')),
  });
  try {
    await desktop(browser, base);
    await phone(browser, base);
  } finally {
    await browser.close();
    server.kill();
  }
  fs.rmSync(work, { recursive: true, force: true });
  console.log('reading test passed');
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
