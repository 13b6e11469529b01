// The page offline: what the page loads is kept in the browser's cache on the
// first visit, and served from there when the network is gone. Online, the
// network comes first, so a new build is seen at the next load, and whatever
// else the page fetches (the video's scripts and program) is kept as it
// passes.
'use strict';

const kCache = 'vornitch-site';
// The files the page loads, one a space (web/CMakeLists.txt writes them in).
const kPageFiles = '@PAGE_FILES@'.split(' ');
// The page registers this worker as service-worker.js?plain where it runs
// the programs built without SIMD: only the build it runs is kept.
const kPlain = new URL(self.location.href).searchParams.has('plain');
const kKeptFiles = kPageFiles.map((file) => (kPlain ? file.replace(/\.wasm$/, '-plain.wasm') : file));

self.addEventListener('install', (event) => {
    // The page registers the worker once it has loaded, so each file is
    // taken from the browser's own cache where the page's fetch left it,
    // not fetched again. Each on its own: one the server lacks leaves the
    // others cached.
    event.waitUntil(
        caches
            .open(kCache)
            .then((cache) =>
                Promise.all(
                    kKeptFiles.map((file) =>
                        cache.add(new Request(file, { cache: 'force-cache' })).catch(() => undefined),
                    ),
                ),
            )
            .then(() => self.skipWaiting()),
    );
});

self.addEventListener('activate', (event) => {
    event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(
        fetch(request)
            .then((response) => {
                if (response.ok) {
                    const copy = response.clone();
                    caches
                        .open(kCache)
                        .then((cache) => cache.put(request, copy))
                        .catch(() => undefined);
                }
                return response;
            })
            // Offline: the cached copy; a page asked for with a query (?seed=N)
            // is the same page.
            .catch(() =>
                caches
                    .match(request, { ignoreSearch: request.mode === 'navigate' })
                    .then((cached) => cached || caches.match('index.html'))
                    .then((cached) => cached || Response.error()),
            ),
    );
});
