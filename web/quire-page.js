// The page around the web reader: it takes a bound issue file (dropped,
// opened with the button or by the system's file handler, or named by
// ?issue= or by quire-bind web) and runs the reader on it in the canvas
// (quire-run.js). The page lays the canvas out in whole device pixels,
// offers the window's keys (F11, Alt+Enter) and its scaling, shows what the
// window's message box would, asks before a dropped file takes the place of
// the issue being read, and keeps what it opened for reading offline.
(function () {
  'use strict';

  const stage = document.getElementById('stage');
  const room = document.getElementById('room');
  const canvas = document.getElementById('canvas');
  const fileInput = document.getElementById('file');
  const replaceDialog = document.getElementById('replace');
  const panels = ['welcome', 'loading', 'message', 'closed'].map((id) => document.getElementById(id));
  const query = new URLSearchParams(location.search);
  let hold = query.get('hold');
  let at = query.get('at');

  let run = null;      // the reader's run, while there is one
  let issue = null;    // { name, bytes } of the last issue opened
  let next = null;     // what opens once the run has ended: a function
  const NOTICE_MS = 4000;
  let noticeTimer = 0;
  let around = [];     // the reading around the run (quire-reading.js, quire-touch.js)
  if (QuireTouch.isTouchDevice()) document.body.classList.add('touch');

  // Text, places and touch go with a run from its start to its end.
  function aroundRun(module) {
    const text = QuireReading.attach(module, { canvas, stage: room, offerIn: document.getElementById('bar'),
      issueSize: issue.bytes.length,
      onView: (view) => { for (const part of around) if (part.viewed) part.viewed(view); } });
    around = [text];
    if (document.body.classList.contains('touch'))
      around.push(QuireTouch.attach(text, { canvas, room, openFile: () => fileInput.click() }));
    document.body.classList.add('reading');
  }
  function runOver() {
    for (const part of around) part.detach();
    around = [];
    document.body.classList.remove('reading');
  }

  function show(id) {
    for (const panel of panels) panel.hidden = panel.id !== id;
    if (id === 'welcome' || id === 'message' || id === 'closed') listOpenedBefore();
  }

  function showMessage(title, text) {
    document.getElementById('message-title').textContent = title;
    document.getElementById('message-text').textContent = text;
    for (const button of document.querySelectorAll('#message .again')) button.hidden = !issue;
    show('message');
  }

  // A word of the page's own in the bar for a few seconds.
  function notice(text) {
    const output = document.getElementById('notice');
    output.textContent = text;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => { output.textContent = ''; }, NOTICE_MS);
  }

  function layout() {
    QuireFit.fit(canvas, room);
    if (run) run.relaid();
  }

  function showProgress(received, total) {
    const bar = document.getElementById('progress');
    bar.hidden = false;
    if (total > 0) {
      bar.max = total;
      bar.value = Math.min(received, total);
    } else {
      bar.removeAttribute('value');
    }
    document.getElementById('progress-text').textContent = total > 0
      ? `${QuireFetch.sizeText(received)} of ${QuireFetch.sizeText(total)}`
      : QuireFetch.sizeText(received);
  }

  function loading(text) {
    show('loading');
    document.getElementById('loading-text').textContent = text;
    document.getElementById('progress').hidden = true;
    document.getElementById('progress-text').textContent = '';
  }

  function ended(result) {
    run = null;
    runOver();
    reopening = false;  // (a reopened issue that never started)
    document.getElementById('issue-name').textContent = '';
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    if (next) {
      const then = next;
      next = null;
      then();
    } else if (result.closed) {
      show('closed');
      document.querySelector('#closed .again').focus();
    } else {
      showMessage(result.title, result.text);
    }
  }

  // For quire-bind serve's script (quire-live.js): where the reader stands,
  // and the issue at `source` opened in place of the one being read, at a
  // place, without asking and without holding its start-up picture.
  // A rebuild told while the last one is still loading waits for it, so
  // the newest is the one read.
  let reopening = false, reopenWanted = null;
  window.quireLive = {
    place: () => (run ? run.place() : ''),
    reopen(source, place) {
      if (reopening) {
        reopenWanted = () => window.quireLive.reopen(source, window.quireLive.place() || place);
        return;
      }
      const opening = () => {
        at = place;
        hold = 0;
        reopening = true;
        openNamedIssue(source).finally(() => { if (!run) reopened(); });
      };
      if (!run) {
        opening();
        return;
      }
      next = opening;
      run.close();
    },
  };
  // Once a reopened issue runs (or failed to), a rebuild that waited goes.
  function reopened() {
    reopening = false;
    const wanted = reopenWanted;
    reopenWanted = null;
    if (wanted) wanted();
  }

  function read(opened) {
    if (run) return;
    issue = opened;
    loading(`Opening ${issue.name}…`);
    layout();
    run = QuireRun.start({
      canvas,
      name: issue.name,
      bytes: issue.bytes,
      wasmUrl: 'quire.wasm',
      hold,
      at,
      scaling: QuireSettings.scaling(),
      keysOnCanvas: false,
      onStarted(module) {
        reopened();
        show(null);
        document.getElementById('issue-name').textContent = issue.name;
        if (document.activeElement) document.activeElement.blur();
        aroundRun(module);
      },
      onTitle(text) { document.title = text; },
      onNotice: notice,
      onEnd: ended,
    });
  }

  // A file that holds no stamp block is no issue: said here, without
  // starting the reader. Every other check is the reader's own.
  function open(name, bytes) {
    const format = QuireStamp.portableFormat(bytes);
    if (format !== 0 && format !== QuireStamp.PORTABLE_FORMAT) {
      issue = null;
      showMessage(`${name} is a portable issue file of another format`,
        `This page reads format ${QuireStamp.PORTABLE_FORMAT}; the file says "format ${format < 0 ? '?' : format}". ` +
        'A newer quire page reads it.');
      return;
    }
    const found = QuireStamp.findStampBlock(bytes);
    if (found.error) {
      issue = null;
      showMessage(`${name} holds no quire issue`, found.error);
      return;
    }
    read({ name: QuireRun.fileName(name), bytes });
  }

  async function openFile(file) {
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      showMessage(`${file.name} could not be read`, String(error.message || error));
      return;
    }
    if (QuireStamp.findStampBlock(bytes).error) {
      open(file.name, bytes);
      return;
    }
    const kept = await QuireOffline.keepFile(file);
    if (kept) QuireOffline.remember(file.name, kept);
    open(file.name, bytes);
  }

  // An issue fetched from this origin: ?issue=, quire-bind web's, one
  // opened before. `size`: its size when the page knows it.
  async function openNamedIssue(source, size = 0) {
    const { url, error } = QuireFetch.sameOriginUrl(source);
    if (error) {
      issue = null;
      showMessage(error, url ? url.href : source);
      return;
    }
    const name = QuireFetch.nameOf(url);
    loading(`Loading ${name}…`);
    QuireRun.compileReader('quire.wasm').catch(() => {});  // meanwhile
    let bytes;
    try {
      bytes = await QuireFetch.fetchFile(url, { size, onProgress: showProgress });
    } catch (error) {
      issue = null;
      showMessage(`${name} could not be loaded`, String(error.message || error));
      return;
    }
    if (!QuireStamp.findStampBlock(bytes).error) QuireOffline.remember(name, url.href);
    open(name, bytes);
  }

  // While an issue is open, what would take its place asks first.
  function offer(what, opening) {
    if (!run) {
      opening();
      return;
    }
    if (replaceDialog.open) return;
    document.getElementById('replace-question').textContent =
      `Open ${what} in place of ${issue.name}? ${issue.name} closes.`;
    replaceDialog.returnValue = '';
    replaceDialog.showModal();
    replaceDialog.addEventListener('close', () => {
      if (replaceDialog.returnValue !== 'replace' || !run) return;
      next = opening;
      run.close();
    }, { once: true });
  }

  async function listOpenedBefore() {
    const kept = await QuireOffline.openedBefore();
    for (const list of document.querySelectorAll('.opened-before')) {
      const items = list.querySelector('ul');
      items.replaceChildren(...kept.map((entry) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = entry.name;
        button.addEventListener('click', () => offer(entry.name, () => openNamedIssue(entry.url)));
        const item = document.createElement('li');
        item.append(button);
        return item;
      }));
      list.hidden = kept.length === 0;
    }
  }

  // The window's keys, and Alt with a letter for the reader rather than the
  // browser's menus. While the question is open, the keys are its own.
  window.addEventListener('keydown', (event) => {
    if (replaceDialog.open) return;
    if (run && QuireFullScreen.isToggleKey(event)) {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (!event.repeat) QuireFullScreen.toggle(stage, notice);
      return;
    }
    if (run && event.altKey && !event.ctrlKey && !event.metaKey) event.preventDefault();
  }, true);
  window.addEventListener('keyup', (event) => {
    if (run && event.key === 'Alt') event.preventDefault();
  }, true);
  // Registered before the reader's own listeners, so it is heard first.
  for (const type of ['keydown', 'keyup', 'keypress']) {
    window.addEventListener(type, (event) => {
      if (replaceDialog.open) event.stopImmediatePropagation();
    });
  }
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  for (const button of document.querySelectorAll('button.open')) {
    button.addEventListener('click', () => fileInput.click());
  }
  for (const button of document.querySelectorAll('button.again')) {
    button.addEventListener('click', () => { if (issue) read(issue); });
  }
  document.getElementById('full-screen').addEventListener('click', () => QuireFullScreen.toggle(stage, notice));
  QuireSettings.bindScaling(document.getElementById('scaling'), (scaling) => {
    if (run) run.setScaling(scaling);
  });
  fileInput.addEventListener('change', () => {
    const file = fileInput.files[0];
    fileInput.value = '';
    if (file) offer(file.name, () => openFile(file));
  });

  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file) offer(file.name, () => openFile(file));
  });

  // Opened through the system, where the page is installed as an app.
  if ('launchQueue' in window) {
    window.launchQueue.setConsumer(async (launch) => {
      if (!launch.files || launch.files.length === 0) return;
      const file = await launch.files[0].getFile();
      offer(file.name, () => openFile(file));
    });
  }

  QuireFit.watch(room, layout);
  layout();
  QuireOffline.register();

  // ?issue= with nothing after it: no issue, whatever quire-bind named.
  const meta = document.querySelector('meta[name="quire-issue"]');
  const named = query.has('issue') ? query.get('issue') : meta.content;
  const size = !query.has('issue') && Number(meta.dataset.size) > 0 ? Number(meta.dataset.size) : 0;
  if (named) openNamedIssue(named, size);
  else show('welcome');
})();
