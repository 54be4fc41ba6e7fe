// The browsers the page is tested in, started as a person's would be:
// Debian's chromium and firefox-esr (found on PATH, or named by
// QUIRE_CHROMIUM and QUIRE_FIREFOX), never a build a tool downloads, each
// with a profile of its own; and what the test reads of their processes
// from /proc. Firefox draws WebGL only where it has a display: it runs
// headless on a private Xvfb, where Mesa's llvmpipe draws on the CPU as on
// a machine without a GPU.
'use strict';

const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const KINDS = {
  chromium: { setting: 'QUIRE_CHROMIUM', names: ['chromium'] },
  firefox: { setting: 'QUIRE_FIREFOX', names: ['firefox-esr', 'firefox'] },
};

function executable(kind) {
  const { setting, names } = KINDS[kind];
  if (process.env[setting]) return process.env[setting];
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error(`no ${names[0]} on PATH (${setting} names another)`);
}

// A private X server on a display number it picks itself.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let said = '';
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`Xvfb ended at once (status ${code})`)));
    server.stdio[3].on('data', (text) => {
      said += String(text);
      if (said.includes('\n')) {
        resolve({ display: `:${said.trim()}`, stop: () => server.kill() });
      }
    });
  });
}

// The browser, with downloads going into `downloads` and its own
// temporary files into `tmp` (a browser killed leaves them behind; kept
// short, since a socket inside has a short limit on its path).
async function launch(kind, { profile, downloads, display, tmp }) {
  const env = { ...process.env, TMPDIR: tmp };
  if (kind === 'chromium') {
    const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const browser = await puppeteer.launch({
      executablePath: executable(kind), headless: true, args, defaultViewport: null, userDataDir: profile, env,
    });
    const page = (await browser.pages())[0] || await browser.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    return { browser, page };
  }
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: executable(kind), headless: true, defaultViewport: null,
    userDataDir: profile, env: { ...env, DISPLAY: display },
    extraPrefsFirefox: {
      'browser.download.folderList': 2,
      'browser.download.dir': downloads,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'browser.download.start_downloads_in_tmp_dir': false,
      'browser.download.alwaysOpenPanel': false,
    },
  });
  const page = (await browser.pages())[0] || await browser.newPage();
  return { browser, page };
}

// /proc of the browser's processes: its own and all it started.
function processTree(root) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
    } catch (error) {
      // Gone meanwhile.
    }
  }
  const tree = [];
  const visit = (pid) => {
    tree.push(pid);
    for (const child of children.get(pid) || []) visit(child);
  };
  visit(root);
  return tree;
}

// Its words (Chromium writes its own over its arguments, as one string).
function commandWords(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
  } catch (error) {
    return [];
  }
}

// The processes that run pages: Chromium's renderers, Firefox's content
// processes for tabs.
function pageProcesses(browser) {
  return processTree(browser.process().pid).filter((pid) => {
    const words = commandWords(pid);
    return (words.includes('--type=renderer') && !words.includes('--top-chrome-webui')) ||
      (words.includes('-contentproc') && words.includes('-isForBrowser'));
  });
}

const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim()) || 100;

// CPU seconds the processes have used, user and system.
function cpuSeconds(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch (error) {
      // Gone meanwhile.
    }
  }
  return ticks / ticksPerSecond;
}

// Resident memory of the processes, in bytes.
function residentBytes(pids) {
  let total = 0;
  for (const pid of pids) {
    try {
      const rss = /VmRSS:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (rss) total += Number(rss[1]) * 1024;
    } catch (error) {
      // Gone meanwhile.
    }
  }
  return total;
}

module.exports = { startXvfb, launch, processTree, pageProcesses, cpuSeconds, residentBytes };
