// The page as people use it: on phones (touch emulation, the sizes of small
// screens), with the keyboard alone, with a screen reader (axe-core's rules),
// offline (the service worker) and from scripts/web.sh's server.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import zlib from 'node:zlib';
import { openPage, pageDisplay, presentedWithin, sleep } from './browser.mjs';

const require = createRequire(import.meta.url);
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

export async function ready(page) {
    await page.waitForFunction(() => window.vornitchTimings && window.vornitchTimings.ready, { timeout: 30000 });
}

// axe-core's WCAG 2.x A and AA rules on the page as it stands: one line for
// each violation, with the elements it found it on.
export async function axeViolations(page) {
    await page.evaluate(axeSource);
    return page.evaluate(async () => {
        const result = await window.axe.run(document, {
            runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'] },
            resultTypes: ['violations'],
        });
        return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    });
}

// Where the focus is: the element's id or its accessible name, and whether
// its focus ring shows.
async function focused(page) {
    return page.evaluate(() => {
        const e = document.activeElement;
        if (e === document.body) return { id: 'body', name: '', ring: true };
        const style = getComputedStyle(e);
        return {
            id: e.id,
            name: e.getAttribute('aria-label') || e.textContent.trim(),
            ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
        };
    });
}

async function presented(page) {
    return (await pageDisplay(page)).presented;
}

// From now on, every start of the show the page begins (window.vornitchStarts)
// and every key it has had (window.vornitchKeysSeen: counted after the page's
// own listener has taken it).
export async function watchStarts(page) {
    await page.evaluate(() => {
        const host = window.vornitchPage;
        const start = host.start.bind(host);
        window.vornitchStarts = 0;
        host.start = () => {
            ++window.vornitchStarts;
            return start();
        };
        window.vornitchKeysSeen = 0;
        window.addEventListener('keydown', () => ++window.vornitchKeysSeen);
    });
}

// How many starts the page began since watchStarts, or is running.
export async function startsSeen(page) {
    return page.evaluate(() => window.vornitchStarts + (window.vornitchPage.running ? 1 : 0));
}

