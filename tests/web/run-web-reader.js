// The web reader run under node as a command, the way the native reader
// runs: `node run-web-reader.js SITE_DIR ISSUE_FILE [ARGUMENTS...]` plays the
// bound issue file in the current folder with the QUIRE_* settings and
// TMPDIR of the environment, prints what the reader prints and ends with its
// status.
//
// The reader's file system is in memory, laid out like the real one where
// the run touches it: the issue file and the input script stand at their
// own paths, the current folder is the same, and every file the run leaves
// in the current folder (snapshots) is copied out when it ends. The issue's
// stamp block is placed in the reader exactly as the page places it.
'use strict';

const fs = require('fs');
const path = require('path');

const [siteDir, issueArg, ...readerArguments] = process.argv.slice(2);
if (!siteDir || !issueArg) {
  console.error('usage: node run-web-reader.js SITE_DIR ISSUE_FILE [ARGUMENTS...]');
  process.exit(3);
}
const site = path.resolve(siteDir);
const { placeStampBlock } = require(path.join(site, 'quire-stamp.js'));
const createQuire = require(path.join(site, 'quire.js'));

const cwd = process.cwd();
const issuePath = path.resolve(cwd, issueArg);
const issueBytes = new Uint8Array(fs.readFileSync(issuePath));

// The settings the native reader reads from its environment.
const forwarded = Object.entries(process.env)
  .filter(([name]) => name.startsWith('QUIRE_') || name === 'TMPDIR');

function writeInto(FS, file, bytes) {
  FS.mkdirTree(path.dirname(file));
  FS.writeFile(file, bytes);
}

// Files under `dir` in the reader's file system, as paths.
function filesUnder(FS, dir) {
  const found = [];
  for (const name of FS.readdir(dir)) {
    if (name === '.' || name === '..') continue;
    const full = path.posix.join(dir, name);
    const mode = FS.stat(full).mode;
    if (FS.isDir(mode)) found.push(...filesUnder(FS, full));
    else if (FS.isFile(mode)) found.push(full);
  }
  return found;
}

function copyOut(FS, inputs) {
  for (const file of filesUnder(FS, cwd)) {
    if (inputs.has(file)) continue;
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, FS.readFile(file));
  }
}

const inputs = new Set([issuePath]);
let reader = null;
createQuire({
  wasmBinary: fs.readFileSync(path.join(site, 'quire.wasm')),
  thisProgram: issuePath,
  print: (line) => process.stdout.write(line + '\n'),
  printErr: (line) => process.stderr.write(line + '\n'),
  preRun: [(module) => {
    const { FS, ENV } = module;
    for (const [name, value] of forwarded) ENV[name] = value;
    FS.mkdirTree(cwd);
    FS.chdir(cwd);
    writeInto(FS, issuePath, issueBytes);
    // As on Linux, /proc/self/exe names the program: the issue file.
    FS.symlink(issuePath, '/proc/self/exe');
    if (process.env.QUIRE_SCRIPT) {
      const script = path.resolve(cwd, process.env.QUIRE_SCRIPT);
      if (fs.existsSync(script)) {
        writeInto(FS, script, fs.readFileSync(script));
        inputs.add(script);
      }
    }
    const tmp = process.env.TMPDIR;
    if (tmp && fs.existsSync(tmp)) FS.mkdirTree(path.resolve(cwd, tmp));
  }],
  onExit: (status) => {
    copyOut(reader.FS, inputs);
    process.exitCode = status;
  },
}).then((module) => {
  reader = module;
  // Where the page finds no stamp block, it refuses the file itself.
  const error = placeStampBlock(module.HEAPU8, issueBytes);
  if (error) {
    console.error(`run-web-reader: ${issuePath} holds no quire issue: ${error}`);
    process.exit(2);
  }
  module.callMain(readerArguments);
});
