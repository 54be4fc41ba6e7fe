// The page's half of quire-bind serve: the server sends an event whenever
// it has built the issue again, and the page then opens it again where the
// reader stands (?at= names the place; quire-page.js says where the reader
// is). A build that failed is said over the page until the next good one.
(function () {
  'use strict';

  const notice = document.createElement('div');
  notice.id = 'quire-live-notice';
  notice.hidden = true;
  notice.style.cssText = 'position:fixed;left:0;right:0;top:0;padding:0.5em 1em;background:#a00;color:#fff;' +
    'font:14px/1.4 monospace;white-space:pre-wrap;z-index:10';
  document.body.append(notice);

  const events = new EventSource('quire-events');
  events.addEventListener('rebuilt', () => {
    const url = new URL(location.href);
    const at = window.quireReaderPlace ? window.quireReaderPlace() : '';
    if (at) url.searchParams.set('at', at);
    location.replace(url.href);
  });
  events.addEventListener('failed', (event) => {
    notice.textContent = `Not rebuilt: ${event.data}`;
    notice.hidden = false;
  });
})();
