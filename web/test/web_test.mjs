// The page in a real browser (Debian's chromium, headless):
//   node web_test.mjs [--checks clock|rest] SITE_DIR NATIVE_CAPTURE_TOOL [SCREENSHOT_DIR]
// SITE_DIR is build-web/site (with its data/); the native capture tool runs
// on the same data for the frames the page must match. --checks clock runs
// only the checks that hold the page to the clock (its pace, the frames of
// the show's first second), which want the machine to themselves; --checks
// rest only the others, which a busy machine does not upset. Both by default.
import fs from 'node:fs';
import path from 'node:path';
import {
    crcColumn,
    launchChromium,
    nativeCapture,
    openPage,
    pageCapture,
    pageDisplay,
    presentedWithin,
    runProgram,
    serveSite,
    sleep,
} from './browser.mjs';
import { testFirefoxCapture, testFirefoxPanel } from './firefox_smoke.mjs';
import {
    testHeldStartKey,
    testKeyboard,
    testOffline,
    testPhones,
    testReducedMotion,
    testRunLink,
    testScreenshot,
    testServer,
    testSoundHeldBack,
} from './page_use.mjs';
import { testCalmRunVideo, testRunVideo } from './run_video.mjs';
import { testAddressSaid, testEndOfShow, testFirstVisit, testLessMotionKept, testMisclicks } from './page_panel.mjs';

const args = process.argv.slice(2);
let checks = 'all';
if (args[0] === '--checks') [, checks] = args.splice(0, 2);
const [siteArg, toolArg, shotsArg] = args;
if (!siteArg || !toolArg || !['all', 'clock', 'rest'].includes(checks)) {
    console.error('usage: node web_test.mjs [--checks clock|rest] SITE_DIR NATIVE_CAPTURE_TOOL [SCREENSHOT_DIR]');
    process.exit(2);
}
const clockChecks = checks !== 'rest';
const otherChecks = checks !== 'clock';
const siteDir = path.resolve(siteArg);
const dataDir = path.join(siteDir, 'data');
const tool = path.resolve(toolArg);
const shotsDir = path.resolve(shotsArg || fs.mkdtempSync('/tmp/vornitch-shots-'));
fs.mkdirSync(shotsDir, { recursive: true });

let failures = 0;
function check(ok, name, detail = '') {
    console.log(`${ok ? 'ok' : 'not ok'} - ${name}${ok || !detail ? '' : `: ${detail}`}`);
    if (!ok) ++failures;
}

// The phases' frames in a native capture: where the intro ends and what the
// closing frames are (they are the same on every run: no random numbers).
function phasesOf(log) {
    const lines = log
        .trim()
        .split('\n')
        .slice(1)
        .map((l) => l.split('\t'));
    const mainStartMs = Number(lines.find((l) => l[2] === 'main')[1]);
    const still = lines.filter((l) => l[2] === 'still').map((l) => l[4]);
    const fade = lines.filter((l) => l[2] === 'fade').map((l) => l[4]);
    return { mainStartMs, still, fade };
}

async function waitForCrc(page, crcs, timeoutMs) {
    const until = Date.now() + timeoutMs;
    for (;;) {
        const shown = await pageDisplay(page);
        if (crcs.includes(shown.crc)) return shown;
        if (Date.now() > until) return null;
        await sleep(20);
    }
}

const kRetraceHz = 70.086;

