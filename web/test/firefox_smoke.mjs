// The page's capture mode in Firefox (Debian's firefox-esr, headless, driven
// over WebDriver BiDi): its log must be the native capture's, line for line.
// web_test.mjs runs it beside its own checks; alone:
//   node firefox_smoke.mjs SITE_DIR NATIVE_CAPTURE_TOOL
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { nativeCapture, serveSite } from './browser.mjs';

// `site` is served from `siteDir` (serveSite).
export async function testFirefoxCapture(siteDir, site, tool, check) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vornitch-firefox-'));
    let ok = false;
    let detail;
    let browser = null;
    try {
        browser = await puppeteer.launch({
            browser: 'firefox',
            executablePath: process.env.VORNITCH_FIREFOX || '/usr/bin/firefox-esr',
            headless: true,
            userDataDir: profile,
        });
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

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
    const [siteArg, toolArg] = process.argv.slice(2);
    const siteDir = path.resolve(siteArg);
    const site = await serveSite(siteDir);
    let failed = false;
    await testFirefoxCapture(siteDir, site, path.resolve(toolArg), (ok, name, detail) => {
        console.log(`${ok ? 'ok' : 'not ok'} - ${name}${ok ? '' : `: ${detail}`}`);
        failed ||= !ok;
    });
    site.close();
    process.exit(failed ? 1 : 0);
}
