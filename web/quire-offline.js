// The page without a server: a service worker (quire-sw.js) keeps the
// page, the reader and every issue it fetched; an issue dropped on the page
// or opened from a file is kept beside them here, under opened/NAME. The
// page lists what it opened before, each by the address it opens from, so
// after one visit it reads all of them with the server gone. Where the
// browser keeps nothing (no service worker, a private window, storage
// turned off) the page works as before and lists nothing.
(function (exports) {
  'use strict';

  const ISSUES_CACHE = 'quire-issues';
  const OPENED_KEY = 'quire.opened';
  const OPENED_LIMIT = 12;

  function register() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('quire-sw.js').catch((error) => {
      console.warn(`quire: the page will not work offline: ${error.message || error}`);
    });
  }

  function remembered() {
    try {
      const list = JSON.parse(localStorage.getItem(OPENED_KEY) || '[]');
      return Array.isArray(list) ? list.filter((entry) => entry && typeof entry.name === 'string' &&
        typeof entry.url === 'string') : [];
    } catch (error) {
      return [];
    }
  }

  // The issue `name`, opened from `url` (of this origin), goes first.
  function remember(name, url) {
    const href = new URL(url, location.href).href;
    const list = [{ name, url: href }, ...remembered().filter((entry) => entry.url !== href)];
    try {
      localStorage.setItem(OPENED_KEY, JSON.stringify(list.slice(0, OPENED_LIMIT)));
    } catch (error) {
      // Not kept: the list stays as it was.
    }
  }

  // Keeps a file the page was handed (dropped, or opened with the button);
  // resolves to the address it can be fetched from later, or null.
  async function keepFile(file) {
    if (!('caches' in window)) return null;
    const url = new URL(`opened/${encodeURIComponent(file.name)}`, location.href).href;
    try {
      const cache = await caches.open(ISSUES_CACHE);
      await cache.put(url, new Response(file, {
        headers: { 'Content-Type': 'application/octet-stream', 'Content-Length': String(file.size) },
      }));
      return url;
    } catch (error) {
      return null;
    }
  }

  // What was opened before and is still kept: [{ name, url }].
  async function openedBefore() {
    if (!('caches' in window)) return [];
    const kept = [];
    for (const entry of remembered()) {
      try {
        if (await caches.match(entry.url)) kept.push(entry);
      } catch (error) {
        // The cache is out of reach: nothing to list.
      }
    }
    return kept;
  }

  exports.ISSUES_CACHE = ISSUES_CACHE;
  exports.register = register;
  exports.remember = remember;
  exports.keepFile = keepFile;
  exports.openedBefore = openedBefore;
})(globalThis.QuireOffline = {});