// Watches the presentation from now on: every wait it asks of the page (its
// deadline) and every present (when it came), in order, with a copy of the
// frame the last present completed; and every refresh of the page's canvas,
// with whether the canvas then shows that frame, whole.
async function watchPacing(page) {
    await page.evaluate(() => {
        const host = window.vornitchPage;
        const screen = host.screen;
        const present = screen.present.bind(screen);
        const waitUntil = host.waitUntil.bind(host);
        const refresh = screen.refresh.bind(screen);
        const watch = { events: [], refreshMs: [], frame: null, unseen: 0, whole: 0, wrong: 0, firstWrong: [] };
        window.vornitchWatch = watch;
        screen.present = (module, pointer) => {
            watch.events.push({ presentMs: performance.now() });
            watch.frame = new Uint16Array(module.HEAPU8.buffer, pointer, 64000).slice();
            ++watch.unseen;
            present(module, pointer);
        };
        host.waitUntil = (deadlineMs, wake) => {
            watch.events.push(deadlineMs);
            waitUntil(deadlineMs, wake);
        };
        // The page draws at its refresh (its requestAnimationFrame callback
        // calls screen.refresh). After a refresh that follows a present, the
        // 320 x 200 canvas, read back and taken to 5:6:5 (the page widens each
        // channel by repeating its top bits, so the top bits are the pixel),
        // must be the last frame presented, every pixel of it: not an older
        // one, not part of one.
        screen.refresh = () => {
            refresh();
            watch.refreshMs.push(performance.now());
            if (watch.unseen === 0) return;
            watch.unseen = 0;
            const rgba = screen.context.getImageData(0, 0, 320, 200).data;
            let differ = 0;
            for (let i = 0, j = 0; i < 64000; ++i, j += 4) {
                const pixel = ((rgba[j] >> 3) << 11) | ((rgba[j + 1] >> 2) << 5) | (rgba[j + 2] >> 3);
                if (pixel !== watch.frame[i]) ++differ;
            }
            if (differ === 0) {
                ++watch.whole;
            } else if (++watch.wrong <= 5) {
                watch.firstWrong.push(`${differ} pixels at ${Math.round(performance.now())} ms`);
            }
        };
    });
}

// The clock's checks watch a run with a short intro (3 s, not the song's 12): what they
// measure is the main scene, and the runs that the page's own clock ends the intro of (the
// link's, the video's) are checked beside the native capture elsewhere.
const kShortIntroFrames = 210;
const kShortIntro = `intro-frames=${kShortIntroFrames}`;

// The page's clock half a second into the main scene: its switch to graphics
// (where the emulated retraces start) plus the native capture's time of the
// main scene's first frame.
async function mainSceneFromMs(page, phases) {
    return page.evaluate((mainStartMs) => window.vornitchTimings.graphicsMode + mainStartMs + 500, phases.mainStartMs);
}

