// The page's service worker: everything the page fetches from its own
// folder (the page, its scripts, the reader, the issues) comes from the
// network while there is one and is kept as it comes; without a network the
// kept copy answers. Files dropped on the page are kept by the page itself
// under opened/, and come from there first: no server has them.
'use strict';

const SHELL_CACHE = 'quire-page';
const ISSUES_CACHE = 'quire-issues';  // as quire-offline.js names it
const SHELL = ['./', 'quire-page.css', 'quire-stamp.js', 'quire-fetch.js', 'quire-fit.js',
  'quire-fullscreen.js', 'quire-settings.js', 'quire-offline.js', 'quire-run.js', 'quire.js',
  'quire.wasm', 'quire-page.js', 'quire.webmanifest', 'quire.svg', 'quire-128.png', 'quire-256.png'];

const scope = new URL(self.registration.scope);
const shellUrls = new Set(SHELL.map((file) => new URL(file, scope).href));
const openedPrefix = new URL('opened/', scope).href;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(SHELL_CACHE).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

// The page itself, whatever its query says (?issue=, ?hold=).
function cacheKey(request) {
  const url = new URL(request.url);
  if (request.mode === 'navigate') return new URL('./', scope).href;
  url.search = '';
  url.hash = '';
  return url.href;
}

// A copy is kept of what is no larger than this on the wire: keeping one
// streams it through this worker beside the page, and a browser holds what
// the cache has not yet taken in memory meanwhile, up to all of it (an
// issue of 300 MB took 2.15 times its size in Chromium's page process).
const KEEP_AT_MOST = 64 * 1024 * 1024;

function worthKeeping(response) {
  const length = Number(response.headers.get('Content-Length'));
  return Number.isFinite(length) && length > 0 ? length <= KEEP_AT_MOST : true;
}

// The response goes to the page as it arrives, and into the cache at the
// same pace: the page shows its progress, and nothing waits in memory.
async function fromNetwork(event) {
  const key = cacheKey(event.request);
  const cacheName = shellUrls.has(key) ? SHELL_CACHE : ISSUES_CACHE;
  try {
    const response = await fetch(event.request);
    if (response.status === 200 && worthKeeping(response)) {
      const copy = response.clone();
      event.waitUntil(caches.open(cacheName).then((cache) => cache.put(key, copy)).catch(() => {}));
    }
    return response;
  } catch (error) {
    const kept = await caches.match(key);
    if (kept) return kept;
    // Said as an answer, which the page shows, rather than as a failure of
    // the worker itself.
    return new Response(`No network, and no copy kept here: ${error.message || error}`,
      { status: 503, statusText: 'Not reachable' });
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== scope.origin || !url.href.startsWith(scope.href)) return;
  if (url.href.startsWith(openedPrefix)) {
    event.respondWith(caches.match(url.href).then((kept) => kept || new Response('not kept here', { status: 404 })));
    return;
  }
  event.respondWith(fromNetwork(event));
});