// Tab reaches every control without starting the show; Enter and Space act
// on the control alone and the focus stays there; Start starts.
export async function testKeyboard(browser, site, check) {
    const { page, errors } = await openPage(browser, `${site.url}index.html`);
    await ready(page);
    const visited = [];
    let rings = true;
    for (let i = 0; i < 40; ++i) {
        await page.keyboard.press('Tab');
        const f = await focused(page);
        if (f.id === 'start' && visited.some((v) => v.id === 'start')) break;
        visited.push(f);
        if (!f.ring) rings = false;
    }
    const controls = await page.$$eval('button:not([hidden])', (buttons) =>
        buttons.filter((b) => b.offsetParent !== null).map((b) => b.id || b.getAttribute('aria-label')),
    );
    const reached = visited.map((v) => v.id || v.name);
    check(
        controls.every((c) => reached.includes(c)),
        'Tab reaches every control of the panel',
        `${JSON.stringify(controls)} against ${JSON.stringify(reached)}`,
    );
    check(rings, 'every control shows a focus ring when Tab reaches it');
    check((await presented(page)) === 0, 'Tab does not start the show');

    // "rate: higher" by the keyboard: the value changes, the focus stays.
    const rateValue = () =>
        page.$eval(
            '#settings output[aria-labelledby] ',
            () =>
                [...document.querySelectorAll('#settings tr')]
                    .find((r) => r.querySelector('th').textContent === 'rate')
                    .querySelector('output').textContent,
        );
    const before = await rateValue();
    await page.focus('button[aria-label="rate: higher"]');
    await page.keyboard.press('Enter');
    await page.keyboard.press(' ');
    const after = await rateValue();
    const where = await focused(page);
    check(
        before !== after && where.name === 'rate: higher',
        'Enter and Space on "rate: higher" change the rate and keep the focus there',
        `${before} -> ${after}, ${where.name}`,
    );
    await page.focus('button[aria-label="rate: lower"]');
    await watchStarts(page);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await page.focus('#fullscreen');
    await page.keyboard.press('Enter');
    // Once the page has had the three keys, a start would have begun.
    await page.waitForFunction(() => window.vornitchKeysSeen >= 3, { timeout: 5000 });
    check(
        (await startsSeen(page)) === 0 && (await presented(page)) === 0,
        'Enter on the settings and the fullscreen button does not start the show',
    );
    const names = await page.$$eval('button', (buttons) =>
        buttons.filter((b) => b.offsetParent !== null).map((b) => b.getAttribute('aria-label') || b.textContent.trim()),
    );
    check(
        names.every((n) => n.length > 0) && new Set(names).size === names.length,
        'every button has an accessible name of its own',
        JSON.stringify(names),
    );
    const panelViolations = await axeViolations(page);
    check(panelViolations.length === 0, 'axe-core: no violations on the start panel', panelViolations.join(' | '));

    await page.focus('#start');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.vornitchPage.screen.presented > 70, { timeout: 10000 });
    const showViolations = await axeViolations(page);
    check(showViolations.length === 0, 'axe-core: no violations during the show', showViolations.join(' | '));
    // Without input, the pointer and the fullscreen button leave the picture.
    await page
        .waitForFunction(
            () =>
                document.getElementById('stage').classList.contains('idle') &&
                getComputedStyle(document.getElementById('fullscreen')).opacity === '0',
            { timeout: 10000, polling: 100 },
        )
        .catch(() => undefined);
    const idle = await page.evaluate(() => ({
        idle: document.getElementById('stage').classList.contains('idle'),
        button: getComputedStyle(document.getElementById('fullscreen')).opacity,
        cursor: getComputedStyle(document.getElementById('stage')).cursor,
    }));
    check(
        idle.idle && idle.button === '0' && idle.cursor === 'none',
        'the fullscreen button and the pointer hide while the show runs without input',
        JSON.stringify(idle),
    );
    check(errors.length === 0, 'keyboard: no console error', errors.join(' | '));
    await page.close();
}

// A held start key repeats; none of its repeats reaches the presentation,
// which would end the main scene at its first frame.
export async function testHeldStartKey(browser, site, check, phases) {
    const { page, errors } = await openPage(browser, `${site.url}index.html`);
    await ready(page);
    await page.keyboard.down('KeyS');
    for (let i = 0; i < 10; ++i, await sleep(30)) await page.keyboard.down('KeyS'); // repeats
    await page.keyboard.up('KeyS');
    await page.waitForFunction(() => window.vornitchTimings.graphicsMode !== undefined, { timeout: 10000 });
    // Well into the main scene, the still picture has not come.
    await page.waitForFunction(
        (ms) => performance.now() > window.vornitchTimings.graphicsMode + ms,
        { timeout: 60000, polling: 100 },
        phases.mainStartMs + 1500,
    );
    const shown = await pageDisplay(page);
    check(
        !phases.still.includes(shown.crc) && !phases.fade.includes(shown.crc),
        'a held start key does not end the main scene',
    );
    check(errors.length === 0, 'held start key: no console error', errors.join(' | '));
    await page.close();
}

const kPhones = [
    { width: 320, height: 568 },
    { width: 375, height: 667 },
    { width: 390, height: 844 },
    { width: 844, height: 390 },
];

