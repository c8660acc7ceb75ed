// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps the page working offline: the files it needs to draw with the
// 12-pixel font are kept when it is first visited, anything else it
// fetches (the 16-pixel font, a style's font) once it has been fetched. The build writes
// the site's digest into the name, so a new site replaces the old files.
const Kept = 'quorvane-@SITE_DIGEST@';
const Files = ['./', 'style.css', 'app.mjs', 'calls.mjs', 'quorvane.js', 'quorvane.wasm', 'FZfixel12.ttf',
  'manifest.webmanifest', 'icon.png', 'icon.svg', 'apple-touch-icon.png', 'icon-192.png', 'icon-512.png',
  'icon-maskable-512.png', 'style-bold-song.svg', 'style-fangsong.svg'];

// The page registers this worker once it has drawn, so most of these files
// are in the browser's cache already: they are taken from there, not
// fetched again (the server marks them no-cache, which only asks the
// browser to check with it before using them itself). The page itself is
// kept as the address it was opened with, its query and all.
async function keepFiles() {
  const cache = await caches.open(Kept);
  const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  const opened = pages.map((page) => page.url).find((url) => new URL(url, location).pathname === new URL('./', location).pathname);
  await Promise.all(Files.map(async (file) => {
    const response = await fetch(file === './' && opened ? opened : file, { cache: 'force-cache' });
    if (!response.ok) throw new Error(`${file}: ${response.status}`);
    await cache.put(file, response);
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(keepFiles().then(() => self.skipWaiting()));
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