// What watchPacing saw: the presentation's own pace over all of it (how late
// each present came after the deadline of the wait before it, too), and from
// `fromMs` on, presents and refreshes a second.
async function checkPacing(page, where, fromMs, displayHz) {
    const pace = await page.evaluate(
        (since, retraceHz) => {
            const watch = window.vornitchWatch;
            const deadlines = [];
            const presentMs = [];
            const lateMs = [];
            let presents = 0;
            let most = 0;
            for (const e of watch.events) {
                if (typeof e === 'object') {
                    most = Math.max(most, ++presents);
                    presentMs.push(e.presentMs);
                    if (deadlines.length > 0) lateMs.push(e.presentMs - deadlines[deadlines.length - 1]);
                } else if (e !== deadlines[deadlines.length - 1]) {
                    deadlines.push(e);
                    presents = 0;
                }
            }
            lateMs.sort((a, b) => a - b);
            const steps = deadlines.slice(1).map((d, i) => d - deadlines[i]);
            const retraceMs = 1000 / retraceHz;
            const perSecond = (times) => {
                const within = times.filter((t) => t >= since);
                return (within.length - 1) / ((within[within.length - 1] - within[0]) / 1000);
            };
            return {
                waits: deadlines.length,
                shortestStepMs: Math.min(...steps),
                skipped: steps.filter((s) => s > 1.5 * retraceMs).length / steps.length,
                most,
                medianLateMs: lateMs[Math.floor(lateMs.length / 2)],
                lateMs95: lateMs[Math.floor(lateMs.length * 0.95)],
                presentHz: perSecond(presentMs),
                refreshHz: perSecond(watch.refreshMs),
                seconds: (performance.now() - since) / 1000,
                whole: watch.whole,
                wrong: watch.wrong,
                firstWrong: watch.firstWrong,
            };
        },
        fromMs,
        kRetraceHz,
    );
    console.log(
        `# ${where}: ${pace.presentHz.toFixed(3)} frames presented a second, ` +
            `${pace.refreshHz.toFixed(1)} refreshes a second (over ${pace.seconds.toFixed(1)} s of the main scene); ` +
            `${pace.waits} waits, ${(pace.skipped * 100).toFixed(1)} % of them for more than one retrace after the one ` +
            `before; presents ${pace.medianLateMs.toFixed(2)} ms after their deadline (median), ` +
            `${pace.lateMs95.toFixed(2)} ms (95 %); ` +
            `${pace.whole} refreshes after a present showed it whole, ${pace.wrong} did not`,
    );
    // At most one frame for each refresh of the emulated 70.086 Hz display,
    // however late a wait returns: each wait is for a later refresh than the
    // one before (a wait woken early is asked for again with the same
    // deadline), and at most one present comes between two of them.
    check(
        pace.waits > 100 && pace.shortestStepMs > 1000 / kRetraceHz - 0.01 && pace.most <= 1,
        `${where}: at most one frame is presented per emulated refresh`,
        JSON.stringify(pace),
    );
    // A present never comes before its retrace, so more than 70.086 a second
    // would be a fault, beyond 1 % for the timers' jitter at the window's
    // ends; a wait that headless chromium wakes late, past the next retrace,
    // drops that retrace's frame, hence the looser floor (5 %: a machine busy
    // with other work). Following the display instead (60, 120, 144 Hz, or
    // every other refresh at 144: 72) is outside either bound.
    check(
        pace.presentHz > kRetraceHz * 0.95 && pace.presentHz < kRetraceHz * 1.01,
        `${where}: the page presents ${kRetraceHz} frames a second`,
        `${pace.presentHz.toFixed(3)}`,
    );
    // The page's wait spins through the last 2 ms before its deadline rather
    // than trusting a timer's, so on a free main thread a present comes a
    // fraction of a millisecond after its retrace. Woken at the display's
    // next refresh instead, it would come half a refresh late in the middle
    // (3.5 ms at 144 Hz, 8.3 ms at 60 Hz) and, at 120 or 144 Hz, every frame
    // could still be there at 70.086 a second.
    check(
        pace.medianLateMs < 2,
        `${where}: the presents keep to the emulated retraces, not to the display's refresh`,
        `${pace.medianLateMs.toFixed(2)} ms late in the middle`,
    );
    // The emulated display must itself keep about its rate (it can only miss
    // refreshes), or the figures above would not be at that rate.
    if (displayHz)
        check(
            pace.refreshHz > displayHz * 0.9 && pace.refreshHz < displayHz * 1.01,
            `${where}: the page's display refreshes ${displayHz} times a second`,
            `${pace.refreshHz.toFixed(1)}`,
        );
    check(
        pace.wrong === 0 && pace.whole > 100,
        `${where}: every refresh after a present shows that frame, whole`,
        pace.firstWrong.join(', '),
    );
}

// The live page on a display refreshing at `rateHz`: the intro, then the main
// scene for three seconds, paced as at chromium's own 60 Hz.
async function testDisplayRate(browser, site, native, rateHz) {
    const { page, errors } = await openPage(browser, `${site.url}index.html?${kShortIntro}`, { displayHz: rateHz });
    await page.waitForFunction(() => window.vornitchTimings && window.vornitchTimings.ready, { timeout: 30000 });
    await watchPacing(page);
    await page.click('#start');
    await page.waitForFunction(() => window.vornitchTimings.graphicsMode !== undefined, { timeout: 10000 });
    const fromMs = await mainSceneFromMs(page, phasesOf(native.log));
    await page.waitForFunction(
        (untilMs) => performance.now() > untilMs,
        { timeout: 60000, polling: 100 },
        fromMs + 3000,
    );
    await checkPacing(page, `at ${rateHz} Hz`, fromMs, rateHz);
    check(errors.length === 0, `at ${rateHz} Hz: no console error`, errors.join(' | '));
    await page.close();
}

