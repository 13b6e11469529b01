// The start panel's safety and the end of the show: no click or tap on the
// panel but Start's starts the show; the wish for less motion is kept; at
// the end the link, the command and the video come first and are said;
// messages have their places; the first visit fetches each file once.
import { axeViolations, ready, startsSeen, watchStarts } from './page_use.mjs';
import { openPage, serveSite } from './browser.mjs';

// What a control is, for the misclicks: what acts on a click of its own.
const kControls = 'button, a, select, input, label, [tabindex]:not([tabindex="-1"])';

// Clicks (or taps) every part of the panel that is not a control: the
// middle of each element there, and every `stepPx` across and down, the
// panel scrolled through its whole height. Returns how many it made. A tap
// is given to a control within about 10 px of it by the browser itself (as
// phones give a finger's touch to the button beside it), so taps keep
// `slackPx` from every control.
export async function clickOffControls(page, tap, stepPx, slackPx = 0) {
    const points = await page.evaluate(
        (controls, step, slack) => {
            const nearControl = (x, y) =>
                [-slack, 0, slack].some((dx) =>
                    [-slack, 0, slack].some((dy) => {
                        const e = document.elementFromPoint(x + dx, y + dy);
                        return e && e.closest(controls);
                    }),
                );
            const panel = document.getElementById('overlay');
            const found = [];
            for (let scroll = 0; ; scroll += Math.max(step, panel.clientHeight - step)) {
                panel.scrollTop = scroll;
                const r = panel.getBoundingClientRect();
                const candidates = [];
                for (let y = r.top + 1; y < r.bottom - 1; y += step)
                    for (let x = r.left + 1; x < r.right - 1; x += step) candidates.push([x, y]);
                for (const e of panel.querySelectorAll('*')) {
                    const b = e.getBoundingClientRect();
                    if (b.width > 0 && b.height > 0) candidates.push([b.left + b.width / 2, b.top + b.height / 2]);
                }
                for (const [x, y] of candidates) {
                    if (y < Math.max(r.top, 0) || y >= Math.min(r.bottom, innerHeight)) continue;
                    const e = document.elementFromPoint(x, y);
                    if (!e || !panel.contains(e) || nearControl(x, y)) continue;
                    found.push({ scroll: panel.scrollTop, x, y });
                }
                if (panel.scrollTop + panel.clientHeight >= panel.scrollHeight) break;
            }
            return found;
        },
        kControls,
        stepPx,
        slackPx,
    );
    // In chromium the clicks of one scroll position go to the browser without waiting for each
    // answer (it takes input events in the order they are sent): a round trip for each of some
    // 6,000 clicks and taps was most of the page's tests' time. Firefox, driven over WebDriver
    // BiDi, takes them one at a time.
    const cdp = page.browser().protocol === 'cdp' ? await page.createCDPSession() : null;
    const press = async ({ x, y }) => {
        if (!cdp) return tap ? page.touchscreen.tap(x, y) : page.mouse.click(x, y);
        const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
        const mouse = (type, button, buttons) =>
            cdp.send('Input.dispatchMouseEvent', { type, x, y, button, buttons, clickCount: 1 });
        return Promise.all(
            tap
                ? [touch('touchStart', [{ x, y }]), touch('touchEnd', [])]
                : [mouse('mouseMoved', 'none', 0), mouse('mousePressed', 'left', 1), mouse('mouseReleased', 'left', 0)],
        );
    };
    for (const scroll of new Set(points.map((p) => p.scroll))) {
        await page.evaluate((s) => {
            document.getElementById('overlay').scrollTop = s;
        }, scroll);
        const here = points.filter((p) => p.scroll === scroll);
        if (cdp) await Promise.all(here.map(press));
        else for (const point of here) await press(point);
    }
    await cdp?.detach();
    return points.length;
}

async function calmValue(page) {
    return page.$$eval(
        '#settings tr',
        (rows) =>
            rows
                .map((r) => `${r.querySelector('th').textContent}: ${r.querySelector('output').textContent}`)
                .find((v) => v.startsWith('calm'))
                .split(': ')[1],
    );
}

