// Keeps the site for playing offline, one cache per build. The page is asked
// of the network first, so a new build runs at the next load; everything it
// asks for carries its build in the address, and comes from that build's
// cache, so a page never runs one build's script with another's module.
'use strict';
var CACHE = 'colorines-@CONSTRUCCION@';
var FICHEROS = [
@FICHEROS@
];

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (c) {
    return c.addAll(FICHEROS);
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (nombres) {
    return Promise.all(nombres.filter(function (n) {
      return n.indexOf('colorines-') === 0 && n !== CACHE;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function (e) {
  var r = e.request;
  if (r.method !== 'GET') return;
  if (r.mode === 'navigate') {
    e.respondWith(fetch(r).catch(function () {
      return caches.match('./', { cacheName: CACHE });
    }));
    return;
  }
  e.respondWith(caches.match(r, { cacheName: CACHE }).then(function (guardada) {
    return guardada || fetch(r);
  }));
});
