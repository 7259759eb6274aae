// Twinfall's service worker: keeps the game's files so it starts without a network after the first
// visit.
//
// scripts/web.sh writes the build's version (a hash of the site's files) and the list of files into
// this script when it puts the site together, so every new build is a new script: the browser installs
// it beside the old one, it fetches the whole new set into a cache of its own and takes over at once,
// the old caches are deleted, and the next load of the page runs the new build. Files are always
// answered from the cache of one version, so a page never mixes two builds.

'use strict';

const VERSION = 'twinfall-sw-version';
const FILES = ['./', 'twinfall.js', 'twinfall.wasm', 'twinfall.data', 'manifest.webmanifest',
               'icons/icon-180.png', 'icons/icon-192.png', 'icons/icon-512.png'];
const CACHE = 'twinfall-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Asked again of the server, so a new version never keeps an older file; the files the page
    // has just loaded come back as "not modified" from the browser's HTTP cache, not twice.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name !== CACHE && name.startsWith('twinfall-')) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // A page load ("/", "/index.html", with any query) is answered with this version's page.
    const key = request.mode === 'navigate' ? './' : request;
    const kept = await cache.match(key, { ignoreSearch: true });
    if (kept) return kept;
    return fetch(request);
  })());
});
