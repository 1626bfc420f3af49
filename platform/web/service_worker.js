// The page's service worker: it keeps every file of the site in a cache named after a hash of
// those files, so the page starts without the network, and answers from that cache first. The
// site step writes the name and the list below; a new version of the site is a new worker
// (its name differs), which the browser installs when it next fetches this file: it fetches the
// new files past the HTTP cache, takes over the open pages at once and drops the older caches.
// A page that is running keeps the files it started with; the next load uses the new ones.
'use strict';

const CACHE = '@CACHE_NAME@';
const FILES = @FILES@;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE)
    .then(function (cache) {
      return cache.addAll(FILES.map(function (file) { return new Request(file, { cache: 'reload' }); }));
    })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys()
    .then(function (names) {
      return Promise.all(names.filter(function (name) { return name.startsWith('brinemere-') && name !== CACHE; })
        .map(function (name) { return caches.delete(name); }));
    })
    .then(function () { return self.clients.claim(); }));
});

// The page's own files from the cache (the query of a test hook or a link does not matter:
// the page reads it itself); anything else, and any file the cache lacks, from the network.
self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then(function (cache) { return cache.match(request, { ignoreSearch: true }); })
    .then(function (kept) { return kept || fetch(request); }));
});
