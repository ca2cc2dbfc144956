// Keeps the site for playing offline, one cache per build. The page is asked
// of the network first, so a new build runs at the next load; everything it
// asks for carries its build in the address, and comes from that build's
// cache, so a page never runs one build's script with another's module.
//
// Every worker of an origin sees every cache of that origin, and one host may
// serve two copies of the site in two folders (a stable one and a test one):
// a cache's name carries its worker's scope, and a worker clears only the
// old builds of its own scope.
'use strict';
var PROPIAS = 'colorines ' + self.registration.scope + ' ';
var CACHE = PROPIAS + '@CONSTRUCCION@';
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
      return n.indexOf(PROPIAS) === 0 && n !== CACHE;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () {
    return self.clients.claim();
  }));
});

// What an address of the scope shows offline when this build does not hold
// it: a few words, and the way back to the game.
function sin_conexion() {
  return new Response('<!DOCTYPE html><html lang="es"><meta charset="utf-8">' +
    '<meta name="viewport" content="width=device-width, initial-scale=1">' +
    '<title>Colorines: sin conexión</title><main><h1>Sin conexión</h1>' +
    '<p>Esta página no está guardada en este dispositivo. ' +
    '<a href="' + self.registration.scope + '">Jugar a Colorines sin conexión</a></p></main>', {
    status: 503,
    headers: { 'Content-Type': 'text/html; charset=utf-8', 'Content-Security-Policy': "default-src 'none'" },
  });
}

self.addEventListener('fetch', function (e) {
  var r = e.request;
  if (r.method !== 'GET') return;
  if (r.mode === 'navigate') {
    // A page's address may carry a query of its launcher's; the files it
    // names carry their build in theirs, and are never navigated to.
    e.respondWith(fetch(r).catch(function () {
      return caches.match(r, { cacheName: CACHE, ignoreSearch: true }).then(function (guardada) {
        return guardada || sin_conexion();
      });
    }));
    return;
  }
  e.respondWith(caches.match(r, { cacheName: CACHE }).then(function (guardada) {
    return guardada || fetch(r);
  }));
});