// Loads, starts, watches the intro and the main scene, ends the main scene
// with a key and watches the still and the fade, then the credits.
async function testLiveRun(browser, site, native) {
    const { page, errors } = await openPage(browser, `${site.url}index.html?${kShortIntro}`);
    await page.waitForFunction(() => window.vornitchTimings && window.vornitchTimings.ready, { timeout: 30000 });
    await page.screenshot({ path: path.join(shotsDir, 'ready.png') });
    check(errors.length === 0, 'the page loads with no console error', errors.join(' | '));

    await watchPacing(page);
    await page.click('#start');
    const started = Date.now();
    const at = (ms) => sleep(Math.max(0, ms - (Date.now() - started)));
    const shots = [];
    const shoot = async (name) => {
        await page.screenshot({ path: path.join(shotsDir, `${name}.png`) });
        const shown = await pageDisplay(page);
        shots.push({ name, ...shown });
        return shown;
    };
    const phases = phasesOf(native.log);
    // The intro flickers at a random brightness, now and then near black:
    // looked at ten times over a second.
    await at(phases.mainStartMs * 0.4);
    await shoot('intro');
    const flicker = [];
    for (let i = 0; i < 10; ++i, await sleep(100)) flicker.push(await pageDisplay(page));
    check(
        Math.max(...flicker.map((s) => s.lit)) > 0.005,
        'the intro is not black',
        flicker.map((s) => (s.lit * 100).toFixed(1)).join(' '),
    );
    check(new Set(flicker.map((s) => s.crc)).size >= 5, 'the intro flickers', flicker.map((s) => s.crc).join(' '));
    await at(phases.mainStartMs + 3000);
    await shoot('main-1');
    await at(phases.mainStartMs + 6000);
    await shoot('main-2');
    for (const s of shots.slice(1))
        check(s.lit > 0.2, `the ${s.name} picture is not black`, `${(s.lit * 100).toFixed(1)} % lit`);
    check(shots[1].crc !== shots[2].crc, 'the main scene changes', shots.map((s) => s.crc).join(' '));

    // Fullscreen by F11 and the button: neither is a key for the presentation.
    await page.keyboard.press('F11');
    await page.click('#fullscreen');
    await page.keyboard.press('Shift');
    const goesOn = await waitForCrc(page, phases.still, 600);
    check(goesOn === null, 'F11, the fullscreen button and Shift do not end the main scene');
    await checkPacing(page, "at chromium's own refresh", await mainSceneFromMs(page, phases));
    await page.keyboard.press('KeyX');
    const still = await waitForCrc(page, phases.still, 1500);
    check(still !== null, 'a key ends the main scene: the still picture follows, as in the capture');
    await shoot('still');
    const fade = await waitForCrc(page, phases.fade.slice(0, 30), 5000);
    check(fade !== null, 'the fade follows the still, frame for frame as in the capture');
    const fadeShot = await shoot('fade');
    check(fadeShot.lit > 0.02, 'the fade picture is not black', `${(fadeShot.lit * 100).toFixed(1)} % lit`);

    await page.waitForFunction(() => window.vornitchTimings.ended !== undefined, { timeout: 10000 });
    await page.screenshot({ path: path.join(shotsDir, 'credits.png') });
    const text = await page.evaluate(() => document.getElementById('text-screen').textContent);
    check(
        text ===
            'Vornitch. 7June1999,6:15am\nCode.Gfx.Idea.Krovan/Glimmerfen\nMusic.Gfx.Idea.Orvashe/Plenk\n\n' +
                '4hour production, very weird.enjoy? :)\n',
        'the credits are on the text screen',
        JSON.stringify(text),
    );
    check(errors.length === 0, 'no console error during the run', errors.join(' | '));
    await page.close();
}

