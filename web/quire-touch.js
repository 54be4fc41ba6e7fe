// Reading by touch: a swipe left or right turns the text reader's page
// (Page Down, Page Up) and on the pages goes to the section's next or
// previous page; two fingers zoom the screen and move it about, a double
// tap puts it back; a bar of controls as large as a finger (back, the
// sections by label, the section's pages, another issue) lies under the
// screen when the phone stands upright and behind one button when it lies
// on its side. Taps reach the reader as clicks, as ever; every move here
// is a key the reader reads (QuireReading's goTo and key).
(function (exports) {
  'use strict';

  const SWIPE_PX = 40;        // CSS pixels across, at least
  const SWIPE_MS = 800;
  const DOUBLE_TAP_MS = 350;
  const TAP_PX = 12;
  const MOST_ZOOM = 4;
  const LETTER_KEYS = 16;     // pages A..P

  function isTouchDevice() {
    return matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  }

  function element(tag, attributes, text) {
    const e = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes || {})) e.setAttribute(name, value);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  const letter = (page) => String.fromCharCode(65 + page);

  // `reading` is QuireReading's; `options`: canvas, room (the box the
  // canvas is laid out in; the bar goes right after it), openFile().
  // Returns { viewed(view), detach() }.
  function attach(reading, options) {
    const { canvas, room } = options;
    document.body.classList.add('touch');

    // The controls: back, the lists of sections and of the section's pages
    // (each a row of buttons that one tap opens), another issue.
    const bar = element('nav', { class: 'reading-bar', id: 'reading-bar', 'aria-label': 'Reading' });
    const back = element('button', { type: 'button', class: 'back' }, 'Leave');
    const sectionsButton = element('button', { type: 'button', class: 'sections', 'aria-expanded': 'false',
      'aria-controls': 'section-list' }, 'Sections');
    const pagesButton = element('button', { type: 'button', class: 'pages', 'aria-expanded': 'false',
      'aria-controls': 'page-list' }, 'Pages');
    const another = element('button', { type: 'button', class: 'another' }, 'Open another issue…');
    const sectionList = element('div', { class: 'choices', id: 'section-list', role: 'group',
      'aria-label': 'Sections', hidden: '' });
    const pageList = element('div', { class: 'choices', id: 'page-list', role: 'group',
      'aria-label': 'Pages', hidden: '' });
    bar.append(back, sectionsButton, pagesButton, another, sectionList, pageList);
    const toggle = element('button', { type: 'button', class: 'bar-toggle', 'aria-expanded': 'false',
      'aria-controls': 'reading-bar' }, 'Controls');
    room.after(bar);
    room.append(toggle);

    let view = null;
    function openList(list, button) {
      const open = list.hidden;
      for (const [l, b] of [[sectionList, sectionsButton], [pageList, pagesButton]]) {
        l.hidden = !(open && l === list);
        b.setAttribute('aria-expanded', String(!l.hidden));
      }
    }
    function closeLists() {
      sectionList.hidden = pageList.hidden = true;
      sectionsButton.setAttribute('aria-expanded', 'false');
      pagesButton.setAttribute('aria-expanded', 'false');
    }
    function choice(text, place, current, enabled = true) {
      const button = element('button', { type: 'button' }, text);
      if (current) button.setAttribute('aria-current', 'true');
      button.disabled = !enabled;
      button.addEventListener('click', () => {
        closeLists();
        reading.goTo(place);
      });
      return button;
    }
    back.addEventListener('click', () => {
      closeLists();
      reading.key('esc');
    });
    sectionsButton.addEventListener('click', () => openList(sectionList, sectionsButton));
    pagesButton.addEventListener('click', () => openList(pageList, pagesButton));
    another.addEventListener('click', () => options.openFile());
    toggle.addEventListener('click', () => {
      const open = !bar.classList.contains('open');
      bar.classList.toggle('open', open);
      toggle.setAttribute('aria-expanded', String(open));
    });

    function viewed(next) {
      view = next;
      const onPages = view.viewer === 'pages';
      back.textContent = onPages ? 'Leave' : 'Back';
      back.setAttribute('aria-label', onPages ? 'Leave the issue (Esc)' : 'Back to the page (Esc)');
      // Sections 0 to 6 are the digits' reach, pages A to P the letters'.
      sectionList.replaceChildren(...view.sections.slice(0, 7).map((section, s) =>
        choice(section.label || `Section ${s}`, String(s), s === view.section)));
      const count = (view.sections[view.section] || { pages: 0 }).pages;
      const pages = [];
      for (let p = 0; p < count; ++p) {
        const page = choice(letter(p), `${view.section}${letter(p)}`, p === view.page, p < LETTER_KEYS);
        page.setAttribute('aria-label', `Page ${letter(p)}`);
        pages.push(page);
      }
      pageList.replaceChildren(...pages);
    }

    // Zoom and pan: the canvas alone is moved; the text layer follows its
    // box, and taps land where they are seen.
    let zoom = 1, panX = 0, panY = 0;
    function applyZoom() {
      zoom = Math.min(Math.max(zoom, 1), MOST_ZOOM);
      // Never further than the screen's own edges.
      const slackX = canvas.offsetWidth * (zoom - 1) / 2, slackY = canvas.offsetHeight * (zoom - 1) / 2;
      panX = Math.min(Math.max(panX, -slackX), slackX);
      panY = Math.min(Math.max(panY, -slackY), slackY);
      canvas.style.transform = zoom === 1 ? '' : `translate(${panX}px, ${panY}px) scale(${zoom})`;
      reading.relaid();
    }

    // One gesture from the first finger down to the last one up.
    let gesture = null;
    let lastTap = { at: 0, x: 0, y: 0 };
    const spread = (a, b) => Math.hypot(a.clientX - b.clientX, a.clientY - b.clientY);
    const middle = (a, b) => ({ x: (a.clientX + b.clientX) / 2, y: (a.clientY + b.clientY) / 2 });

    function touchStart(event) {
      const t = event.touches;
      if (!gesture) {
        gesture = { at: event.timeStamp, x: t[0].clientX, y: t[0].clientY, lastX: t[0].clientX,
          lastY: t[0].clientY, fingers: 1, pinch: null };
      }
      gesture.fingers = Math.max(gesture.fingers, t.length);
      if (t.length === 2) {
        gesture.pinch = { spread: spread(t[0], t[1]), zoom, panX, panY, middle: middle(t[0], t[1]) };
      }
    }

    function touchMove(event) {
      if (!gesture) return;
      const t = event.touches;
      if (t.length >= 2 && gesture.pinch) {
        event.preventDefault();
        const p = gesture.pinch, m = middle(t[0], t[1]);
        zoom = p.zoom * spread(t[0], t[1]) / (p.spread || 1);
        panX = p.panX + m.x - p.middle.x;
        panY = p.panY + m.y - p.middle.y;
        applyZoom();
      } else if (t.length === 1 && zoom > 1) {
        // Zoomed in, one finger moves the screen about.
        event.preventDefault();
        panX += t[0].clientX - gesture.lastX;
        panY += t[0].clientY - gesture.lastY;
        applyZoom();
      }
      if (t.length === 1) gesture.lastX = t[0].clientX, gesture.lastY = t[0].clientY;
    }

    function touchEnd(event) {
      if (!gesture || event.touches.length > 0) return;
      const g = gesture;
      gesture = null;
      // The events' own times: when the fingers moved, however busy the page.
      const dx = g.lastX - g.x, dy = g.lastY - g.y, ms = event.timeStamp - g.at;
      if (g.fingers > 1 || !view) return;
      if (Math.hypot(dx, dy) < TAP_PX) {
        const now = event.timeStamp;
        if (now - lastTap.at < DOUBLE_TAP_MS && Math.hypot(g.x - lastTap.x, g.y - lastTap.y) < TAP_PX * 3) {
          zoom = 1, panX = 0, panY = 0;
          applyZoom();
          lastTap.at = 0;
        } else {
          lastTap = { at: now, x: g.x, y: g.y };
        }
        return;
      }
      if (zoom > 1 || ms > SWIPE_MS || Math.abs(dx) < SWIPE_PX || Math.abs(dx) < 2 * Math.abs(dy)) return;
      swipe(dx < 0);
    }

    // On, from right to left; back, from left to right.
    function swipe(forward) {
      if (view.viewer === 'text') {
        reading.key(forward ? 'pgdn' : 'pgup');
      } else if (view.viewer === 'pages') {
        const count = (view.sections[view.section] || { pages: 0 }).pages;
        const page = view.page + (forward ? 1 : -1);
        if (page >= 0 && page < Math.min(count, LETTER_KEYS)) reading.goTo(`${view.section}${letter(page)}`);
      }
    }

    const listening = { capture: true, passive: false };
    canvas.addEventListener('touchstart', touchStart, listening);
    canvas.addEventListener('touchmove', touchMove, listening);
    canvas.addEventListener('touchend', touchEnd, listening);
    const cancel = () => { gesture = null; };
    canvas.addEventListener('touchcancel', cancel, listening);

    return {
      viewed,
      detach() {
        canvas.removeEventListener('touchstart', touchStart, listening);
        canvas.removeEventListener('touchmove', touchMove, listening);
        canvas.removeEventListener('touchend', touchEnd, listening);
        canvas.removeEventListener('touchcancel', cancel, listening);
        canvas.style.transform = '';
        bar.remove();
        toggle.remove();
      },
    };
  }

  exports.QuireTouch = { attach, isTouchDevice };
})(window);
