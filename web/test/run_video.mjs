// The run saved as a video in the browser, against the native capture tool:
// the same frames (count, times, pictures) and the soundtrack's length.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { openPage, runProgram, sleep } from './browser.mjs';

const kRun = { seed: '7', keyAt: '100' };
const kScale = '2';
// Every 16th frame: over 30 compared even when the page's clock made a short
// intro of the watched run (about 13 s of run on a busy machine).
const kEvery = 16;

async function run(command, args, cwd) {
    const result = await runProgram(command, args, { cwd });
    if (result.status !== 0) throw new Error(`${command} ${args.join(' ')}: ${result.stderr}`);
    return result.stdout;
}

async function probe(file) {
    return JSON.parse(
        await run('ffprobe', [
            '-v',
            'error',
            '-count_frames',
            '-show_entries',
            'format=duration:stream=codec_type,codec_name,nb_read_frames,sample_rate,width,height,color_space',
            '-of',
            'json',
            file,
        ]),
    );
}

// The native tool's video, PNG frames (every kEvery-th, scaled) and log of
// the run the page printed (`command`: its words need no quoting), in `work`.
async function nativeRun(tool, dataDir, work, command) {
    for (const name of fs.readdirSync(dataDir)) fs.copyFileSync(path.join(dataDir, name), path.join(work, name));
    const options = [...command.split(' ').slice(1), '--scale', kScale];
    await run(tool, [...options, '--video', 'native.mp4'], work);
    await run(tool, [...options, '--out', 'frames', '--every', String(kEvery), '--log', 'log.tsv'], work);
    return { video: path.join(work, 'native.mp4'), log: fs.readFileSync(path.join(work, 'log.tsv'), 'utf8') };
}

// PSNR of the video's frames against the native PNG frames they show. Video
// frame j shows the last frame presented at or before refresh j (the log's
// ms to refreshes of 70.086 Hz; a present comes at the top of its refresh);
// frames that another present replaces in the same refresh are left out.
// With `shift`, video frame j + shift is taken instead: what a video one
// frame off would give.
async function framePsnr(videoFile, log, work, shift = 0) {
    const lines = log
        .trim()
        .split('\n')
        .slice(1)
        .map((l) => l.split('\t'));
    const refresh = lines.map((l) => Math.floor((Number(l[1]) * 70086 + 50) / 1e6));
    const pairs = [];
    for (let k = 0; k < lines.length; k += kEvery)
        if (k + 1 >= lines.length || refresh[k + 1] !== refresh[k]) pairs.push([refresh[k] + shift, k]);
    const decoded = path.join(work, `decoded-${shift}`);
    fs.mkdirSync(decoded);
    const select = pairs.map(([j]) => `eq(n\\,${j})`).join('+');
    await run('ffmpeg', [
        '-v',
        'error',
        '-i',
        videoFile,
        '-vf',
        `select='${select}',scale=in_color_matrix=bt709:in_range=tv:out_range=pc,format=rgb24`,
        '-vsync',
        '0',
        path.join(decoded, 'v%04d.png'),
    ]);
    pairs.forEach(([, k], i) =>
        fs.symlinkSync(
            path.join(work, 'frames', `frame-${String(k).padStart(6, '0')}.png`),
            path.join(decoded, `n${String(i + 1).padStart(4, '0')}.png`),
        ),
    );
    const stats = path.join(work, `psnr-${shift}.txt`);
    await run('ffmpeg', [
        '-v',
        'error',
        '-i',
        path.join(decoded, 'v%04d.png'),
        '-i',
        path.join(decoded, 'n%04d.png'),
        '-lavfi',
        `psnr=stats_file=${stats}`,
        '-f',
        'null',
        '-',
    ]);
    const values = fs
        .readFileSync(stats, 'utf8')
        .trim()
        .split('\n')
        .map((l) => Number(/psnr_avg:(\S+)/.exec(l)[1]));
    return {
        frames: values.length,
        average: values.reduce((a, b) => a + b, 0) / values.length,
        least: Math.min(...values),
    };
}

async function videoState(page) {
    return page.evaluate(() => ({
        busy: window.vornitchPage.videoBusy,
        percent: Number(document.getElementById('video-bar').getAttribute('aria-valuenow')),
        status: document.getElementById('video-status').textContent,
        offered: !document.getElementById('video-offer').hidden,
    }));
}