// The settings panel offers the setup page's rows with its defaults, and
// the browser remembers a change.
async function testSettingsRemembered(browser, site) {
    const { page, errors } = await openPage(browser, `${site.url}index.html`);
    const ready = () =>
        page.waitForFunction(() => window.vornitchTimings && window.vornitchTimings.ready, { timeout: 30000 });
    const values = () =>
        page.$$eval('#settings tr', (rows) =>
            rows.map((r) => `${r.querySelector('th').textContent}: ` + r.querySelector('output').textContent),
        );
    await ready();
    const defaults = await values();
    check(
        JSON.stringify(defaults) ===
            JSON.stringify([
                'device: web audio',
                'rate: 44100 Hz',
                '16 bit: yes',
                'stereo: yes',
                'interpolation: linear',
                'amplify: 100 %',
                'stereo separation: 100 %',
                'reverb: 0 %',
                'chorus: 0 %',
                'surround: off',
                'calm, without the flashing: no',
            ]),
        "the settings panel has the setup page's rows, in words, and defaults",
        JSON.stringify(defaults),
    );
    const rateRow = defaults.findIndex((v) => v.startsWith('rate:'));
    await page.click('button[aria-label="rate: higher"]');
    await page.reload();
    await ready();
    const changed = await values();
    check(changed[rateRow] === 'rate: 48000 Hz', 'a changed setting is remembered by the browser', changed[rateRow]);
    await page.click('#defaults');
    await page.reload();
    await ready();
    check(JSON.stringify(await values()) === JSON.stringify(defaults), 'Defaults brings the defaults back');
    await page.keyboard.press('KeyA');
    const started = await presentedWithin(page, 40, 1000);
    check(started > 40, 'a key starts the presentation', `${started} frames in 1 s`);
    check(errors.length === 0, 'no console error on the settings panel', errors.join(' | '));
    await page.close();
}

// The page's capture mode gives the native capture's frames: the run read
// from the page's address as the native tool reads its options (a calm run
// among them, whose calm was once lost on the way to the page's capture).
async function testCaptures(browser, site) {
    for (const [query, options] of [
        ['seed=1', ['--seed', '1']],
        ['seed=7', ['--seed', '7']],
        ['seed=7&key-at=100', ['--seed', '7', '--key-at', '100']],
        ['seed=1&key-at=300&calm=yes', ['--seed', '1', '--key-at', '300', '--calm']],
        ['seed=1&plain', ['--seed', '1']],
    ]) {
        // plain: the programs built without SIMD, as a browser without it gets them.
        const [web, native] = await Promise.all([
            pageCapture(browser, site.url, query),
            nativeCapture(tool, dataDir, options, true),
        ]);
        const same = JSON.stringify(crcColumn(web.log)) === JSON.stringify(crcColumn(native.log));
        check(
            web.title === 'capture done' && same,
            `capture ${query}: the CRC column equals the native capture's`,
            web.title === 'capture done'
                ? `${crcColumn(web.log).length} frames against ${crcColumn(native.log).length}`
                : web.log,
        );
        check(web.log === native.log, `capture ${query}: the whole log equals the native capture's`);
        check(
            web.sound === native.sound,
            `capture ${query}: the soundtrack equals the native capture's`,
            `${web.sound} against ${native.sound}`,
        );
        check(web.errors.length === 0, `capture ${query}: no console error`, web.errors.join(' | '));
    }
}

