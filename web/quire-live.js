// The page's half of quire-bind serve: the server sends an event whenever
// it has built the issue again, and the page then opens it again where the
// reader stands (?at= names the place; the reader says where it is through
// quire_place). A build that failed is said over the page until the next
// good one.
(function () {
  'use strict';

  const notice = document.createElement('div');
  notice.id = 'quire-live-notice';
  notice.hidden = true;
  notice.style.cssText = 'position:fixed;left:0;right:0;top:0;padding:0.5em 1em;background:#a00;color:#fff;' +
    'font:14px/1.4 monospace;white-space:pre-wrap;z-index:10';
  document.body.append(notice);

  // Where the running reader stands, as places are named ("4B"), or "".
  function place() {
    const reader = window.quireReader;
    if (!reader || typeof reader._quire_place !== 'function') return '';
    let text = '';
    for (let at = reader._quire_place(); at && reader.HEAPU8[at]; ++at) text += String.fromCharCode(reader.HEAPU8[at]);
    return text;
  }

  const events = new EventSource('quire-events');
  events.addEventListener('rebuilt', () => {
    const url = new URL(location.href);
    const at = place();
    if (at) url.searchParams.set('at', at);
    location.replace(url.href);
  });
  events.addEventListener('failed', (event) => {
    notice.textContent = `Not rebuilt: ${event.data}`;
    notice.hidden = false;
  });
})();
