// The page offline: every file of the site is kept in the browser's cache on
// the first visit, and served from there when the network is gone. Online,
// the network comes first, so a new build is seen at the next load.
'use strict';

const kCache = 'vornitch-site';
// @SITE_FILES@ is the build's list of the site's files (web/CMakeLists.txt).
const kSiteFiles = [@SITE_FILES@];

self.addEventListener('install', (event) => {
    // Each file on its own: one the server lacks (a build without the plain
    // programs, say) leaves the others cached.
    event.waitUntil(caches.open(kCache)
        .then((cache) => Promise.all(kSiteFiles.map((file) => cache.add(file).catch(() => undefined))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(fetch(request)
        .then((response) => {
            if (response.ok) {
                const copy = response.clone();
                caches.open(kCache).then((cache) => cache.put(request, copy)).catch(() => undefined);
            }
            return response;
        })
        // Offline: the cached copy; a page asked for with a query (?seed=N)
        // is the same page.
        .catch(() => caches.match(request, { ignoreSearch: request.mode === 'navigate' })
            .then((cached) => cached || caches.match('index.html'))
            .then((cached) => cached || Response.error())));
});
