// What the web tests and the web figures share: a static server for the
// site, Debian's chromium driven through puppeteer-core, the native capture
// tool, and the page's display memory read back.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const kTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
    '.ico': 'image/x-icon',
    '.webmanifest': 'application/manifest+json',
};

// A plain static server on 127.0.0.1, any free port, as scripts/web.sh's
// serves the site: no special headers, each file's time as Last-Modified
// (unless `lastModified` is false: then nothing tells the browser a copy
// it holds is still good), and FILE.gz beside a file sent in its place to a
// browser that takes gzip. Every file it sends is kept in `served`: its path
// and the bytes of its body.
export async function serveSite(siteDir, { lastModified = true } = {}) {
    const served = [];
    const server = http.createServer((request, response) => {
        const urlPath = decodeURIComponent(new URL(request.url, 'http://x').pathname);
        const file = path.join(siteDir, path.normalize(urlPath === '/' ? '/index.html' : urlPath));
        if (!file.startsWith(siteDir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404);
            response.end();
            return;
        }
        // A FILE.gz older than its file is left over from an earlier build.
        const gzip =
            /\bgzip\b/.test(request.headers['accept-encoding'] || '') &&
            fs.existsSync(`${file}.gz`) &&
            fs.statSync(`${file}.gz`).mtimeMs >= fs.statSync(file).mtimeMs;
        const body = fs.readFileSync(gzip ? `${file}.gz` : file);
        served.push({ path: urlPath, bytes: body.length });
        response.writeHead(200, {
            'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
            'Content-Length': body.length,
            ...(lastModified ? { 'Last-Modified': fs.statSync(file).mtime.toUTCString() } : {}),
            ...(gzip ? { 'Content-Encoding': 'gzip' } : {}),
        });
        response.end(body);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return { url: `http://127.0.0.1:${server.address().port}/`, served, close: () => server.close() };
}

export async function launchChromium() {
    const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vornitch-chromium-'));
    const args = [
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
    ];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const browser = await puppeteer.launch({
        executablePath: process.env.VORNITCH_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args,
        userDataDir,
        // A call chromium never answers (now and then a screenshot on a loaded machine)
        // fails after 90 s, not 180, and the test runs again (web_test.mjs).
        protocolTimeout: 90000,
    });
    const close = async () => {
        await browser.close();
        fs.rmSync(userDataDir, { recursive: true, force: true });
    };
    return { browser, close };
}

// The display's refresh at `rateHz` for a page about to load: before any of
// its scripts runs, requestAnimationFrame is replaced by one that the page's
// own timers drive at that rate, each callback given the time of the
// refresh it belongs to. A refresh whose time has passed by more than a
// period is missed, as on a real display. Each refresh's timer is set from a
// message task, so that it is not held to the browser's minimum delay for
// nested timers. (Headless chromium refreshes at 60 Hz whatever it is
// told: --disable-frame-rate-limit and --disable-gpu-vsync leave it there.)
function refreshAt(rateHz) {
    const periodMs = 1000 / rateHz;
    const originMs = performance.now();
    const channel = new MessageChannel();
    let waiting = new Map();
    let running = new Map();
    let nextId = 1;
    let refreshes = 0;
    const arm = () => channel.port2.postMessage(0);
    channel.port1.onmessage = () =>
        setTimeout(refresh, Math.max(0, Math.ceil(originMs + (refreshes + 1) * periodMs - performance.now())));
    function refresh() {
        const due = Math.floor((performance.now() - originMs) / periodMs);
        if (due > refreshes) {
            refreshes = due;
            running = waiting;
            waiting = new Map();
            for (const [id, callback] of running) {
                if (!running.has(id)) continue; // cancelled by an earlier callback of this refresh
                try {
                    callback(originMs + due * periodMs);
                } catch (error) {
                    setTimeout(() => {
                        throw error;
                    });
                }
            }
            running = new Map();
        }
        arm();
    }
    window.requestAnimationFrame = (callback) => {
        waiting.set(nextId, callback);
        return nextId++;
    };
    window.cancelAnimationFrame = (id) => {
        waiting.delete(id);
        running.delete(id);
    };
    arm();
}

// A page that records its console errors and uncaught exceptions. With
// `displayHz`, the page's display refreshes at that rate (refreshAt) instead
// of headless chromium's own 60 Hz.
export async function openPage(browser, url, { displayHz } = {}) {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    if (displayHz) await page.evaluateOnNewDocument(refreshAt, displayHz);
    const errors = [];
    page.on('console', (message) => {
        if (message.type() === 'error') errors.push(message.text());
    });
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(url);
    return { page, errors };
}

// Runs a program to its end without holding up node meanwhile (the tests that run beside it
// keep their own time): its status, standard output and standard error.
export function runProgram(command, args, { cwd } = {}) {
    return new Promise((resolve, reject) => {
        const child = spawn(command, args, { cwd, stdio: ['ignore', 'pipe', 'pipe'] });
        const out = [];
        const err = [];
        child.stdout.on('data', (d) => out.push(d));
        child.stderr.on('data', (d) => err.push(d));
        child.on('error', reject);
        child.on('close', (status) =>
            resolve({
                status,
                stdout: Buffer.concat(out).toString('utf8'),
                stderr: Buffer.concat(err).toString('utf8'),
            }),
        );
    });
}

// Runs the native capture tool on `dataDir` (copied, so nothing is written
// there) and returns its log and standard error.
// With `withSound`, also the CRC-32 and length of its soundtrack (the bytes
// of audio.wav's data chunk), as the page's capture gives them.
export async function nativeCapture(tool, dataDir, options, withSound = false) {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vornitch-native-'));
    try {
        for (const name of fs.readdirSync(dataDir)) fs.copyFileSync(path.join(dataDir, name), path.join(work, name));
        const outputs = ['--log', 'log.tsv', ...(withSound ? ['--out', 'out', '--every', '1000000'] : [])];
        const started = process.hrtime.bigint();
        const run = await runProgram(tool, [...options, ...outputs], { cwd: work });
        const seconds = Number(process.hrtime.bigint() - started) / 1e9;
        if (run.status !== 0) throw new Error(`${tool} ${options.join(' ')}: ${run.stderr}`);
        const result = { log: fs.readFileSync(path.join(work, 'log.tsv'), 'utf8'), stderr: run.stderr, seconds };
        if (withSound) {
            const data = wavData(fs.readFileSync(path.join(work, 'out', 'audio.wav')));
            result.sound = `${crc32(data).toString(16).toUpperCase().padStart(8, '0')}\t${data.length}`;
        }
        return result;
    } finally {
        fs.rmSync(work, { recursive: true, force: true });
    }
}

// The bytes of a WAV file's data chunk.
function wavData(wav) {
    for (let at = 12; at + 8 <= wav.length;) {
        const size = wav.readUInt32LE(at + 4);
        if (wav.toString('latin1', at, at + 4) === 'data') return wav.subarray(at + 8, at + 8 + size);
        at += 8 + size + (size & 1);
    }
    throw new Error('a WAV file without a data chunk');
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});

function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; ++i) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

