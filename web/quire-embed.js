// <quire-issue src="issue.quire"></quire-issue>: an issue in any page of
// the same origin, with this one script. The element is a 4:3 box in the
// page's flow with a reader of its own; a click gives it the keyboard (keys
// reach a reader only while its element has focus, so several on one page
// never read each other's), and its own button shows it full screen. The
// scripts it needs are loaded from beside this one.
(function () {
  'use strict';

  const here = new URL('.', document.currentScript.src);
  const NEEDED = ['quire-stamp.js', 'quire-fetch.js', 'quire-fit.js', 'quire-fullscreen.js', 'quire-run.js', 'quire.js'];
  let loaded = null;

  function loadScript(url) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = url;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${url} could not be loaded`));
      document.head.append(script);
    });
  }

  function loadReader() {
    if (!loaded) {
      loaded = NEEDED.reduce((before, file) => before.then(() => loadScript(new URL(file, here).href)), Promise.resolve());
      loaded.catch(() => { loaded = null; });
    }
    return loaded;
  }

  const STYLE = `
    :host { display: block; position: relative; aspect-ratio: 4 / 3; width: 100%; max-width: 100%;
      background: #000; color: #d8d8d8; font: 15px/1.4 system-ui, sans-serif; contain: content; }
    :host(:fullscreen) { width: 100%; height: 100%; aspect-ratio: auto; }
    .room { position: absolute; inset: 0; }
    canvas { position: absolute; display: block; background: #000; outline: none; image-rendering: pixelated; }
    :host(:focus-within) { outline: 3px solid #60a0ff; outline-offset: 2px; }
    :host(:fullscreen) { outline: none; }
    .panel { position: absolute; inset: 0; display: flex; flex-direction: column; align-items: center;
      justify-content: center; gap: 0.5em; padding: 1em; text-align: center; background: #000; overflow: auto; }
    .panel[hidden], [hidden] { display: none !important; }
    .title { font-weight: 600; }
    .text { white-space: pre-wrap; max-width: 36em; text-align: left; }
    progress { width: 60%; }
    button { font: inherit; padding: 0.35em 0.9em; border: 0; border-radius: 3px; color: #000;
      background: #e8e8e8; cursor: pointer; }
    button:focus-visible { outline: 3px solid #60a0ff; outline-offset: 2px; }
    .full-screen { position: absolute; top: 6px; right: 6px; opacity: 0; transition: opacity 0.15s; }
    :host(:hover) .full-screen, .full-screen:focus-visible { opacity: 0.85; }
    :host(:fullscreen) .full-screen { display: none; }
    .notice { position: absolute; left: 6px; bottom: 6px; padding: 0.2em 0.6em; background: rgb(0 0 0 / 0.7);
      border-radius: 3px; font-size: 13px; }
    .notice:empty { display: none; }
    @media (prefers-color-scheme: light) {
      .panel { background: #f4f4f4; color: #1a1a1a; }
      button { color: #fff; background: #1f4f8f; }
    }`;

  class QuireIssue extends HTMLElement {
    static get observedAttributes() { return ['src']; }

    constructor() {
      super();
      const shadow = this.attachShadow({ mode: 'open' });
      shadow.innerHTML = `<style>${STYLE}</style>
        <div class="room"><canvas tabindex="0" aria-label="An issue's screen: click to read"></canvas></div>
        <div class="panel" role="status">
          <div class="title"></div><progress hidden></progress><div class="text"></div>
          <button type="button" class="again" hidden>Read it again</button>
        </div>
        <button type="button" class="full-screen" title="Full screen">Full screen</button>
        <output class="notice" aria-live="polite"></output>`;
      this.room = shadow.querySelector('.room');
      this.canvas = shadow.querySelector('canvas');
      this.panel = shadow.querySelector('.panel');
      this.run = null;
      this.bytes = null;
      this.name = '';
      this.noticeTimer = 0;
      this.generation = 0;  // which src the work under way is for

      shadow.querySelector('.again').addEventListener('click', () => this.read());
      shadow.querySelector('.full-screen').addEventListener('click', () => this.fullScreen());
      // The first click on a reader that does not have the keyboard only
      // gives it; until then its pointer stays still.
      const focusFirst = (event) => {
        if (!this.run || this.shadowRoot.activeElement === this.canvas) return;
        event.stopPropagation();
        if (event.type === 'mousedown') {
          event.preventDefault();
          this.canvas.focus();
        }
      };
      for (const type of ['mousedown', 'mousemove', 'wheel']) this.room.addEventListener(type, focusFirst, true);
      this.canvas.addEventListener('keydown', (event) => {
        if (QuireFullScreen.isToggleKey(event)) {
          event.preventDefault();
          event.stopImmediatePropagation();
          if (!event.repeat) this.fullScreen();
        } else if (event.altKey && !event.ctrlKey && !event.metaKey) {
          event.preventDefault();
        }
      }, true);
      this.canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    }

    connectedCallback() {
      this.load();
    }

    disconnectedCallback() {
      ++this.generation;
      if (this.run) this.run.close();
    }

    attributeChangedCallback(name, before, after) {
      if (name === 'src' && before !== null && before !== after && this.isConnected) {
        if (this.run) this.run.close();
        this.load();
      }
    }

    say(title, text = '', { progress = null, again = false } = {}) {
      const root = this.shadowRoot;
      this.panel.hidden = false;
      root.querySelector('.title').textContent = title;
      root.querySelector('.text').textContent = text;
      const bar = root.querySelector('progress');
      bar.hidden = progress === null;
      if (progress && progress.total > 0) {
        bar.max = progress.total;
        bar.value = progress.received;
      } else {
        bar.removeAttribute('value');
      }
      root.querySelector('.again').hidden = !again;
    }

    notice(text) {
      const output = this.shadowRoot.querySelector('.notice');
      output.textContent = text;
      clearTimeout(this.noticeTimer);
      this.noticeTimer = setTimeout(() => { output.textContent = ''; }, 4000);
    }

    fullScreen() {
      QuireFullScreen.toggle(this, (text) => this.notice(text));
    }

    layout() {
      QuireFit.fit(this.canvas, this.room, QuireFit.snapOffset(this.room));
      if (this.run) this.run.relaid();
    }

    async load() {
      const generation = ++this.generation;
      const source = this.getAttribute('src') || '';
      this.bytes = null;
      this.say('Loading…', '', { progress: { received: 0, total: 0 } });
      try {
        await loadReader();
      } catch (error) {
        this.say('The reader could not be loaded', String(error.message || error));
        return;
      }
      if (generation !== this.generation) return;
      if (!this.watching) {
        this.watching = true;
        QuireFit.watch(this.room, () => this.layout());
      }
      this.layout();
      const { url, error } = QuireFetch.sameOriginUrl(source);
      if (error) {
        this.say(error, url ? url.href : source);
        return;
      }
      this.name = QuireFetch.nameOf(url);
      this.say(`Loading ${this.name}…`, '', { progress: { received: 0, total: 0 } });
      QuireRun.compileReader(new URL('quire.wasm', here).href).catch(() => {});
      let bytes;
      try {
        bytes = await QuireFetch.fetchFile(url, {
          onProgress: (received, total) => {
            if (generation === this.generation) {
              this.say(`Loading ${this.name}…`, QuireFetch.sizeText(received), { progress: { received, total } });
            }
          },
        });
      } catch (failure) {
        if (generation === this.generation) this.say(`${this.name} could not be loaded`, String(failure.message || failure));
        return;
      }
      if (generation !== this.generation) return;
      const format = QuireStamp.portableFormat(bytes);
      if (format !== 0 && format !== QuireStamp.PORTABLE_FORMAT) {
        this.say(`${this.name} is a portable issue file of another format`,
          `This page reads format ${QuireStamp.PORTABLE_FORMAT}.`);
        return;
      }
      const found = QuireStamp.findStampBlock(bytes);
      if (found.error) {
        this.say(`${this.name} holds no quire issue`, found.error);
        return;
      }
      this.bytes = bytes;
      this.read();
    }

    read() {
      if (this.run || !this.bytes) return;
      const generation = this.generation;
      this.say(`Opening ${this.name}…`);
      this.run = QuireRun.start({
        canvas: this.canvas,
        name: this.name,
        bytes: this.bytes,
        wasmUrl: new URL('quire.wasm', here).href,
        hold: this.getAttribute('hold'),
        scaling: this.getAttribute('scaling') || 'sharp',
        keysOnCanvas: true,
        onStarted: () => { this.panel.hidden = true; },
        onTitle: () => {},
        onNotice: (text) => this.notice(text),
        onEnd: (result) => {
          this.run = null;
          if (document.fullscreenElement === this) document.exitFullscreen().catch(() => {});
          if (generation !== this.generation) return;
          if (result.closed) this.say('The issue is closed', '', { again: true });
          else this.say(result.title, result.text, { again: true });
        },
      });
    }
  }

  if (!customElements.get('quire-issue')) customElements.define('quire-issue', QuireIssue);
})();
