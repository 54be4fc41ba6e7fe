// The page's half of quire-bind serve: the server sends an event whenever
// it has built the issue again, and the page then opens it again in place
// of the one being read, where the reader stands (quire-page.js's
// quireLive). A build that failed is said over the page until the next
// good one.
(function () {
  'use strict';

  const notice = document.createElement('div');
  notice.id = 'quire-live-notice';
  notice.hidden = true;
  notice.style.cssText = 'position:fixed;left:0;right:0;top:0;padding:0.5em 1em;background:#a00;color:#fff;' +
    'font:14px/1.4 monospace;white-space:pre-wrap;z-index:10';
  document.body.append(notice);

  const events = new EventSource('quire-events');
  const issue = document.querySelector('meta[name="quire-issue"]').content;
  events.addEventListener('rebuilt', () => {
    notice.hidden = true;
    window.quireLive.reopen(issue, window.quireLive.place());
  });
  events.addEventListener('failed', (event) => {
    notice.textContent = `Not rebuilt: ${event.data}`;
    notice.hidden = false;
  });
})();
