// The page in a real browser (Debian's chromium, headless):
//   node web_test.mjs SITE_DIR NATIVE_CAPTURE_TOOL [SCREENSHOT_DIR]
// SITE_DIR is build-web/site (with its data/); the native capture tool runs
// on the same data for the frames the page must match.
import fs from 'node:fs';
import path from 'node:path';
import {
    crcColumn, launchChromium, nativeCapture, openPage, pageCapture, pageDisplay, serveSite, sleep,
} from './browser.mjs';

const [siteArg, toolArg, shotsArg] = process.argv.slice(2);
if (!siteArg || !toolArg) {
    console.error('usage: node web_test.mjs SITE_DIR NATIVE_CAPTURE_TOOL [SCREENSHOT_DIR]');
    process.exit(2);
}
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
    const lines = log.trim().split('\n').slice(1).map((l) => l.split('\t'));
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

// Loads, starts, watches the intro and the main scene, ends the main scene
// with a key and watches the still and the fade, then the credits.
async function testLiveRun(browser, site, native) {
    const { page, errors } = await openPage(browser, `${site.url}index.html`);
    await page.waitForFunction(() => window.vornitchTimings && window.vornitchTimings.ready, { timeout: 30000 });
    await page.screenshot({ path: path.join(shotsDir, 'ready.png') });
    check(errors.length === 0, 'the page loads with no console error', errors.join(' | '));

    // Every wait the presentation asks of the page (its deadline) and every
    // present, in order.
    await page.evaluate(() => {
        const screen = window.vornitchPage.screen;
        const present = screen.present.bind(screen);
        const host = window.vornitchPage;
        const waitUntil = host.waitUntil.bind(host);
        window.paceEvents = [];
        screen.present = (module, pointer) => {
            window.paceEvents.push('present');
            present(module, pointer);
        };
        host.waitUntil = (deadlineMs, wake) => {
            window.paceEvents.push(deadlineMs);
            waitUntil(deadlineMs, wake);
        };
    });
    await page.mouse.click(400, 40);  // on the page, away from the panel's buttons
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
    check(Math.max(...flicker.map((s) => s.lit)) > 0.005, 'the intro is not black',
        flicker.map((s) => (s.lit * 100).toFixed(1)).join(' '));
    check(new Set(flicker.map((s) => s.crc)).size >= 5, 'the intro flickers', flicker.map((s) => s.crc).join(' '));
    await at(phases.mainStartMs + 3000);
    await shoot('main-1');
    await at(phases.mainStartMs + 6000);
    await shoot('main-2');
    for (const s of shots.slice(1))
        check(s.lit > 0.2, `the ${s.name} picture is not black`, `${(s.lit * 100).toFixed(1)} % lit`);
    check(shots[1].crc !== shots[2].crc, 'the main scene changes', shots.map((s) => s.crc).join(' '));

    // Fullscreen by F11, double-click and the button: none of them is a key
    // for the presentation.
    await page.keyboard.press('F11');
    await page.mouse.click(400, 300, { clickCount: 2 });
    await page.click('#fullscreen');
    await page.keyboard.press('Shift');
    const goesOn = await waitForCrc(page, phases.still, 600);
    check(goesOn === null, 'F11, a double-click, the fullscreen button and Shift do not end the main scene');
    // At most one frame for each refresh of the emulated 70.086 Hz display,
    // however late a wait returns: each wait is for a later refresh than the
    // one before (a wait woken early is asked for again with the same
    // deadline), and at most one present comes between two of them.
    const pace = await page.evaluate(() => {
        const deadlines = [];
        let presents = 0;
        let most = 0;
        for (const e of window.paceEvents) {
            if (e === 'present') {
                most = Math.max(most, ++presents);
            } else if (e !== deadlines[deadlines.length - 1]) {
                deadlines.push(e);
                presents = 0;
            }
        }
        const steps = deadlines.slice(1).map((d, i) => d - deadlines[i]);
        return { waits: deadlines.length, shortestStepMs: Math.min(...steps), most };
    });
    check(pace.waits > 500 && pace.shortestStepMs > 1000 / 70.086 - 0.01 && pace.most <= 1,
        'at most one frame is presented per emulated refresh', JSON.stringify(pace));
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
    check(text === 'Vornitch. 7June1999,6:15am\nCode.Gfx.Idea.Krovan/Glimmerfen\nMusic.Gfx.Idea.Orvashe/Plenk\n\n' +
        '4hour production, very weird.enjoy? :)\n', 'the credits are on the text screen', JSON.stringify(text));
    check(errors.length === 0, 'no console error during the run', errors.join(' | '));
    await page.close();
}

// The settings panel offers the setup page's rows with its defaults, and
// the browser remembers a change.
async function testSettingsRemembered(browser, site) {
    const { page, errors } = await openPage(browser, `${site.url}index.html`);
    const ready = () => page.waitForFunction(() => window.vornitchTimings && window.vornitchTimings.ready,
        { timeout: 30000 });
    const values = () => page.$$eval('#settings tr', (rows) => rows.map((r) => r.cells[0].textContent.trim() + ' ' +
        r.cells[2].textContent));
    await ready();
    const defaults = await values();
    check(JSON.stringify(defaults) === JSON.stringify(['device: web audio', 'rate: 44100 Hz', '16 bit: yes',
        'stereo: yes', 'intrplt: linear', 'amplify: 100 %', 'panning: 100 %', 'reverb: 0 %', 'chorus: 0 %',
        'srnd: off']), 'the settings panel has the setup page\'s rows and defaults', JSON.stringify(defaults));
    const rateRow = defaults.findIndex((v) => v.startsWith('rate:'));
    await page.click(`#settings tr:nth-child(${rateRow + 1}) td:nth-child(4) button`);
    await page.reload();
    await ready();
    const changed = await values();
    check(changed[rateRow] === 'rate: 48000 Hz', 'a changed setting is remembered by the browser', changed[rateRow]);
    await page.click('#defaults');
    await page.reload();
    await ready();
    check(JSON.stringify(await values()) === JSON.stringify(defaults), 'Defaults brings the defaults back');
    await page.keyboard.press('KeyA');
    await sleep(1000);
    const started = await pageDisplay(page);
    check(started.presented > 40, 'a key starts the presentation', `${started.presented} frames in 1 s`);
    check(errors.length === 0, 'no console error on the settings panel', errors.join(' | '));
    await page.close();
}

