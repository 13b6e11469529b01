// The Vornitch page: loads the presentation (vornitch.js and its .wasm) and
// the data, shows its display memory on the canvas at every refresh of the
// browser, its text on the text screen, plays its sound through Web Audio,
// and offers the sound settings, fullscreen and dropped data files
// (page.js). index.html?capture&seed=N[&key-at=K]... runs the capture
// program instead (capture.js).
import { runCapture } from './capture.js';
import { Page } from './page.js';
import { $, plainPrograms } from './programs.js';

// After one visit the page works offline, and the browser may offer to
// install it (manifest.webmanifest). Registered once the page has loaded
// what it needs, so that the worker keeps those files from the browser's
// cache instead of fetching them again; told which build the page runs.
function registerServiceWorker() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register(plainPrograms ? 'service-worker.js?plain' : 'service-worker.js').catch(() => {
        // Served where service workers are not allowed (a plain http host
        // other than this machine, say): the page works, only not offline.
    });
}

if (new URLSearchParams(location.search).has('capture')) {
    runCapture().catch((error) => {
        document.title = 'capture failed';
        $('messages').textContent = `vornitch: the capture could not run: ${error.message || error}`;
    });
} else {
    const page = new Page();
    window.vornitchPage = page;
    page.load()
        .then(registerServiceWorker)
        .catch((error) => page.message(`vornitch: the page could not load: ${error.message || error}`));
}