// The capture mode of the page: its log, its soundtrack's CRC-32 and length,
// and how long the capture itself took.
export async function pageCapture(browser, siteUrl, query) {
    const { page, errors } = await openPage(browser, `${siteUrl}index.html?capture&${query}`);
    await page.waitForFunction(() => document.title === 'capture done' || document.title === 'capture failed', {
        timeout: 120000,
    });
    const result = await page.evaluate(() => ({
        title: document.title,
        log: document.getElementById('capture-log').textContent,
        sound: document.getElementById('capture-sound').textContent,
        seconds: (window.vornitchTimings.captureDone - window.vornitchTimings.ready) / 1000,
    }));
    await page.close();
    return { ...result, errors };
}

export function crcColumn(log) {
    return log
        .trim()
        .split('\n')
        .slice(1)
        .map((line) => line.split('\t')[4]);
}

// The CRC-32 of the page's display memory as it stands (the frame the
// canvas shows at its next refresh), and how much of the canvas is lit.
export async function pageDisplay(page) {
    return page.evaluate(() => {
        const screen = window.vornitchPage.screen;
        if (!screen.module) return { crc: '', lit: 0, presented: 0 };
        const bytes = new Uint8Array(screen.module.HEAPU8.buffer, screen.pointer, 128000);
        let c = 0xffffffff;
        for (let i = 0; i < bytes.length; ++i) {
            c ^= bytes[i];
            for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        }
        const crc = ((c ^ 0xffffffff) >>> 0).toString(16).toUpperCase().padStart(8, '0');
        const canvas = document.getElementById('screen');
        const pixels = canvas.getContext('2d').getImageData(0, 0, 320, 200).data;
        let lit = 0;
        for (let i = 0; i < pixels.length; i += 4) if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 24) ++lit;
        return { crc, lit: lit / 64000, presented: screen.presented };
    });
}

// The page's count of presented frames once it is above `count` or `ms` have
// passed, whichever comes first: the verdict of a fixed wait of `ms`, sooner.
export async function presentedWithin(page, count, ms) {
    await page
        .waitForFunction((n) => window.vornitchPage.screen.presented > n, { timeout: ms }, count)
        .catch(() => undefined);
    return (await pageDisplay(page)).presented;
}

export function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}
