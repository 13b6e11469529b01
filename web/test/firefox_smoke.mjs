// The page in Firefox (Debian's firefox-esr, headless, driven over WebDriver
// BiDi): its capture mode's log must be the native capture's, line for line;
// its panel starts nothing but by Start, and the end of the show comes first.
// web_test.mjs runs them beside its own checks; alone:
//   node firefox_smoke.mjs SITE_DIR NATIVE_CAPTURE_TOOL
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { nativeCapture, serveSite } from './browser.mjs';
import { clickOffControls } from './page_panel.mjs';
import { ready, startsSeen, watchStarts } from './page_use.mjs';

function launchFirefox(profile) {
    return puppeteer.launch({
        browser: 'firefox',
        executablePath: process.env.VORNITCH_FIREFOX || '/usr/bin/firefox-esr',
        headless: true,
        userDataDir: profile,
    });
}

// `site` is served from `siteDir` (serveSite).
export async function testFirefoxCapture(siteDir, site, tool, check) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vornitch-firefox-'));
    let ok = false;
    let detail;
    let browser = null;
    try {
        browser = await launchFirefox(profile);
        const page = await browser.newPage();
        await page.goto(`${site.url}index.html?capture&seed=7&key-at=100`);
        await page.waitForFunction(() => document.title === 'capture done' || document.title === 'capture failed', {
            timeout: 180000,
            polling: 500,
        });
        const log = await page.evaluate(() => document.getElementById('capture-log').textContent);
        const native = await nativeCapture(tool, path.join(siteDir, 'data'), ['--seed', '7', '--key-at', '100']);
        ok = log === native.log;
        detail = `${log.split('\n').length - 2} frames against ${native.log.split('\n').length - 2}`;
    } catch (error) {
        detail = error.message || String(error);
    } finally {
        if (browser) await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }
    check(ok, "Firefox: the capture mode's log equals the native capture's", detail);
}

// The panel in Firefox: clicks on every part of it but its controls start
// nothing, the address's unreadable setting is named, no Cancel before a
// video; at the end of the show its link and command come first, with the
// focus, and it is said.
export async function testFirefoxPanel(site, check) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vornitch-firefox-'));
    let browser = null;
    try {
        browser = await launchFirefox(profile);
        const page = await browser.newPage();
        await page.setViewport({ width: 1280, height: 800 });
        await page.goto(`${site.url}index.html?seed=3&key-at=10&amplify=9999`);
        await ready(page);
        await watchStarts(page);
        const clicks = await clickOffControls(page, false, 24);
        check(
            clicks > 200 && (await startsSeen(page)) === 0,
            'Firefox: a click on any part of the panel but its controls starts nothing',
            `${clicks} clicks, ${await startsSeen(page)} starts`,
        );
        const panel = await page.evaluate(() => ({
            said: document.getElementById('address-problems').textContent,
            cancel: document.getElementById('video-cancel').offsetParent !== null,
        }));
        check(
            panel.said.includes('amplify=9999: amplify takes') && !panel.cancel,
            "Firefox: the address's unreadable setting is named on the panel, and no Cancel shows before a video",
            JSON.stringify(panel),
        );
        await page.click('#start');
        await page.waitForFunction(() => document.activeElement.id === 'run-end-title', {
            timeout: 90000,
            polling: 250,
        });
        const end = await page.evaluate(() => {
            const link = document.getElementById('run-link').getBoundingClientRect();
            return {
                first: document.getElementById('overlay').firstElementChild.id,
                onScreen: link.height > 0 && link.bottom <= innerHeight,
                said: document.getElementById('announcer').textContent.startsWith('The show has ended.'),
                split: [...document.querySelectorAll('#run-command .word')].filter(
                    (w) => w.getClientRects().length !== 1,
                ).length,
            };
        });
        check(
            end.first === 'run-end' && end.onScreen && end.said && end.split === 0,
            'Firefox: at the end, the link and the command come first, with the focus, and the end is said',
            JSON.stringify(end),
        );
    } catch (error) {
        check(false, 'Firefox: the panel checks ran to their end', error.message || String(error));
    } finally {
        if (browser) await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
    const [siteArg, toolArg] = process.argv.slice(2);
    const siteDir = path.resolve(siteArg);
    const site = await serveSite(siteDir);
    let failed = false;
    const report = (ok, name, detail) => {
        console.log(`${ok ? 'ok' : 'not ok'} - ${name}${ok ? '' : `: ${detail}`}`);
        failed ||= !ok;
    };
    await testFirefoxCapture(siteDir, site, path.resolve(toolArg), report);
    await testFirefoxPanel(site, report);
    site.close();
    process.exit(failed ? 1 : 0);
}