// On phone-sized screens with touch: the panel fits (and scrolls), its
// targets are at least 44 x 44, the hints speak of taps; in the show, the
// touch controls come and fade, and a tap on the picture ends the main
// scene; the credits are at least 12 CSS pixels.
export async function testPhones(browser, site, check, phases, shotsDir) {
    for (const size of kPhones) {
        const name = `${size.width} x ${size.height}`;
        // A context of its own for each: nothing kept from other pages, no service worker.
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        const errors = [];
        page.on('console', (m) => {
            if (m.type() === 'error') errors.push(m.text());
        });
        page.on('pageerror', (e) => errors.push(e.message));
        await page.emulate({
            viewport: {
                ...size,
                deviceScaleFactor: 2,
                isMobile: true,
                hasTouch: true,
                isLandscape: size.width > size.height,
            },
            userAgent:
                'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
        });
        await page.goto(`${site.url}index.html`);
        await ready(page);
        await page.screenshot({ path: path.join(shotsDir, `phone-${size.width}x${size.height}.png`) });
        const fit = await page.evaluate(() => {
            const panel = document.getElementById('overlay');
            const r = panel.getBoundingClientRect();
            const small = [...panel.querySelectorAll('button')]
                .filter((b) => b.offsetParent !== null)
                .map((b) => b.getBoundingClientRect())
                .filter((b) => b.width < 44 || b.height < 44);
            return {
                inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
                scrolls: panel.scrollHeight <= panel.clientHeight || getComputedStyle(panel).overflowY === 'auto',
                small: small.length,
                touchHint: !document.getElementById('hint-touch').hidden,
                keyHint: !document.getElementById('hint-desktop').hidden,
            };
        });
        check(fit.inside && fit.scrolls, `${name}: the start panel fits the screen and scrolls`, JSON.stringify(fit));
        check(
            fit.small === 0,
            `${name}: every target on the panel is at least 44 x 44 CSS pixels`,
            JSON.stringify(fit),
        );
        check(fit.touchHint && !fit.keyHint, `${name}: the hints speak of taps, not keys`, JSON.stringify(fit));
        // The touch controls as the show shows them: each button's words fit it, and all are on the screen.
        const controls = await page.evaluate(() => {
            const bar = document.getElementById('touch-controls');
            bar.hidden = false;
            const spill = [...bar.querySelectorAll('button')]
                .filter((b) => {
                    const r = b.getBoundingClientRect();
                    return b.scrollWidth > b.clientWidth + 1 || r.left < 0 || r.right > innerWidth;
                })
                .map((b) => `${b.textContent}: ${b.scrollWidth} in ${b.clientWidth}`);
            bar.hidden = true;
            return spill;
        });
        check(controls.length === 0, `${name}: the touch controls' words fit their buttons`, controls.join(', '));
        if (size.width === 375) {
            await page.tap('#start');
            await page.waitForFunction(() => window.vornitchTimings.graphicsMode !== undefined, { timeout: 10000 });
            const controls = await page.$eval('#touch-controls', (c) => !c.hidden);
            check(controls, `${name}: the touch controls show when the show starts`);
            await page.waitForFunction(
                (ms) => performance.now() > window.vornitchTimings.graphicsMode + ms,
                { timeout: 60000, polling: 100 },
                phases.mainStartMs + 1000,
            );
            const faded = await page.$eval('#stage', (s) => s.classList.contains('idle'));
            check(faded, `${name}: the touch controls fade after two seconds without input`);
            await page.touchscreen.tap(size.width / 2, size.height / 3);
            const deadline = Date.now() + 3000;
            let ended = false;
            while (!ended && Date.now() < deadline) {
                const shown = await pageDisplay(page);
                ended = phases.still.includes(shown.crc) || phases.fade.includes(shown.crc);
                await sleep(30);
            }
            check(ended, `${name}: a tap on the picture ends the main scene`);
            await page.waitForFunction(() => window.vornitchTimings.ended !== undefined, { timeout: 10000 });
            const creditsPx = await page.$eval('#text-screen', (t) => parseFloat(getComputedStyle(t).fontSize));
            check(creditsPx >= 12, `${name}: the credits are at least 12 CSS pixels`, `${creditsPx}`);
            const fitsCredits = await page.$eval('#text-screen', (t) => t.scrollWidth <= t.clientWidth + 1);
            check(fitsCredits, `${name}: the credit lines fit the screen`);
            await page.screenshot({ path: path.join(shotsDir, `phone-credits-${size.width}x${size.height}.png`) });
            const creditViolations = await axeViolations(page);
            check(
                creditViolations.length === 0,
                'axe-core: no violations at the credits',
                creditViolations.join(' | '),
            );
        }
        check(errors.length === 0, `${name}: no console error`, errors.join(' | '));
        await context.close().catch(() => undefined); // chromium may have let it go already
    }
}

