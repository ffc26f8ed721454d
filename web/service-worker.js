// Keeps the page, its code and its data, so the game starts without a network once it has been visited. The
// network is asked first, so a new version is what the next start gets; the kept copy answers when the network
// does not. Requests to the services (other origins, POSTs) are never touched.
'use strict';
const CACHE = 'pizzeria';
const FILES = ['./', 'index.html', 'pizzeria.js', 'pizzeria.wasm', 'pizzeria.data', 'manifest.webmanifest',
               'icon-256.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => { event.waitUntil(self.clients.claim()); });

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const key = url.origin + url.pathname;  // the page's query is its settings, not another file
  event.respondWith(
    fetch(request, { cache: 'no-cache' })
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(key, copy));
        }
        return response;
      })
      .catch(() => caches.match(key).then((kept) => kept || caches.match(new URL('./', self.location).href)
        .then((page) => page || Response.error()))));
});