async function untilIdle(page, timeoutMs) {
    const until = Date.now() + timeoutMs;
    for (;;) {
        const state = await videoState(page);
        if (!state.busy || Date.now() > until) return state;
        await sleep(250);
    }
}

export async function testRunVideo(browser, site, check, tool, dataDir) {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vornitch-video-'));
    let nativeDone = null;
    try {
        const { page, errors } = await openPage(
            browser,
            `${site.url}index.html?seed=${kRun.seed}&key-at=${kRun.keyAt}`,
        );
        await page.waitForFunction(() => window.vornitchTimings && window.vornitchTimings.ready, { timeout: 30000 });
        check(await page.$eval('#run-video', (e) => e.hidden), 'before a run there is no video to save');
        await page.click('#start');
        await page.waitForFunction(() => !document.getElementById('run-video').hidden, { timeout: 60000 });
        // The native capture of the command the page printed, beside the
        // page's video: the run that was watched, whatever the page's clock
        // made of the intro.
        const command = await page.$eval('#run-command', (c) => c.textContent);
        nativeDone = nativeRun(tool, dataDir, work, command);
        nativeDone.catch(() => undefined); // awaited below, where a failure is reported

        // Cancelled part way: no file is offered, and the page can make one after.
        await page.select('#video-size', kScale);
        await page.click('#video-save');
        await page.waitForFunction(
            () => Number(document.getElementById('video-bar').getAttribute('aria-valuenow')) > 5,
            { timeout: 60000, polling: 50 },
        );
        const bar = await page.$eval('#video-bar', (e) => ({
            role: e.getAttribute('role'),
            min: e.getAttribute('aria-valuemin'),
            max: e.getAttribute('aria-valuemax'),
            hidden: e.parentElement.hidden,
        }));
        check(
            bar.role === 'progressbar' && bar.min === '0' && bar.max === '100' && !bar.hidden,
            'the video shows a progress bar while it is made',
            JSON.stringify(bar),
        );
        await page.click('#video-cancel');
        const cancelled = await untilIdle(page, 30000);
        check(
            !cancelled.busy && !cancelled.offered && cancelled.status === 'Cancelled: no video.',
            'Cancel stops the video, and no file is offered',
            JSON.stringify(cancelled),
        );

        const downloads = path.join(work, 'downloads');
        fs.mkdirSync(downloads);
        await page.browserContext().setDownloadBehavior({ policy: 'allow', downloadPath: downloads });
        await page.click('#video-save');
        const made = await untilIdle(page, 240000);
        check(
            made.offered && made.percent === 100,
            'the video is made and offered as a download',
            JSON.stringify(made),
        );
        const facts = await page.evaluate(() => {
            const v = window.vornitchPage.video;
            return v ? { ...v.facts, name: v.name } : null;
        });
        const native = await nativeDone;
        if (!facts) return;
        console.log(
            `# video of a ${(facts.durationMs / 1000).toFixed(1)} s run at ${facts.width} x ${facts.height} ` +
                `(${facts.videoCodec}, ${facts.audioCodec}): made in ${facts.seconds.toFixed(1)} s, ` +
                `${(facts.seconds / (facts.durationMs / 1000)).toFixed(2)} times the run's length`,
        );
        check(facts.log === native.log, "the video's run is the native capture's, frame for frame (its log)");
        await page.click('#video-download');
        const file = path.join(downloads, facts.name);
        for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await sleep(100);
        check(
            fs.existsSync(file) && facts.name === `vornitch-seed-${kRun.seed}.webm`,
            'the download is the named WebM file',
            `${fs.readdirSync(downloads)}`,
        );
        if (!fs.existsSync(file)) return;

        const ours = await probe(file);
        const theirs = await probe(native.video);
        const stream = (p, type) => p.streams.find((s) => s.codec_type === type) || {};
        const [ov, oa, nv] = [stream(ours, 'video'), stream(ours, 'audio'), stream(theirs, 'video')];
        check(
            ov.codec_name === 'vp9' &&
                oa.codec_name === 'opus' &&
                oa.sample_rate === '48000' &&
                ov.width === 640 &&
                ov.height === 480 &&
                ov.color_space === 'bt709',
            'ffprobe reads a 640 x 480 VP9 video (BT.709) with 48 kHz Opus',
            JSON.stringify({ ov, oa }),
        );
        check(
            ov.nb_read_frames === nv.nb_read_frames,
            "the video has the native video's frame count",
            `${ov.nb_read_frames} against ${nv.nb_read_frames}`,
        );
        const [ourSeconds, theirSeconds] = [Number(ours.format.duration), Number(theirs.format.duration)];
        check(
            Math.abs(ourSeconds - theirSeconds) < 0.001,
            'the video lasts as long as the native video',
            `${ourSeconds} s against ${theirSeconds} s`,
        );
        const decodes = await runProgram('ffmpeg', ['-v', 'error', '-xerror', '-i', file, '-f', 'null', '-']);
        check(
            decodes.status === 0 && decodes.stderr.trim() === '',
            'ffmpeg decodes the whole file without a complaint',
            decodes.stderr.slice(0, 300),
        );
        const psnr = await framePsnr(file, native.log, work);
        console.log(
            `# PSNR of ${psnr.frames} video frames against the native --scale ${kScale} frames: ` +
                `${psnr.average.toFixed(1)} dB on average, ${psnr.least.toFixed(1)} dB the least`,
        );
        // A frame early or late is under 30 dB in the main scene.
        check(
            psnr.frames > 30 && psnr.average > 40 && psnr.least > 35,
            "the video's frames are the native capture's scaled frames",
            JSON.stringify(psnr),
        );
        const shifted = await framePsnr(file, native.log, work, 1);
        console.log(
            `# the same one frame off: ${shifted.average.toFixed(1)} dB on average, ` +
                `${shifted.least.toFixed(1)} dB the least`,
        );
        check(shifted.least <= 35, 'a video one frame off would fail that check', JSON.stringify(shifted));
        check(errors.length === 0, 'no console error while the video is made', errors.join(' | '));
        await page.close();
    } finally {
        if (nativeDone) await nativeDone.catch(() => undefined);
        fs.rmSync(work, { recursive: true, force: true });
    }
}

