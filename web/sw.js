// The site's service worker: it keeps this build's files, so the page opens
// without a network after the first visit. finish_site.sh writes the build's
// id and file list into this copy; a new build therefore brings a new worker
// (its bytes differ), which fetches the new files into a cache of its own
// while the old build keeps running, then takes over and drops the old cache:
// the next start opens the new build. A cache holds one whole build, so a
// page never mixes the files of two.
'use strict';
const BUILD = '@BUILD_ID@';
const FILES = [@FILES@];
const CACHE = 'carmech-' + BUILD;

self.addEventListener('install', (event) => {
  // Revalidated against the server (a 304 costs nothing), not taken from the HTTP cache unchecked.
  event.waitUntil(caches.open(CACHE)
                    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: 'no-cache'}))))
                    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('carmech-') && k !== CACHE)
                                                    .map((k) => caches.delete(k))))
                    .then(() => self.clients.claim()));
});

// The build's files from the cache (a page's query, ?showcase and the like,
// does not name another file); anything else from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
                      .then((cache) => cache.match(event.request, {ignoreSearch: true}))
                      .then((hit) => hit || fetch(event.request)));
});

// The page may ask which build the worker keeps.
self.addEventListener('message', (event) => {
  if (event.data === 'build') event.source.postMessage({build: BUILD});
});