// The page's capture mode gives the native capture's frames.
async function testCaptures(browser, site) {
    for (const options of [['--seed', '1'], ['--seed', '7'], ['--seed', '7', '--key-at', '100'],
        ['--seed', '1', '--plain', '']]) {
        const query = [];
        for (let i = 0; i < options.length; i += 2) query.push(`${options[i].slice(2)}=${options[i + 1]}`);
        const web = await pageCapture(browser, site.url, query.join('&'));
        // --plain: the programs built without SIMD, as a browser without it gets them.
        const native = nativeCapture(tool, dataDir, options.filter((o) => o !== '--plain' && o !== ''), true);
        const same = JSON.stringify(crcColumn(web.log)) === JSON.stringify(crcColumn(native.log));
        check(web.title === 'capture done' && same, `capture ${options.filter(Boolean).join(' ')}: the CRC column equals the native capture's`,
            web.title === 'capture done' ? `${crcColumn(web.log).length} frames against ${crcColumn(native.log).length}`
                : web.log);
        check(web.log === native.log, `capture ${options.filter(Boolean).join(' ')}: the whole log equals the native capture's`);
        check(web.sound === native.sound, `capture ${options.filter(Boolean).join(' ')}: the soundtrack equals the native capture's`,
            `${web.sound} against ${native.sound}`);
        check(web.errors.length === 0, `capture ${options.filter(Boolean).join(' ')}: no console error`, web.errors.join(' | '));
    }
}

// A broken gfx.pak dropped onto the page before the start, then a broken
// song onto the running presentation: the native program's lines appear
// on the page, and the presentation runs on with them.
async function testDroppedBrokenArchive(browser, site) {
    const good = fs.readFileSync(path.join(dataDir, 'gfx.pak'));
    // Cut short in its last picture (a scroller text): the presentation
    // runs on without it.
    const broken = good.subarray(0, good.length - 1000);
    const work = fs.mkdtempSync('/tmp/vornitch-broken-');
    for (const name of ['rirare.xm', 'index.dat']) fs.copyFileSync(path.join(dataDir, name), path.join(work, name));
    fs.writeFileSync(path.join(work, 'gfx.pak'), broken);
    const expected = nativeCapture(tool, work, ['--seed', '1']).stderr.trim().split('\n')
        .filter((line) => line.startsWith('vornitch: '));
    fs.rmSync(work, { recursive: true, force: true });

    const { page, errors } = await openPage(browser, `${site.url}index.html`);
    await page.waitForFunction(() => window.vornitchTimings && window.vornitchTimings.ready, { timeout: 30000 });
    // Dropped before the start: taken by the start.
    await page.evaluate((bytes) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(bytes)], 'gfx.pak'));
        document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
    }, Array.from(broken));
    await sleep(500);
    await page.mouse.click(400, 40);
    await sleep(1500);
    const messages = await page.evaluate(() => document.getElementById('messages').textContent.trim().split('\n'));
    check(expected.length > 0 && JSON.stringify(messages.filter((l) => l.startsWith('vornitch: '))) === JSON.stringify(expected),
        'a dropped broken gfx.pak: the native program\'s lines are on the page', `${JSON.stringify(messages)} against ${JSON.stringify(expected)}`);
    // The intro flickers, now and then near black: looked at ten times.
    const seen = [];
    for (let i = 0; i < 10; ++i, await sleep(100)) seen.push(await pageDisplay(page));
    const after = seen[seen.length - 1];
    const lit = Math.max(...seen.map((s) => s.lit));
    check(after.presented > seen[0].presented + 40 && lit > 0.005, 'the run goes on with the broken gfx.pak',
        `${after.presented - seen[0].presented} frames in 0.9 s, at most ${(lit * 100).toFixed(1)} % lit`);
    await page.screenshot({ path: path.join(shotsDir, 'broken-archive.png') });
    // A song that is not one, dropped on the running presentation: it starts
    // again with it, the music's own line is shown, and the run goes on.
    await page.evaluate(() => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new TextEncoder().encode('Extended Module: not really')], 'rirare.xm'));
        document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
    });
    await sleep(2000);
    const songMessages = await page.evaluate(() => document.getElementById('messages').textContent.split('\n'));
    const shown = await pageDisplay(page);
    check(songMessages.includes('could not load') && shown.presented > after.presented + 40,
        'a dropped broken rirare.xm: "could not load" is on the page and the run goes on', JSON.stringify(songMessages));
    check(errors.length === 0, 'no console error after the drops', errors.join(' | '));
    await page.close();
}

const site = await serveSite(siteDir);
const { browser, close } = await launchChromium();
try {
    const native = nativeCapture(tool, dataDir, ['--seed', '1']);
    await testLiveRun(browser, site, native);
    await testSettingsRemembered(browser, site);
    await testCaptures(browser, site);
    await testDroppedBrokenArchive(browser, site);
} catch (error) {
    check(false, 'the tests ran to the end', error.stack || String(error));
} finally {
    await close();
    site.close();
}
console.log(`screenshots in ${shotsDir}`);
process.exit(failures === 0 ? 0 : 1);