// A calm run (a link asking for calm) saved as a video: the video's run is
// the calm one the page showed, frame for frame, and that run passes the
// flash guidelines' count (vornitch-measure wcag over every frame of the
// native capture of the command the page printed).
export async function testCalmRunVideo(browser, site, check, tool, dataDir) {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vornitch-calm-video-'));
    try {
        const { page, errors } = await openPage(browser, `${site.url}index.html?seed=1&key-at=150&calm=yes`);
        await page.waitForFunction(() => window.vornitchTimings && window.vornitchTimings.ready, { timeout: 30000 });
        await page.click('#start');
        await page.waitForFunction(() => !document.getElementById('run-video').hidden, { timeout: 60000 });
        const command = await page.$eval('#run-command', (c) => c.textContent);
        check(command.includes(' --calm'), 'a calm link plays the calm variant', command);
        await page.select('#video-size', kScale);
        await page.click('#video-save');
        const made = await untilIdle(page, 240000);
        const facts = await page.evaluate(() => window.vornitchPage.video && window.vornitchPage.video.facts);
        for (const name of fs.readdirSync(dataDir)) fs.copyFileSync(path.join(dataDir, name), path.join(work, name));
        await run(tool, [...command.split(' ').slice(1), '--out', 'frames', '--log', 'log.tsv'], work);
        const log = fs.readFileSync(path.join(work, 'log.tsv'), 'utf8');
        check(
            made.offered && facts && facts.log === log,
            "the calm run's video is the calm run, frame for frame (its log)",
        );
        const measure = await runProgram(path.join(path.dirname(tool), 'vornitch-measure'), [
            'wcag',
            path.join(work, 'frames'),
            path.join(work, 'log.tsv'),
        ]);
        check(
            measure.status === 0 && /^passes:/m.test(measure.stdout),
            "the calm run's frames pass vornitch-measure wcag",
            measure.stdout.trim().split('\n').slice(-3).join(' | '),
        );
        check(errors.length === 0, 'no console error while the calm video is made', errors.join(' | '));
        await page.close();
    } finally {
        fs.rmSync(work, { recursive: true, force: true });
    }
}