// The browser keeps the sound back: a visible control says so, and a tap
// on it starts the run again with sound.
export async function testSoundHeldBack(browser, site, check) {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    // Until the test lets it, every audio context stays suspended, as a
    // browser that does not trust the gesture keeps it.
    await page.evaluateOnNewDocument(() => {
        window.vornitchHoldSound = true;
        const resume = AudioContext.prototype.resume;
        AudioContext.prototype.resume = function () {
            return window.vornitchHoldSound ? new Promise(() => {}) : resume.call(this);
        };
        const state = Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, 'state').get;
        Object.defineProperty(BaseAudioContext.prototype, 'state', {
            get() {
                return window.vornitchHoldSound ? 'suspended' : state.call(this);
            },
        });
    });
    await page.goto(`${site.url}index.html`);
    await ready(page);
    await page.click('#start');
    await page
        .waitForFunction(() => !document.getElementById('sound-off').hidden, { timeout: 5000 })
        .catch(() => undefined);
    const shown = await page.$eval('#sound-off', (b) => !b.hidden && b.textContent);
    check(
        shown === 'Sound is off: click to turn it on',
        "sound held back: a control says so, in a click's words",
        `${shown}`,
    );
    const toggle = await page.$eval(
        '#touch-sound',
        (b) => `${b.textContent}, pressed ${b.getAttribute('aria-pressed')}`,
    );
    check(
        toggle === 'Sound off, pressed false',
        "sound held back: the touch controls' sound button says it is off",
        toggle,
    );
    // The kit's "could not init", with plain words beside it, in the strip at the top of the picture:
    // on the screen, over none of the controls (the touch controls shown as on a phone).
    await page.evaluate(() => window.vornitchPage.setTouch(true));
    const said = await page.evaluate(() => {
        const strip = document.getElementById('show-messages');
        const box = (e) => e.getBoundingClientRect();
        const meets = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        const r = box(strip);
        const controls = [...document.querySelectorAll('#touch-controls button, #sound-off, #fullscreen')]
            .filter((c) => c.offsetParent !== null && meets(r, box(c)))
            .map((c) => c.id);
        return {
            line: [...strip.querySelectorAll('.line')]
                .map((l) => l.textContent.trim())
                .find((l) => l.startsWith('could')),
            inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
            over: controls,
        };
    });
    check(
        /^could not init \(.*sound.*\)$/.test(said.line || '') && said.inside && said.over.length === 0,
        'sound held back: "could not init" is shown with plain words, on the screen and over no control',
        JSON.stringify(said),
    );
    await page.evaluate(() => {
        window.vornitchHoldSound = false;
    });
    await page.click('#sound-off');
    await page
        .waitForFunction(
            () =>
                window.vornitchPage.running &&
                window.vornitchPage.sound.context &&
                window.vornitchPage.sound.context.state === 'running',
            { timeout: 10000 },
        )
        .catch(() => undefined);
    const playing = await page.evaluate(() => ({
        state: window.vornitchPage.sound.context && window.vornitchPage.sound.context.state,
        hidden: document.getElementById('sound-off').hidden,
        toggle: document.getElementById('touch-sound').getAttribute('aria-pressed'),
    }));
    check(
        playing.state === 'running' && playing.hidden && playing.toggle === 'true',
        'a tap on it starts the run again with sound',
        JSON.stringify(playing),
    );
    await page.close();
}