// A click with the mouse and a tap on a phone, on every part of the panel
// but its controls (the warning, the calm row's name and its value between
// the arrows among them), start nothing.
export async function testMisclicks(browser, site, check) {
    const { page, errors } = await openPage(browser, `${site.url}index.html`);
    await ready(page);
    await watchStarts(page);
    const clicks = await clickOffControls(page, false, 12);
    check(
        clicks > 500 &&
            (await startsSeen(page)) === 0 &&
            (await page.evaluate(() => window.vornitchPage.screen.presented)) === 0,
        'misclicks: a click on any part of the panel but its controls starts nothing',
        `${clicks} clicks, ${await startsSeen(page)} starts`,
    );
    check(
        (await calmValue(page)) === 'no' && errors.length === 0,
        'misclicks: the clicks change no setting and no console error',
        errors.join(' | '),
    );
    await page.close();

    const phone = await browser.newPage();
    await phone.emulate({
        viewport: { width: 375, height: 667, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
        userAgent:
            'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
    });
    await phone.goto(`${site.url}index.html`);
    await ready(phone);
    await watchStarts(phone);
    const taps = await clickOffControls(phone, true, 16, 12);
    check(
        taps > 300 && (await startsSeen(phone)) === 0,
        'misclicks: a tap on any part of the panel but its controls starts nothing',
        `${taps} taps, ${await startsSeen(phone)} starts`,
    );
    await phone.close();
}

// At 1280 x 800, the end of a run: the link, the command and the video come
// first on the panel and on the screen, the focus on them, the end said with
// the credits; no progress bar or Cancel before a video is made; the command
// breaks only between its words; misclicks on the panel start nothing.
export async function testEndOfShow(browser, site, check) {
    const { page, errors } = await openPage(browser, `${site.url}index.html?seed=3&key-at=10`);
    await page.setViewport({ width: 1280, height: 800 });
    await ready(page);
    await page.click('#start');
    await page.waitForFunction(() => document.activeElement.id === 'run-end-title', { timeout: 60000 });
    const end = await page.evaluate(() => {
        const panel = document.getElementById('overlay').getBoundingClientRect();
        const placed = (id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return r.height > 0 && r.top >= panel.top && r.bottom <= Math.min(panel.bottom, innerHeight);
        };
        return {
            first: document.getElementById('overlay').firstElementChild.id,
            shown: ['run-end-title', 'run-link', 'run-command', 'video-save'].filter((id) => !placed(id)),
            said: document.getElementById('announcer').textContent,
            credits: document.getElementById('text-screen').getAttribute('role'),
        };
    });
    check(
        end.first === 'run-end' && end.shown.length === 0,
        'at the end, the link, the command and the video come first on the panel, on the screen',
        JSON.stringify(end),
    );
    check(
        end.said.startsWith('The show has ended. The credits: Vornitch.') && end.credits === 'log',
        'at the end, the focus is on it and a screen reader is told, with the credits',
        JSON.stringify(end),
    );
    const tree = JSON.stringify(await page.accessibility.snapshot());
    const cancel = await page.$eval('#video-cancel', (b) => b.offsetParent !== null);
    check(
        !cancel && !tree.includes('progressbar'),
        'before a video is made, no progress bar and no Cancel button',
        `Cancel shown: ${cancel}`,
    );
    // The fullscreen button back from the show's idle fade.
    await page.waitForFunction(() => getComputedStyle(document.getElementById('fullscreen')).opacity === '0.7', {
        timeout: 5000,
    });
    const endViolations = await axeViolations(page);
    check(endViolations.length === 0, 'axe-core: no violations at the end of the show', endViolations.join(' | '));
    // Each word of the command on one line, on a desktop and on a small phone.
    for (const width of [1280, 320]) {
        await page.setViewport({ width, height: 800 });
        const split = await page.$$eval('#run-command .word', (words) =>
            words.filter((w) => w.getClientRects().length !== 1).map((w) => w.textContent),
        );
        const command = await page.$eval('#run-command', (c) => c.textContent);
        check(
            split.length === 0 && command.startsWith('vornitch-capture --seed 3 '),
            `at ${width} px, the command breaks only between its words`,
            `${split.join(', ')} in ${command}`,
        );
    }
    await page.setViewport({ width: 1280, height: 800 });
    await watchStarts(page);
    const clicks = await clickOffControls(page, false, 16);
    check(
        (await startsSeen(page)) === 0,
        'misclicks on the panel at the end start nothing',
        `${clicks} clicks, ${await startsSeen(page)} starts`,
    );
    check(errors.length === 0, 'end of the show: no console error', errors.join(' | '));
    await page.close();
}

// Under the wish for less motion, "Default settings" keeps calm on and
// remembers it, and a link's calm=no opens with calm on, says so, and one
// click takes it.
export async function testLessMotionKept(browser, site, check) {
    const context = await browser.createBrowserContext();
    try {
        const page = await context.newPage();
        await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
        await page.goto(`${site.url}index.html`);
        await ready(page);
        await page.click('button[aria-label="calm, without the flashing: lower"]');
        const chosen = await calmValue(page);
        await page.click('#defaults');
        const kept = await calmValue(page);
        await page.reload();
        await ready(page);
        const again = await calmValue(page);
        const stored = await page.evaluate(() => localStorage.getItem('vornitch.sound'));
        check(
            chosen === 'no' && kept === 'yes' && again === 'yes' && stored.includes('calm=yes'),
            'with less motion asked for, "Default settings" keeps calm on, and remembers it',
            `${chosen}, ${kept}, ${again}, ${JSON.stringify(stored)}`,
        );
        await page.close();

        const fresh = await browser.createBrowserContext();
        const linked = await fresh.newPage();
        await linked.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
        await linked.goto(`${site.url}index.html?seed=3&calm=no`);
        await ready(linked);
        const opened = await calmValue(linked);
        const note = await linked.$eval('#address-exact', (p) => !p.hidden && p.textContent.replace(/\s+/g, ' '));
        check(
            opened === 'yes' && /asks for the presentation as made/.test(note || ''),
            "with less motion asked for, a link's calm=no opens with calm on and says the link asked for it",
            `${opened}: ${note}`,
        );
        await linked.click('#link-exact');
        const taken = await calmValue(linked);
        const gone = await linked.$eval('#address-note', (n) => n.hidden);
        check(taken === 'no' && gone, "one click takes the link's calm=no", `${taken}, note hidden: ${gone}`);
        await fresh.close().catch(() => undefined);
    } finally {
        await context.close().catch(() => undefined);
    }
}

// An address with settings the run cannot take says each, with what it
// should be, on the panel; the rest of the link is taken.
export async function testAddressSaid(browser, site, check) {
    const { page, errors } = await openPage(browser, `${site.url}index.html?seed=3&calm=maybe&amplify=9999`);
    await page.setViewport({ width: 1280, height: 800 });
    await ready(page);
    const note = await page.evaluate(() => {
        const panel = document.getElementById('overlay').getBoundingClientRect();
        const r = document.getElementById('address-problems').getBoundingClientRect();
        return {
            lines: document.getElementById('address-problems').textContent.split('\n'),
            inside: r.left >= panel.left && r.right <= panel.right && r.height > 0,
            run: window.vornitchPage.settings.runQuery(location.search, 1),
        };
    });
    check(
        note.lines.length === 2 &&
            note.lines.some((l) => l.includes('calm=maybe: calm takes yes or no')) &&
            note.lines.some((l) => /amplify=9999: amplify takes \d+ to \d+ %/.test(l)) &&
            note.inside,
        'settings the address gives that cannot be taken are each named on the panel, with what they take',
        JSON.stringify(note),
    );
    check(
        note.run.startsWith('seed=3&') && !note.run.includes('amplify'),
        'the rest of the address is taken',
        note.run,
    );
    check(errors.length === 0, 'address said: no console error', errors.join(' | '));
    await page.close();
}

// The first visit in a new browser, on a server of its own that counts what
// it sends: each file once (the service worker keeps the page's own copies,
// even from a server that gives the browser no way to tell they are still
// good), only the build the browser runs; the whole transfer printed.
export async function testFirstVisit(browser, siteDir, check) {
    const site = await serveSite(siteDir, { lastModified: false });
    const context = await browser.createBrowserContext();
    try {
        const page = await context.newPage();
        await page.goto(`${site.url}index.html`);
        await ready(page);
        const kept = await page.evaluate(async () => {
            await navigator.serviceWorker.ready;
            return (await (await caches.open('vornitch-site')).keys()).map((r) => new URL(r.url).pathname);
        });
        const counts = new Map();
        for (const { path } of site.served) counts.set(path, (counts.get(path) || 0) + 1);
        const twice = [...counts].filter(([, n]) => n > 1).map(([p]) => p);
        const plain = [...counts.keys()].filter((p) => p.includes('-plain'));
        const bytes = site.served.reduce((sum, s) => sum + s.bytes, 0);
        console.log(
            `# the first visit: ${site.served.length} files, ${bytes} bytes (${(bytes / 1e6).toFixed(2)} MB) ` +
                `sent, gzip where the browser takes it; ${kept.length} kept for offline use`,
        );
        check(
            twice.length === 0 && plain.length === 0,
            'the first visit fetches each file once, and one build of the programs',
            `twice: ${twice.join(', ')}; the other build: ${plain.join(', ')}`,
        );
        check(
            ['/vornitch.wasm', '/data/gfx.pak', '/page/main.js', '/vornitch-capture.wasm', '/run-video.js'].every(
                (file) => kept.includes(file),
            ),
            'the service worker keeps what the page loaded, and what its video needs offline',
            kept.join(', '),
        );
    } finally {
        await context.close().catch(() => undefined);
        site.close();
    }
}
