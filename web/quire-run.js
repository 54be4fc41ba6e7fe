// One run of the web reader on one canvas: the issue file put in the
// reader's file system under its own name, its stamp block placed in the
// reader, main started; then what the run says (its title, screenshots,
// how it ended) handed to whoever started it. The page and the embedded
// element both start their readers here, each run a module of its own.
// Needs quire.js (createQuire) and quire-stamp.js.
(function (exports) {
  'use strict';

  // What the window's failure box shows: the tail of what the run printed.
  const RECENT_OUTPUT_LIMIT = 4096;
  const SCREENSHOT_FOLDER = '/screenshots';
  const ISSUE_FOLDER = '/issues';

  const compiled = new Map();  // the reader's URL: its module, compiled once

  async function compile(url) {
    const response = await fetch(url, { credentials: 'same-origin' });
    if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`.trim());
    // Compiled while it arrives, where the server names it as WebAssembly.
    const type = response.headers.get('Content-Type') || '';
    if (WebAssembly.compileStreaming && type.split(';')[0].trim() === 'application/wasm') {
      return WebAssembly.compileStreaming(response);
    }
    return WebAssembly.compile(await response.arrayBuffer());
  }

  // The compiled reader at `url`; a failure is not kept, so a later run
  // tries again.
  function compileReader(url) {
    const key = new URL(url, location.href).href;
    if (!compiled.has(key)) {
      const promise = compile(key);
      compiled.set(key, promise);
      promise.catch(() => compiled.delete(key));
    }
    return compiled.get(key);
  }

  // A name that is one plain file name in the reader's file system.
  function fileName(name) {
    const plain = String(name || '').replace(/[/\\\0]/g, '_');
    return plain === '' || plain === '.' || plain === '..' ? 'issue' : plain;
  }

  function download(bytes, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    link.download = name;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  const message = (error) => String((error && error.message) || error);

  // A text handed to the reader, in the buffer it keeps for that. Never
  // through ccall: made while the reader waits, a ccall is taken for one
  // that waits too and keeps the run alive past its end, which then never
  // ends in the page (its exit stays an uncaught ExitStatus).
  const ARGUMENT_CAPACITY = 64;
  function argument(module, text) {
    const at = module._quire_argument();
    module.stringToUTF8(String(text), at, ARGUMENT_CAPACITY);
    return at;
  }
  exports.argument = argument;

  // Starts the reader. `options`:
  //   canvas, name, bytes (the issue file, handed over as it is), wasmUrl;
  //   hold: QUIRE_HOLD_MS, or null; scaling: sharp, integer or smooth;
  //   at: the place to open (QUIRE_AT: 4, 4B, 4B-c, 5A-a7), or null;
  //   keysOnCanvas: keys reach the reader only while the canvas has focus
  //     (else wherever they are typed in the page);
  //   onStarted(reader) with the reader's module, onTitle(text), onNotice(text),
  //   onEnd({ closed }) after Esc or a close, onEnd({ title, text }) after
  //     a failure, once.
  // Returns the run: close() ends it as closing the window does (before
  // main: it never starts), setScaling(name), relaid() after the canvas was
  // laid out anew, place() where the reader stands ("4B"; "" before it
  // shows its first screen).
  function start(options) {
    const name = fileName(options.name);
    const path = `${ISSUE_FOLDER}/${name}`;
    let output = '';
    const errors = [];
    let module = null;
    let state = 'starting';  // then 'running', 'ended'
    let closeWanted = false;

    function end(result) {
      if (state === 'ended') return;
      state = 'ended';
      options.onEnd(result);
    }
    const fail = (title) => (error) => end({ title, text: message(error) });

    function exited(status) {
      if (status === 2) end({ title: name, text: output.slice(-RECENT_OUTPUT_LIMIT).trim() });
      else if (status === 3) end({ title: name, text: errors.join('\n').trim() });
      else end({ closed: true });
    }

    function printed(line) {
      errors.push(line);
      console.warn(line);
      const shot = /^quire: screenshot (\/.+\.png)$/.exec(line);
      if (shot && module) {
        const file = shot[1].slice(shot[1].lastIndexOf('/') + 1);
        download(module.FS.readFile(shot[1]), file);
        options.onNotice(`Saved the screen as ${file} (your downloads)`);
      }
    }

    compileReader(options.wasmUrl).then((compiledReader) => createQuire({
      canvas: options.canvas,
      thisProgram: path,
      quireTitle: (text) => options.onTitle(text),
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiledReader, imports).then((instance) => receive(instance, compiledReader),
          fail('The reader could not be started'));
        return {};
      },
      print(line) {
        output += line + '\n';
        console.log(line);
      },
      printErr: printed,
      preRun: [(reader) => {
        // Failures appear in the page, not in a browser dialog.
        reader.ENV.QUIRE_NO_DIALOG = '1';
        // Pages remember where each issue was left themselves (quire-reading.js).
        reader.ENV.QUIRE_RESUME = '0';
        reader.ENV.QUIRE_SHOTDIR = SCREENSHOT_FOLDER;
        if (options.scaling) reader.ENV.QUIRE_SCALING = options.scaling;
        if (options.hold !== null && options.hold !== undefined) reader.ENV.QUIRE_HOLD_MS = String(options.hold);
        if (options.at) reader.ENV.QUIRE_AT = String(options.at);
        // SDL finds "#canvas" among these before it looks in the document,
        // so a canvas in a shadow tree, or one of several, is this run's own.
        reader.specialHTMLTargets['#canvas'] = options.canvas;
        if (options.keysOnCanvas) reader.ENV.SDL_EMSCRIPTEN_KEYBOARD_ELEMENT = '#canvas';
        reader.FS.mkdirTree(ISSUE_FOLDER);
        // The file system keeps the page's buffer itself instead of a copy.
        reader.FS.writeFile(path, options.bytes, { canOwn: true });
        // As on Linux, /proc/self/exe names the program: the issue file.
        reader.FS.symlink(path, '/proc/self/exe');
      }],
      onExit: exited,
      onAbort: (what) => end({ title: name, text: `The reader stopped: ${what}` }),
    })).then((reader) => {
      module = reader;
      if (state === 'ended') return;
      if (closeWanted) {
        end({ closed: true });
        return;
      }
      const error = QuireStamp.placeStampBlock(reader.HEAPU8, options.bytes);
      if (error) {
        end({ title: 'The reader could not be prepared', text: error });
        return;
      }
      state = 'running';
      options.onStarted(reader);
      reader.callMain([]);
    }, fail('The reader could not be loaded'));

    return {
      close() {
        if (state === 'running') module._quire_page_close();
        else if (state === 'starting') closeWanted = true;
      },
      setScaling(scaling) {
        if (state === 'running') module._quire_page_set_scaling(argument(module, scaling));
      },
      relaid() {
        if (state === 'running') module._quire_page_relaid();
      },
      place() {
        return state === 'running' ? JSON.parse(module.UTF8ToString(module._quire_view())).place : '';
      },
      get running() { return state !== 'ended'; },
    };
  }

  exports.compileReader = compileReader;
  exports.fileName = fileName;
  exports.start = start;
})(globalThis.QuireRun = {});