// After one visit, a reload with the network gone shows the page, and it runs.
export async function testOffline(browser, site, check) {
    const { page, errors } = await openPage(browser, `${site.url}index.html`);
    await ready(page);
    await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller)
            await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
        return registration.active.state;
    });
    // The worker's cache is filled as it installs.
    await page.waitForFunction(async () => (await (await caches.open('vornitch-site')).keys()).length >= 8, {
        timeout: 10000,
        polling: 200,
    });
    const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel=manifest]');
        const m = await (await fetch(link.href)).json();
        const icon = await fetch(m.icons[0].src);
        return { name: m.name, display: m.display, icon: icon.ok && icon.headers.get('content-type') };
    });
    check(
        manifest.name === 'Vornitch' && manifest.icon && manifest.icon.startsWith('image/png'),
        'the page has a web app manifest with its icon',
        JSON.stringify(manifest),
    );
    await page.setOfflineMode(true);
    await page.reload();
    await ready(page);
    await page.click('#start');
    check((await presentedWithin(page, 40, 1000)) > 40, 'offline, a reload shows the page and it runs');
    check(
        errors.filter((e) => !e.includes('ERR_INTERNET_DISCONNECTED')).length === 0,
        'offline: no console error',
        errors.join(' | '),
    );
    await page.setOfflineMode(false);
    await page.close();
}

function get(url) {
    return new Promise((resolve, reject) => {
        http.get(url, { headers: { 'Accept-Encoding': 'gzip' } }, (response) => {
            const chunks = [];
            response.on('data', (c) => chunks.push(c));
            response.on('end', () => resolve({ headers: response.headers, body: Buffer.concat(chunks) }));
        }).on('error', reject);
    });
}

// scripts/web.sh's server: a taken port is said and the next free one taken;
// a file with FILE.gz beside it is sent compressed.
export async function testServer(siteDir, serverScript, check) {
    const blocker = net.createServer();
    await new Promise((resolve) => blocker.listen(0, '127.0.0.1', resolve));
    const taken = blocker.address().port;
    const server = spawn('python3', [serverScript, siteDir, String(taken), '--pick'], {
        stdio: ['ignore', 'pipe', 'pipe'],
    });
    let out = '';
    let err = '';
    server.stdout.on('data', (d) => {
        out += d;
    });
    server.stderr.on('data', (d) => {
        err += d;
    });
    const until = Date.now() + 10000;
    while (!/127\.0\.0\.1:(\d+)/.test(out) && Date.now() < until) await sleep(50);
    const port = Number((out.match(/127\.0\.0\.1:(\d+)/) || [])[1]);
    check(
        port > 0 && port !== taken && err.includes(`port ${taken} is taken`),
        "web.sh's server: a taken port is said on one line and the next free one is taken",
        `${err.trim()} ${out.trim()}`,
    );
    if (port > 0) {
        const page = await get(`http://127.0.0.1:${port}/vornitch.wasm`);
        const plain = fs.readFileSync(path.join(siteDir, 'vornitch.wasm'));
        const gz = fs.existsSync(path.join(siteDir, 'vornitch.wasm.gz'));
        const same = page.headers['content-encoding'] === 'gzip' && zlib.gunzipSync(page.body).equals(plain);
        check(
            !gz || same,
            "web.sh's server sends the precompressed file to a browser that takes gzip",
            `${page.headers['content-encoding']}, ${page.body.length} bytes for ${plain.length}`,
        );
    }
    server.kill();
    const strict = spawn('python3', [serverScript, siteDir, String(taken)], { stdio: ['ignore', 'pipe', 'pipe'] });
    let strictErr = '';
    strict.stderr.on('data', (d) => {
        strictErr += d;
    });
    const status = await new Promise((resolve) => strict.on('exit', resolve));
    check(
        status === 1 && strictErr.trim().split('\n').length === 1 && strictErr.includes('--port'),
        'web.sh --port N with N taken: one line, status 1',
        `${status}: ${strictErr}`,
    );
    blocker.close();
}

