// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps the page working offline: the files it needs to draw with the
// 12-pixel font are kept when it is first visited, anything else it
// fetches (the 16-pixel font) once it has been fetched. The build writes
// the site's digest into the name, so a new site replaces the old files.
const Kept = 'quorvane-@SITE_DIGEST@';
const Files = ['./', 'index.html', 'style.css', 'app.mjs', 'calls.mjs', 'quorvane.js', 'quorvane.wasm', 'FZfixel12.ttf',
  'manifest.webmanifest', 'icon.png', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(Kept).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== Kept).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's own files from the kept copies (a shared address's query
// does not matter to them); what is not kept yet from the network, kept.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(Kept).then(async (cache) => {
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok) cache.put(request, response.clone());
    return response;
  }));
});
