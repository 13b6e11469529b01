// Figures of the page in headless chromium (a benchmark, not a test):
//   node web_bench.mjs SITE_DIR NATIVE_CAPTURE_TOOL
// - the capture mode's speed against the native capture tool's on the same data;
// - what the page's first visit transfers, as the server sends it (gzip where the browser takes it);
// - the time from load to ready, and from the start click to the first frame;
// - the live page's presented frames a second and the browser's refreshes a second.
import path from 'node:path';
import { launchChromium, nativeCapture, openPage, pageCapture, serveSite, sleep } from './browser.mjs';
import { testFirstVisit } from './page_panel.mjs';

const [siteArg, toolArg] = process.argv.slice(2);
if (!siteArg || !toolArg) {
    console.error('usage: node web_bench.mjs SITE_DIR NATIVE_CAPTURE_TOOL');
    process.exit(2);
}
const siteDir = path.resolve(siteArg);
const tool = path.resolve(toolArg);

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

const site = await serveSite(siteDir);
const { browser, close } = await launchChromium();
try {
    const runs = 5;
    const native = [];
    const web = [];
    for (let i = 0; i < runs; ++i) {
        native.push((await nativeCapture(tool, path.join(siteDir, 'data'), ['--seed', '1'])).seconds);
        web.push((await pageCapture(browser, site.url, 'seed=1')).seconds);
    }
    const n = median(native);
    const w = median(web);
    console.log(
        `capture of the whole presentation, median of ${runs}: native ${n.toFixed(3)} s, ` +
            `headless chromium ${w.toFixed(3)} s: ${(w / n).toFixed(2)} x the native time`,
    );

    // What the first visit transfers, as the server sends it (gzip where the browser takes it).
    await testFirstVisit(browser, siteDir, (ok, name, detail) => {
        if (!ok) console.log(`(${name}: ${detail})`);
    });

    const { page } = await openPage(browser, `${site.url}index.html`);
    await page.waitForFunction(() => window.vornitchTimings && window.vornitchTimings.ready, { timeout: 30000 });
    await page.click('#start');
    await page.waitForFunction(() => window.vornitchTimings.firstFrame !== undefined, { timeout: 10000 });
    const t = await page.evaluate(() => window.vornitchTimings);
    console.log(
        `load to ready (program compiled, data fetched): ${t.ready.toFixed(0)} ms from navigation; ` +
            `start click to first frame: ${(t.firstFrame - t.startClicked).toFixed(0)} ms`,
    );

    await sleep(2000);
    const rate = async () =>
        page.evaluate(() => ({
            at: performance.now(),
            presented: window.vornitchPage.screen.presented,
            drawn: window.vornitchPage.screen.framesDrawn,
        }));
    const refreshes = () =>
        page.evaluate(
            () =>
                new Promise((resolve) => {
                    let count = 0;
                    const start = performance.now();
                    const tick = () => {
                        ++count;
                        if (performance.now() - start < 2000) requestAnimationFrame(tick);
                        else resolve(count / ((performance.now() - start) / 1000));
                    };
                    requestAnimationFrame(tick);
                }),
        );
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const busy = async () =>
        (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const a = await rate();
    const busyA = await busy();
    const refreshHz = await refreshes();
    await sleep(3000);
    const b = await rate();
    const busyB = await busy();
    const seconds = (b.at - a.at) / 1000;
    console.log(
        `live: ${((b.presented - a.presented) / seconds).toFixed(2)} presented frames a second, ` +
            `${((b.drawn - a.drawn) / seconds).toFixed(2)} drawn on the canvas, at ${refreshHz.toFixed(1)} refreshes a second; ` +
            `the page's main thread busy ${((100 * (busyB - busyA)) / seconds).toFixed(0)} % of the time`,
    );
    // Where the heard position comes from: what the audio context reports.
    const audio = await page.evaluate(() => {
        const sound = window.vornitchPage.sound;
        const context = sound.context;
        if (!context) return null;
        return {
            rateHz: context.sampleRate,
            baseMs: (context.baseLatency || 0) * 1000,
            outputMs: (context.outputLatency || 0) * 1000,
            behindMs: (context.currentTime - sound.heardTime()) * 1000,
            aheadMs: (sound.origin + sound.scheduled / sound.rateHz - context.currentTime) * 1000,
        };
    });
    // How smoothly the heard frame, from which the position word is read,
    // follows the page's clock: sampled every few milliseconds for two
    // seconds, against the straight line through the samples.
    const heard = await page.evaluate(
        () =>
            new Promise((resolve) => {
                const sound = window.vornitchPage.sound;
                const samples = [];
                const start = performance.now();
                const origin = sound.origin;
                const take = () => {
                    samples.push([performance.now(), sound.heardFrame()]);
                    if (performance.now() - start < 2000) setTimeout(take, 3);
                    else resolve({ samples, rateHz: sound.rateHz, stalled: sound.origin !== origin });
                };
                take();
            }),
    );
    if (heard.samples.length > 10) {
        const n = heard.samples.length;
        const mt = heard.samples.reduce((a, [t]) => a + t, 0) / n;
        const mf = heard.samples.reduce((a, [, f]) => a + f, 0) / n;
        let stf = 0;
        let stt = 0;
        for (const [t, f] of heard.samples) {
            stf += (t - mt) * (f - mf);
            stt += (t - mt) * (t - mt);
        }
        const perMs = stf / stt;
        const worstMs = Math.max(...heard.samples.map(([t, f]) => Math.abs(f - (mf + perMs * (t - mt))))) / perMs;
        console.log(
            `heard frame: advances at ${(perMs * 1000).toFixed(0)} frames a second (output ${heard.rateHz} Hz), ` +
                `within ${worstMs.toFixed(2)} ms of a straight line over ${n} samples in 2 s` +
                (heard.stalled ? ' (the sound ran dry meanwhile, and the silence was heard)' : ''),
        );
    }
    if (audio)
        console.log(
            `audio: ${audio.rateHz} Hz; the context reports ${audio.baseMs.toFixed(1)} ms base and ` +
                `${audio.outputMs.toFixed(1)} ms output latency; the sound heard is ${audio.behindMs.toFixed(1)} ms ` +
                `behind the context's clock; ${audio.aheadMs.toFixed(0)} ms are scheduled ahead of it`,
        );
    await page.close();
} finally {
    await close();
    site.close();
}
