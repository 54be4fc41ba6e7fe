// Reading in the page, around a running reader: the screen's text laid
// over the canvas as a transparent layer of positioned runs (so selecting,
// copying, finding and screen readers work), a live region that says where
// the reader now is, the place in the page's address (#4B, #5A-a7) with a
// history entry for every change, Back and Forward and links that move
// inside the issue, and the last place of each issue remembered in the
// browser and offered when the page opens it next.
//
// The reader publishes its place and the text layer (the host's view,
// quire_view); the page only reads them and moves the reader by keys it
// already reads (quire_go_to, quire_key). Nothing here changes a pixel of
// what the reader draws.
(function (exports) {
  'use strict';

  const REMEMBERED = 'quire-places';  // localStorage: { "stamp:size": "4B", ... }
  const KEPT_PLACES = 200;
  const COVER = '0A';
  // Issues read since the page was opened: only the first reading of each
  // offers to continue (reading it again starts at the cover).
  const readHere = new Set();

  function placeOfHash(hash) {
    const name = decodeURIComponent(String(hash || '').replace(/^#/, ''));
    return /^[0-6]([A-Za-z](-[A-Pa-p]([1-9][0-9]*)?)?)?$/.test(name) ? name : '';
  }

  function rememberedPlaces() {
    try {
      const all = JSON.parse(localStorage.getItem(REMEMBERED) || '{}');
      return all && typeof all === 'object' ? all : {};
    } catch (error) {
      return {};
    }
  }

  function remember(key, place) {
    const all = rememberedPlaces();
    delete all[key];
    const kept = [[key, place], ...Object.entries(all)].slice(0, KEPT_PLACES);
    try {
      localStorage.setItem(REMEMBERED, JSON.stringify(Object.fromEntries(kept)));
    } catch (error) {
      // A browser that keeps nothing (private windows, full storage).
    }
  }

  function element(tag, attributes, text) {
    const e = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes || {})) e.setAttribute(name, value);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // Attaches the reading to a reader whose main has started. `options`:
  // canvas, stage (where the layers go, positioned), offerIn (where the
  // offer to continue goes, beside the screen and never over it; the stage
  // when not given), issueSize (the issue file's bytes, which with the stamp
  // checksum tell issues apart), onView(view) after each new view. Returns { view(), goTo(place),
  // key(name), relaid() after the canvas moved, detach() }.
  function attach(module, options) {
    const { canvas, stage } = options;
    const goToPlace = (name) => module._quire_go_to(QuireRun.argument(module, name)) === 1;
    const pressKey = (name) => module._quire_key(QuireRun.argument(module, name)) === 1;

    // The text layer: one box the size of the canvas on screen, holding a
    // screen of the mode's own pixels scaled to it, blocks of rows of runs.
    const layer = element('div', { class: 'text-layer', id: 'text-layer' });
    const screen = element('div', { class: 'text-screen', role: 'document', 'aria-label': "The issue's text" });
    layer.append(screen);
    const said = element('div', { class: 'visually-hidden', role: 'status', 'aria-live': 'polite', id: 'said' });
    const offer = element('div', { class: 'continue', id: 'continue', role: 'group',
      'aria-label': 'Where reading stopped', hidden: '' });
    stage.append(layer, said);
    (options.offerIn || stage).append(offer);

    let view = { place: '', runs: [], width: 640, height: 480, sections: [] };
    let seen = -1;
    let key = '';           // the issue among remembered places
    let settledPlace = '';  // the place the address and history were last given
    let wanted = placeOfHash(location.hash);  // a link's place, walked to once shown
    let offered = false;

    function placeLayer() {
      const box = canvas.getBoundingClientRect();
      const room = stage.getBoundingClientRect();
      layer.style.left = `${box.left - room.left}px`;
      layer.style.top = `${box.top - room.top}px`;
      layer.style.width = `${box.width}px`;
      layer.style.height = `${box.height}px`;
      const width = view.width || 640, height = view.height || 480;
      screen.style.width = `${width}px`;
      screen.style.height = `${height}px`;
      screen.style.transform = `scale(${box.width / width}, ${box.height / height})`;
    }

    function showRuns(runs) {
      screen.replaceChildren();
      const spans = [];
      let block = null, row = null;
      for (const run of runs) {
        if (!block || block.dataset.block !== String(run.block)) {
          block = element('div', { class: 'text-block', 'data-block': run.block });
          screen.append(block);
          row = null;
        }
        if (!row || row.dataset.row !== String(run.row)) {
          row = element('div', { class: 'text-row', 'data-row': run.row });
          block.append(row);
        }
        const span = element('span', {}, run.text);
        Object.assign(span.style, {
          left: `${run.x}px`, top: `${run.y}px`, height: `${run.h}px`,
          fontSize: `${run.font}px`, lineHeight: `${run.h}px`,
        });
        row.append(span, ' ');
        spans.push([span, run.w]);
      }
      // Each run as wide as the reader drew it, measured all at once.
      const natural = spans.map(([span]) => span.offsetWidth);
      spans.forEach(([span, width], i) => {
        if (natural[i] > 0) span.style.transform = `scaleX(${width / natural[i]})`;
      });
    }

    function offerToContinue(place) {
      offered = true;
      offer.replaceChildren(
        element('span', {}, `Reading stopped at ${place}.`),
        element('button', { type: 'button', class: 'go' }, `Continue at ${place}`),
        element('button', { type: 'button', class: 'stay', 'aria-label': 'Stay at the cover' }, '×'));
      offer.querySelector('.go').addEventListener('click', () => {
        offer.hidden = true;
        goToPlace(place);
        canvas.focus();
      });
      offer.querySelector('.stay').addEventListener('click', () => {
        offer.hidden = true;
        canvas.focus();
      });
      offer.hidden = false;
    }

    // The reader has settled with another view: the text, what is said,
    // the address, history and the remembered place follow it.
    function settled(next) {
      const placeChanged = next.place !== view.place;
      view = next;
      placeLayer();
      showRuns(view.runs);
      if (!view.place) return;
      if (placeChanged) said.textContent = view.said;
      if (options.onView) options.onView(view);
      if (!key) {
        key = `${view.stamp}:${options.issueSize}`;
        const before = readHere.has(key) ? '' : rememberedPlaces()[key];
        readHere.add(key);
        // A link's place first; the address follows once the reader is there.
        if (wanted && goToPlace(wanted)) return;
        if (before && before !== COVER && before !== view.place) offerToContinue(before);
      }
      if (view.walking) return;
      if (view.place !== settledPlace) {
        const hash = `#${view.place}`;
        // The first place stands in the entry the page was opened with;
        // every later one is an entry of its own.
        if (!settledPlace) history.replaceState(null, '', hash);
        else if (location.hash !== hash) history.pushState(null, '', hash);
        settledPlace = view.place;
        wanted = '';
        if (offered && view.place !== COVER) offer.hidden = true;
        // A photo is remembered as the page under it; the cover not while
        // the offer to continue elsewhere stands.
        if (offer.hidden || view.place !== COVER)
          remember(key, view.viewer === 'photo' ? view.place.replace(/-.*/, '') : view.place);
      }
    }

    // The reader says when it has settled with another view (from inside
    // its own call, where it cannot be asked anything): read it just after.
    let asked = 0;
    function look() {
      asked = 0;
      const generation = module._quire_view_generation();
      if (generation === seen) return;
      seen = generation;
      settled(JSON.parse(module.UTF8ToString(module._quire_view())));
    }
    module.quireViewChanged = () => {
      if (!asked) asked = setTimeout(look, 0);
    };
    asked = setTimeout(look, 0);

    // Back, Forward and links with a place in them move inside the issue.
    function moved() {
      const place = placeOfHash(location.hash);
      if (place && place !== view.place) {
        settledPlace = place;
        goToPlace(place);
      }
    }
    window.addEventListener('popstate', moved);
    window.addEventListener('hashchange', moved);

    const relaid = new ResizeObserver(placeLayer);
    relaid.observe(canvas);
    relaid.observe(stage);

    // Selecting text starts on a run; the reader gets the press and the
    // pointer's moves as if they were on the canvas (its release it hears
    // from the document), so a click on a label still clicks there.
    function forward(event) {
      if (event.target === layer || event.target === screen) return;
      canvas.dispatchEvent(event.type === 'wheel' ? new WheelEvent('wheel', event) : new MouseEvent(event.type, event));
    }
    for (const type of ['mousedown', 'mousemove', 'wheel']) layer.addEventListener(type, forward);
    layer.addEventListener('contextmenu', (event) => event.preventDefault());

    // Select all, copy and find are the browser's, not the reader's (whose
    // keyboard guard would swallow Ctrl+C anyway).
    function browserKeys(event) {
      if ((event.ctrlKey || event.metaKey) && !event.altKey && /^[acf]$/i.test(event.key)) {
        event.stopImmediatePropagation();
        if (/^a$/i.test(event.key)) {
          event.preventDefault();
          const selection = getSelection();
          selection.selectAllChildren(screen);
        }
      }
    }
    window.addEventListener('keydown', browserKeys, true);

    return {
      view: () => view,
      goTo: goToPlace,
      key: pressKey,
      relaid: placeLayer,
      detach() {
        clearTimeout(asked);
        module.quireViewChanged = null;
        relaid.disconnect();
        window.removeEventListener('popstate', moved);
        window.removeEventListener('hashchange', moved);
        window.removeEventListener('keydown', browserKeys, true);
        layer.remove();
        said.remove();
        offer.remove();
        // A closed issue has no place: the address no longer names one.
        if (placeOfHash(location.hash)) history.replaceState(null, '', location.pathname + location.search);
      },
    };
  }

  exports.QuireReading = { attach, placeOfHash };
})(typeof module === 'object' && module.exports ? module.exports : window);