// Dropped files are checked when they are dropped, with the native
// tools' words for what is wrong, and used only if they pass; the panel
// lists the files in use, with a way back to the default data.
async function testDroppedFiles(browser, site) {
    const good = fs.readFileSync(path.join(dataDir, 'gfx.pak'));
    // Cut short in its last picture (a scroller text).
    const broken = good.subarray(0, good.length - 1000);
    const work = fs.mkdtempSync('/tmp/vornitch-broken-');
    fs.writeFileSync(path.join(work, 'gfx.pak'), broken);
    const verify = await runProgram(path.join(path.dirname(tool), 'vornitch-pak'), [
        'verify',
        '--index',
        path.join(dataDir, 'index.dat'),
        '--archive',
        path.join(work, 'gfx.pak'),
    ]);
    const firstProblem = verify.stderr
        .trim()
        .split('\n')[0]
        .replace(/^vornitch-pak: /, '');
    fs.rmSync(work, { recursive: true, force: true });

    const { page, errors } = await openPage(browser, `${site.url}index.html`);
    await page.waitForFunction(() => window.vornitchTimings && window.vornitchTimings.ready, { timeout: 30000 });
    const drop = (name, bytes) =>
        page.evaluate(
            (n, b) => {
                const transfer = new DataTransfer();
                transfer.items.add(new File([new Uint8Array(b)], n));
                document
                    .getElementById('stage')
                    .dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
            },
            name,
            Array.from(bytes),
        );
    const messages = () => page.evaluate(() => document.getElementById('messages').textContent.trim().split('\n'));
    const inUse = () =>
        page.evaluate(
            () => !document.getElementById('own-files').hidden && document.getElementById('own-files-list').textContent,
        );
    // Until the page has said something of the file, or 5 s.
    const saidOf = (name) =>
        page
            .waitForFunction(
                (n) => document.getElementById('messages').textContent.includes(n),
                { timeout: 5000 },
                `vornitch: ${name}`,
            )
            .catch(() => undefined);

    await drop('gfx.pak', broken);
    await saidOf('gfx.pak');
    const refusal = `vornitch: gfx.pak: ${firstProblem}`;
    check(
        verify.status === 1 && (await messages()).some((l) => l.startsWith(refusal) && l.endsWith('; it is not used')),
        "a broken gfx.pak is refused when it is dropped, with vornitch-pak verify's words",
        `${JSON.stringify(await messages())} against ${refusal}`,
    );
    check((await inUse()) === false, 'a refused file is not in use');
    await drop('notes.txt', new TextEncoder().encode('hello'));
    await saidOf('notes.txt');
    check(
        (await messages()).some((l) => l.startsWith('vornitch: notes.txt is not one of')),
        'a file of another name is not used, and said so',
    );
    // A song cut short and an empty index are named as such.
    const song = fs.readFileSync(path.join(dataDir, 'rirare.xm'));
    await drop('rirare.xm', song.subarray(0, song.length >> 1));
    await saidOf('rirare.xm');
    check(
        (await messages()).some(
            (l) => l.startsWith('vornitch: rirare.xm: cut short: ') && l.endsWith('; it is not used'),
        ),
        'a song cut short is refused as cut short',
        JSON.stringify(await messages()),
    );
    await drop('index.dat', new Uint8Array(0));
    await saidOf('index.dat');
    check(
        (await messages()).some((l) => l.startsWith('vornitch: index.dat: index.dat is empty')),
        'an empty index.dat is refused as empty',
        JSON.stringify(await messages()),
    );
    await drop('gfx.pak', good);
    await page
        .waitForFunction(() => !document.getElementById('own-files').hidden, { timeout: 5000 })
        .catch(() => undefined);
    check(
        (await inUse()) === 'In use: your gfx.pak.',
        'a good gfx.pak is taken, and the panel lists it',
        `${await inUse()}`,
    );
    await page.click('#default-data');
    check((await inUse()) === false, '"Use the default data" goes back to the default data');

    await page.click('#start');
    await sleep(1500);
    check(!(await messages()).some((l) => l.startsWith('vornitch: gfx.pak')), 'the run has every picture');
    const before = await pageDisplay(page);
    await drop('rirare.xm', new TextEncoder().encode('Extended Module: not really'));
    await sleep(1000);
    const after = await pageDisplay(page);
    check(
        (await messages()).includes('vornitch: rirare.xm: too short for an XM module; it is not used'),
        "a song that is not one, dropped on the running presentation, is refused with the kit's words",
        JSON.stringify(await messages()),
    );
    check(
        after.presented > before.presented + 40,
        'and the run goes on, not started again',
        `${before.presented} then ${after.presented}`,
    );
    check(errors.length === 0, 'no console error after the drops', errors.join(' | '));
    await page.close();
}

const site = await serveSite(siteDir);
const { browser, close } = await launchChromium();

// Runs `test` with a browser context of its own (its own storage, service
// worker and downloads; a page of its own window, so never a hidden tab).
function inContext(test) {
    return async () => {
        const context = await browser.createBrowserContext();
        try {
            await test(context);
        } finally {
            await context.close().catch(() => undefined); // chromium may have let it go already
        }
    };
}

