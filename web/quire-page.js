// The page around the web reader: it takes a bound issue file (dropped,
// opened, or named by ?issue= or by quire-bind web), puts it in the reader's
// file system under its own name, places its stamp block in the reader and
// runs the reader's main. The reader draws into the canvas and reads the
// keyboard and mouse through its SDL2 host, as in its window; the page shows
// what the window's message box would, and a screen once the reader ends.
(function () {
  'use strict';

  const canvas = document.getElementById('canvas');
  const fileInput = document.getElementById('file');
  const panels = ['welcome', 'loading', 'message', 'closed'].map((id) => document.getElementById(id));
  // What the window's failure box shows: the tail of what the run printed.
  const RECENT_OUTPUT_LIMIT = 4096;
  const SCREENSHOT_FOLDER = '/screenshots';
  const ISSUE_FOLDER = '/issues';

  let compiledReader = null;  // quire.wasm, compiled once for every run
  let reading = false;
  let issue = null;           // { name, bytes } of the last issue opened
  let around = [];            // the reading around the run (quire-reading.js, quire-touch.js)
  const stage = document.getElementById('stage');
  if (QuireTouch.isTouchDevice()) document.body.classList.add('touch');

  // Text, places and touch go with a run from its start to its end.
  function aroundRun(module) {
    const text = QuireReading.attach(module, { canvas, stage, issueSize: issue.bytes.length,
      onView: (view) => { for (const part of around) if (part.viewed) part.viewed(view); } });
    around = [text];
    if (document.body.classList.contains('touch'))
      around.push(QuireTouch.attach(text, { canvas, stage, openFile: () => fileInput.click() }));
    document.body.classList.add('reading');
  }
  function runOver() {
    for (const part of around) part.detach();
    around = [];
    document.body.classList.remove('reading');
  }

  function show(id) {
    for (const panel of panels) panel.hidden = panel.id !== id;
  }

  function showMessage(title, text) {
    document.getElementById('message-title').textContent = title;
    document.getElementById('message-text').textContent = text;
    for (const button of document.querySelectorAll('#message .again')) button.hidden = !issue;
    show('message');
  }

  // A name that is one plain file name in the reader's file system.
  function fileName(name) {
    const plain = String(name || '').replace(/[/\\\0]/g, '_');
    return plain === '' || plain === '.' || plain === '..' ? 'issue' : plain;
  }

  function compileReader() {
    if (!compiledReader) {
      compiledReader = fetch('quire.wasm', { credentials: 'same-origin' })
        .then((response) => {
          if (!response.ok) throw new Error(`quire.wasm: ${response.status} ${response.statusText}`);
          return response.arrayBuffer();
        })
        .then((bytes) => WebAssembly.compile(bytes));
      compiledReader.catch(() => { compiledReader = null; });
    }
    return compiledReader;
  }

  function saveScreenshot(reader, path) {
    const data = reader.FS.readFile(path);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([data], { type: 'image/png' }));
    link.download = path.slice(path.lastIndexOf('/') + 1);
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  function stopped(title, text) {
    reading = false;
    runOver();
    showMessage(title, text);
  }

  function ended(status, output, errors) {
    if (status === 2) {
      stopped(issue.name, output.slice(-RECENT_OUTPUT_LIMIT).trim());
    } else if (status === 3) {
      stopped(issue.name, errors.join('\n').trim());
    } else {
      reading = false;
      runOver();
      show('closed');
      document.querySelector('#closed .again').focus();
    }
  }

  async function read(opened) {
    if (reading) return;
    issue = opened;
    reading = true;
    show('loading');
    document.getElementById('loading-text').textContent = `Opening ${issue.name}…`;
    const path = `${ISSUE_FOLDER}/${issue.name}`;
    let output = '';
    const errors = [];
    let reader = null;
    let compiled;
    try {
      compiled = await compileReader();
    } catch (error) {
      stopped('The reader could not be loaded', String(error.message || error));
      return;
    }
    const hold = new URLSearchParams(location.search).get('hold');
    createQuire({
      canvas,
      thisProgram: path,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled),
          (error) => stopped('The reader could not be started', String(error.message || error)));
        return {};
      },
      print(line) {
        output += line + '\n';
        console.log(line);
      },
      printErr(line) {
        errors.push(line);
        console.warn(line);
        const shot = /^quire: screenshot (\/.+\.png)$/.exec(line);
        if (shot && reader) saveScreenshot(reader, shot[1]);
      },
      preRun: [(module) => {
        // Failures appear in the page, not in a browser dialog.
        module.ENV.QUIRE_NO_DIALOG = '1';
        module.ENV.QUIRE_SHOTDIR = SCREENSHOT_FOLDER;
        // The page remembers where each issue was left, and offers it.
        module.ENV.QUIRE_RESUME = '0';
        if (hold !== null) module.ENV.QUIRE_HOLD_MS = hold;
        module.FS.mkdirTree(ISSUE_FOLDER);
        module.FS.writeFile(path, issue.bytes);
        // As on Linux, /proc/self/exe names the program: the issue file.
        module.FS.symlink(path, '/proc/self/exe');
      }],
      onExit: (status) => ended(status, output, errors),
      onAbort: (what) => stopped(issue.name, `The reader stopped: ${what}`),
    }).then((module) => {
      reader = module;
      const error = QuireStamp.placeStampBlock(module.HEAPU8, issue.bytes);
      if (error) {
        stopped('The reader could not be prepared', error);
        return;
      }
      show(null);
      if (document.activeElement) document.activeElement.blur();
      module.callMain([]);
      aroundRun(module);
    }, (error) => stopped('The reader could not be started', String(error.message || error)));
  }

  // A file that holds no stamp block is no issue: said here, without
  // starting the reader. Every other check is the reader's own.
  function open(name, buffer) {
    const bytes = new Uint8Array(buffer);
    const found = QuireStamp.findStampBlock(bytes);
    if (found.error) {
      issue = null;
      showMessage(`${name} holds no quire issue`, found.error);
      return;
    }
    read({ name: fileName(name), bytes });
  }

  function openFile(file) {
    if (!file || reading) return;
    file.arrayBuffer().then((buffer) => open(file.name, buffer),
      (error) => showMessage(`${file.name} could not be read`, String(error)));
  }

  // ?issue=URL, or the issue quire-bind web placed beside the page. Only
  // issues served from the page's own origin are fetched.
  async function openNamedIssue(source) {
    let url;
    try {
      url = new URL(source, location.href);
    } catch (error) {
      showMessage('No issue at that address', source);
      return;
    }
    if (url.origin !== location.origin) {
      showMessage('The page opens only issues served beside it', url.href);
      return;
    }
    const name = decodeURIComponent(url.pathname.slice(url.pathname.lastIndexOf('/') + 1));
    show('loading');
    document.getElementById('loading-text').textContent = `Loading ${name}…`;
    compileReader().catch(() => {});  // meanwhile
    try {
      const response = await fetch(url, { credentials: 'same-origin' });
      if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
      open(name, await response.arrayBuffer());
    } catch (error) {
      showMessage(`${name} could not be loaded`, String(error.message || error));
    }
  }

  // Alt with a letter belongs to the reader, not to the browser's menus.
  window.addEventListener('keydown', (event) => {
    if (reading && event.altKey && !event.ctrlKey && !event.metaKey) event.preventDefault();
  }, true);
  window.addEventListener('keyup', (event) => {
    if (reading && event.key === 'Alt') event.preventDefault();
  }, true);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  for (const button of document.querySelectorAll('button.open')) {
    button.addEventListener('click', () => fileInput.click());
  }
  for (const button of document.querySelectorAll('button.again')) {
    button.addEventListener('click', () => { if (issue) read(issue); });
  }
  fileInput.addEventListener('change', () => {
    openFile(fileInput.files[0]);
    fileInput.value = '';
  });

  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    if (!reading) document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    if (event.dataTransfer && event.dataTransfer.files.length > 0) openFile(event.dataTransfer.files[0]);
  });

  // ?issue= with nothing after it: no issue, whatever quire-bind named.
  const query = new URLSearchParams(location.search);
  const named = query.has('issue') ? query.get('issue')
    : document.querySelector('meta[name="quire-issue"]').content;
  if (named) openNamedIssue(named);
  else show('welcome');
})();