// From now on, the CRC-32 of the frame at every present of the page's
// presentation, in window.vornitchPresents.
async function recordPresents(page) {
    await page.evaluate(() => {
        const screen = window.vornitchPage.screen;
        const present = screen.present.bind(screen);
        const table = Array.from({ length: 256 }, (_, n) => {
            let c = n;
            for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
            return c >>> 0;
        });
        window.vornitchPresents = [];
        screen.present = (module, pointer) => {
            const bytes = new Uint8Array(module.HEAPU8.buffer, pointer, 128000);
            let c = 0xffffffff;
            for (let i = 0; i < bytes.length; ++i) c = table[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
            window.vornitchPresents.push((c ^ 0xffffffff) >>> 0);
            present(module, pointer);
        };
    });
}

// At the end, the page offers a link to the same run: its seed, the
// intro's length as the page's clock ended it, the frame at whose top the
// key ended the main scene, calm and its settings. The link runs it again
// frame for frame, so its own link is the same one.
export async function testRunLink(browser, site, check, phases) {
    const { page, errors } = await openPage(browser, `${site.url}index.html?rate=22050`);
    await ready(page);
    await recordPresents(page);
    await page.click('#start');
    await page.waitForFunction(
        (ms) => performance.now() > window.vornitchTimings.graphicsMode + ms,
        { timeout: 60000, polling: 100 },
        phases.mainStartMs + 1000,
    );
    await page.keyboard.press('KeyX');
    await page.waitForFunction(() => !document.getElementById('run-share').hidden, { timeout: 15000 });
    const link = await page.$eval('#run-link', (a) => a.href);
    const query = new URL(link).searchParams;
    const command = await page.$eval('#run-command', (c) => c.textContent);
    check(
        command.startsWith(`vornitch-capture --seed ${query.get('seed')} --intro-frames `) &&
            command.includes('--main-frames ') &&
            command.includes('rate=22050'),
        'the credits show the command that captures the same run',
        command,
    );
    check(
        /^\d+$/.test(query.get('seed')) &&
            /^\d+$/.test(query.get('intro-frames')) &&
            /^\d+$/.test(query.get('main-frames')) &&
            query.get('calm') === 'no' &&
            query.get('rate') === '22050',
        "the credits offer a link with the run's seed, phases, calm and settings",
        link,
    );
    check(
        command ===
            `vornitch-capture --seed ${query.get('seed')} --intro-frames ${query.get('intro-frames')} ` +
                `--main-frames ${query.get('main-frames')} --exact --sound rate=22050`,
        'the link and the command describe the same run',
        `${link} against ${command}`,
    );
    const watched = await page.evaluate(() => window.vornitchPresents);
    await page.goto(link);
    await ready(page);
    await recordPresents(page);
    await page.click('#start');
    await page.waitForFunction(() => !document.getElementById('run-share').hidden, { timeout: 90000, polling: 200 });
    const replayed = await page.evaluate(() => window.vornitchPresents);
    const differing = watched.filter((crc, i) => crc !== replayed[i]).length;
    console.log(
        `# the link's run: ${replayed.length} frames against the watched ${watched.length}, ` + `${differing} differ`,
    );
    check(
        watched.length > 0 && replayed.length === watched.length && differing === 0,
        'the link shows the watched run again, frame for frame',
        `${replayed.length} frames against ${watched.length}, ${differing} of them differ`,
    );
    const again = await page.$eval('#run-link', (a) => a.href);
    check(again === link, 'the link runs the same run again: the same phases', `${again} against ${link}`);
    const rate = await page.evaluate(() => window.vornitchPage.settings.rateHz());
    check(rate === 22050, "the link's settings are taken", `${rate}`);
    check(errors.length === 0, 'run link: no console error', errors.join(' | '));
    await page.close();
}

// F12 saves the frame on screen as a 1280 x 960 PNG, offered as a download,
// and is not a key for the presentation.
export async function testScreenshot(browser, site, check, phases) {
    const { page, errors } = await openPage(browser, `${site.url}index.html`);
    const folder = fs.mkdtempSync('/tmp/vornitch-shot-');
    await page.browserContext().setDownloadBehavior({ policy: 'allow', downloadPath: folder });
    await ready(page);
    await page.click('#start');
    await page.waitForFunction(
        (ms) => performance.now() > window.vornitchTimings.graphicsMode + ms,
        { timeout: 60000, polling: 100 },
        phases.mainStartMs + 1000,
    );
    await page.keyboard.press('F12');
    const until = Date.now() + 5000;
    let files = [];
    while (files.length === 0 && Date.now() < until) {
        files = fs.readdirSync(folder).filter((f) => f.endsWith('.png'));
        await sleep(100);
    }
    const png = files.length === 1 ? fs.readFileSync(path.join(folder, files[0])) : Buffer.alloc(0);
    const size = png.length > 24 ? `${png.readUInt32BE(16)} x ${png.readUInt32BE(20)}` : 'none';
    check(
        /^vornitch-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.png$/.test(files[0] || '') && size === '1280 x 960',
        'F12 saves the frame as a 1280 x 960 PNG named with the date and time',
        `${files.join(', ')}: ${size}`,
    );
    await sleep(500);
    const shown = await pageDisplay(page);
    check(!phases.still.includes(shown.crc) && !phases.fade.includes(shown.crc), 'F12 does not end the main scene');
    check(errors.length === 0, 'screenshot: no console error', errors.join(' | '));
    fs.rmSync(folder, { recursive: true, force: true });
    await page.close();
}

// The calm row starts from the browser's wish for less motion, and the
// warning beside it names it.
export async function testReducedMotion(browser, site, check) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await page.goto(`${site.url}index.html`);
    await ready(page);
    const calm = await page.$$eval('#settings tr', (rows) =>
        rows
            .map((r) => `${r.querySelector('th').textContent}: ` + r.querySelector('output').textContent)
            .find((v) => v.startsWith('calm')),
    );
    check(calm === 'calm, without the flashing: yes', 'with less motion asked for, the calm row starts on', `${calm}`);
    const warning = await page.$eval('#flash-warning', (p) => p.textContent);
    check(
        /flashes/.test(warning) && warning.includes('calm, without the flashing'),
        'the start panel warns of the flashing beside the calm row',
        warning,
    );
    // The run takes the row: the calm intro's brightness moves a little from
    // frame to frame, the exact one's jumps (each frame a new random one).
    const introSteps = async (target) => {
        await target.evaluate(() => {
            const screen = window.vornitchPage.screen;
            const present = screen.present.bind(screen);
            window.vornitchSums = [];
            screen.present = (module, pointer) => {
                const pixels = new Uint16Array(module.HEAPU8.buffer, pointer, 64000);
                let sum = 0;
                for (let i = 0; i < 64000; i += 7) sum += pixels[i] >> 11;
                window.vornitchSums.push(sum);
                present(module, pointer);
            };
        });
        await target.click('#start');
        await target.waitForFunction(() => window.vornitchSums.length > 60, { timeout: 20000 });
        const sums = await target.evaluate(() => window.vornitchSums.slice(10, 60));
        const top = Math.max(...sums, 1);
        return Math.max(...sums.slice(1).map((v, i) => Math.abs(v - sums[i]))) / top;
    };
    const calmStep = await introSteps(page);
    await page.close();
    // Nothing was chosen on the panel, so without the wish the row is off.
    const exactPage = await context.newPage();
    await exactPage.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'no-preference' }]);
    await exactPage.goto(`${site.url}index.html`);
    await ready(exactPage);
    const exactStep = await introSteps(exactPage);
    check(
        calmStep < 0.2 && exactStep > 0.5,
        "the page's run is calm when its calm row is on, exact when it is off",
        `largest step between intro frames: calm ${calmStep.toFixed(2)}, exact ${exactStep.toFixed(2)} of the brightest`,
    );
    await exactPage.close();
    // Chromium may have let go of a context whose pages are closed.
    await context.close().catch(() => undefined);
}
