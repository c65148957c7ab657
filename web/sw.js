// Keeps the game's files so it starts with no network: the files of this
// build are stored when the worker installs, the page and its settings are
// asked of the network first and taken from the store when it fails, and
// content-hashed files come from the store.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'velora-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES);
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.startsWith('velora-') && name !== CACHE;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

function hashed(url) {
  return /\.[0-9a-f]{12}\.[a-z]+$/.test(url.pathname);
}

self.addEventListener('fetch', function (event) {
  const request = event.request;
  const url = new URL(request.url);
  // The game's own requests to its server are never stored or answered here.
  if (request.method !== 'GET' || url.origin !== location.origin ||
      !url.pathname.startsWith(new URL(self.registration.scope).pathname)) {
    return;
  }
  if (hashed(url)) {
    event.respondWith(caches.match(request).then(function (stored) {
      return stored || fetch(request);
    }));
    return;
  }
  event.respondWith(fetch(request).then(function (reply) {
    if (reply.ok) {
      const copy = reply.clone();
      caches.open(CACHE).then(function (cache) {
        cache.put(request, copy);
      });
    }
    return reply;
  }).catch(async function () {
    const stored = await caches.match(request, {ignoreSearch: true});
    if (stored) return stored;
    const page = request.mode === 'navigate' ? await caches.match('./') : undefined;
    return page || Response.error();
  }));
});