// Runs the tests, at most `most` at a time, in their order as each place
// comes free; a test that fails to run to its end is a failure of its own,
// and the others go on.
async function together(tests, most) {
    const queue = Object.entries(tests);
    const runOne = async () => {
        for (let next = queue.shift(); next; next = queue.shift()) {
            const [name, test] = next;
            try {
                await test();
            } catch (error) {
                // A fault of the browser's own protocol (chromium letting a session go, a
                // screenshot it never answers) is not the page's: the test runs once more.
                if (error.name !== 'ProtocolError') {
                    check(false, `${name}: the test ran to its end`, error.stack || String(error));
                    continue;
                }
                console.log(`# ${name}: the browser failed (${error.message.split('\n')[0]}); once more`);
                try {
                    await test();
                } catch (again) {
                    check(false, `${name}: the test ran to its end`, again.stack || String(again));
                }
            }
        }
    };
    await Promise.all(Array.from({ length: most }, runOne));
}

try {
    const native = await nativeCapture(tool, dataDir, ['--seed', '1']);
    const phases = phasesOf(native.log);
    const shortIntro = clockChecks
        ? await nativeCapture(tool, dataDir, ['--seed', '1', '--intro-frames', String(kShortIntroFrames)])
        : null;
    // The checks that hold the page's pace to the clock come first, with
    // nothing else running: on a busy machine a late wake drops a frame.
    if (clockChecks)
        await together(
            {
                'live run': inContext((context) => testLiveRun(context, site, shortIntro)),
                'at 120 Hz': inContext((context) => testDisplayRate(context, site, shortIntro, 120)),
                'at 144 Hz': inContext((context) => testDisplayRate(context, site, shortIntro, 144)),
            },
            3,
        );
    // Most of the rest need no quiet machine: eight at a time (they wait on the
    // show in real time more than they work), those that wait longest first,
    // Firefox's capture among them.
    if (otherChecks)
        await together(
            {
                video: inContext((context) => testRunVideo(context, site, check, tool, dataDir)),
                'run link': inContext((context) => testRunLink(context, site, check, phases)),
                phones: () => testPhones(browser, site, check, phases, shotsDir),
                'held start key': inContext((context) => testHeldStartKey(context, site, check, phases)),
                screenshot: inContext((context) => testScreenshot(context, site, check, phases)),
                captures: inContext((context) => testCaptures(context, site)),
                keyboard: inContext((context) => testKeyboard(context, site, check)),
                firefox: async () => {
                    await testFirefoxCapture(siteDir, site, tool, check);
                    await testFirefoxPanel(site, check);
                },
                'reduced motion': () => testReducedMotion(browser, site, check),
                'sound held back': inContext((context) => testSoundHeldBack(context, site, check)),
                server: () => testServer(siteDir, path.resolve('scripts/serve-site.py'), check),
                'calm video': inContext((context) => testCalmRunVideo(context, site, check, tool, dataDir)),
                'end of the show': inContext((context) => testEndOfShow(context, site, check)),
                misclicks: inContext((context) => testMisclicks(context, site, check)),
                'less motion kept': () => testLessMotionKept(browser, site, check),
                'address said': inContext((context) => testAddressSaid(context, site, check)),
                'first visit': () => testFirstVisit(browser, siteDir, check),
            },
            8,
        );
    // Those that count the frames of the show's first second, one after the
    // other at the end: on a busy machine the show starts later.
    if (clockChecks)
        await together(
            {
                settings: inContext((context) => testSettingsRemembered(context, site)),
                offline: inContext((context) => testOffline(context, site, check)),
                'dropped files': inContext((context) => testDroppedFiles(context, site)),
            },
            1,
        );
} catch (error) {
    check(false, 'the tests ran to the end', error.stack || String(error));
} finally {
    await close();
    site.close();
}
console.log(`screenshots in ${shotsDir}`);
process.exit(failures === 0 ? 0 : 1);
