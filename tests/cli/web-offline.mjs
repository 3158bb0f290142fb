// The web app without the network, in Debian's headless Chromium: the page opened online through
// the shared page server, an article chosen in the catalogue; then the browser offline and the
// server down, a reload, and the article opens and configures from what the service worker kept.
// Back online, a newer version of the article's package on the server replaces the kept one in
// the background, as does a newer article document. A storage limit below what is kept removes the oldest packages first, with one
// log line; offline again, the catalogue card of the article whose current model is gone says it
// needs the network, and the article still opens on its built-in model. Prints the start times
// (first frame after navigation) of the first visit, an online reload and an offline reload.
//
//     node web-offline.mjs NODE_MODULES CHROMIUM WEB_FOLDER
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pageServer } from '../support/web-page-server.mjs';
import { returningShopper } from '../support/web-consent.mjs';

const [modules, chromiumPath, webFolder] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');
const timeoutMs = 240000;
// An article whose card is in the catalogue's first row, on screen without scrolling.
const article = 'ChairKestrup';
const packageName = 'chairkestrup.glb';
const packagePath = `/packages/WebGL/${packageName}`;

// The page server, and a switch that makes it drop every connection (the network gone).
const replaced = new Map();
const pages = pageServer(webFolder, { replaced });
const answer = pages.listeners('request')[0];
let down = false;
const server = http.createServer((request, response) => {
    if (down) {
        request.socket.destroy();
    } else {
        answer(request, response);
    }
});

let failures = 0;
function fail(message) {
    console.log(`FAIL ${message}`);
    ++failures;
}

// The same package with four more bytes of padding in its JSON chunk: another version.
function newerVersion(glb) {
    const jsonLength = glb.readUInt32LE(12);
    const out = Buffer.concat([glb.subarray(0, 20 + jsonLength), Buffer.from('    '),
        glb.subarray(20 + jsonLength)]);
    out.writeUInt32LE(glb.readUInt32LE(8) + 4, 8);
    out.writeUInt32LE(jsonLength + 4, 12);
    return out;
}

async function snapshot(tab) {
    await tab.evaluate(() => {
        Module.zelvarUi = null;
        Module.zelvarUiWanted = true;
    });
    await tab.waitForFunction(() => Module.zelvarUi, null, { timeout: 30000, polling: 50 });
    return tab.evaluate(() => Module.zelvarUi);
}
async function find(tab, what, match) {
    const until = Date.now() + 120000;
    for (;;) {
        const found = (await snapshot(tab)).find(match);
        if (found) return found;
        if (Date.now() > until) throw new Error(`nothing on screen is ${what}`);
        await tab.waitForTimeout(200);
    }
}
async function click(tab, entry) {
    const box = await tab.locator('canvas').boundingBox();
    await tab.mouse.click(box.x + entry.x + entry.w / 2, box.y + entry.y + entry.h / 2);
}

// Opens the page (a reload when asked) and waits for the configurator on an article; the start
// time is the first frame on screen after the navigation began, in ms.
async function open(tab, address, reload = false) {
    if (reload) await tab.reload({ waitUntil: 'domcontentloaded' });
    else await tab.goto(address, { waitUntil: 'domcontentloaded' });
    await tab.waitForFunction(() => window.Module && Module.zelvarView && Module.zelvarView.article &&
        Module.zelvarView.frames >= 2 && window.zelvarTiming.firstFrameMs !== null, null,
    { timeout: timeoutMs, polling: 50 });
    return tab.evaluate(() => window.zelvarTiming.firstFrameMs);
}
const shownArticle = (tab) => tab.evaluate(() => Module.zelvarView.article);
const log = (tab) => tab.evaluate(() => document.getElementById('log').textContent);
const status = (tab) => tab.evaluate(() => zelvarOffline.status());

// Waits until the page's log has a line containing text.
async function logLine(tab, text) {
    await tab.waitForFunction((wanted) => document.getElementById('log').textContent.includes(wanted),
        text, { timeout: 60000, polling: 100 }).catch(() => {});
    return (await log(tab)).split('\n').filter((line) => line.includes(text));
}

// Chooses the article in the catalogue.
async function choose(tab, name) {
    await click(tab, await find(tab, 'the catalogue button', (e) => e.path.endsWith('TopBar/CatalogueButton')));
    const card = await find(tab, `the card of ${name}`, (e) => e.button && e.path.includes('Catalogue/') &&
        e.path.endsWith(`/Card${name}`));
    await click(tab, card);
    await tab.waitForFunction((wanted) => Module.zelvarView.article === wanted, name,
        { timeout: timeoutMs, polling: 100 });
}

// A configuration change on the shown article: the view's Space key steps the option group's
// choice; the configuration the page reads changes.
async function configures(tab) {
    const before = await tab.evaluate(() => JSON.stringify(zelvar.getConfiguration()));
    const box = await tab.locator('canvas').boundingBox();
    await tab.mouse.click(box.x + 8, box.y + box.height / 2); // the view has the keys
    for (let i = 0; i < 4; ++i) {
        await tab.keyboard.press('Space');
        await tab.waitForTimeout(300);
        const after = await tab.evaluate(() => JSON.stringify(zelvar.getConfiguration()));
        if (after !== before && after !== 'null') return true;
    }
    return false;
}

async function main() {
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const base = `http://127.0.0.1:${server.address().port}`;
    const browser = await chromium.launch({
        executablePath: chromiumPath, headless: true, timeout: 60000,
        args: ['--enable-unsafe-swiftshader', '--disable-background-networking',
            '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
            '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
    });
    const times = {};
    try {
        const context = await browser.newContext({ viewport: { width: 1100, height: 760 },
            deviceScaleFactor: 1, locale: 'en-GB' });
        await context.addInitScript(...returningShopper(webFolder));
        const tab = await context.newPage();
        const problems = [];
        tab.on('pageerror', (error) => problems.push(`page error: ${error.message}`));

        // Online, the first visit: installable, and everything kept once the worker runs.
        times.firstVisit = await open(tab, `${base}/index.html`);
        const manifest = await tab.evaluate(async () => {
            const link = document.querySelector('link[rel=manifest]');
            return link ? (await fetch(link.href)).json() : null;
        });
        if (!manifest || manifest.display !== 'standalone' ||
            !manifest.icons.some((icon) => icon.sizes === '512x512')) {
            fail(`the page has no installable web app manifest: ${JSON.stringify(manifest)}`);
        }
        await tab.waitForFunction(async () => {
            const s = await zelvarOffline.status();
            return s && Object.keys(s.packages).length === 11;
        }, null, { timeout: 60000, polling: 250 }).catch(() => fail('the worker did not keep the 11 packages'));
        await choose(tab, article);
        // An article document the page fetched (as a shop's page does for the configurator).
        const documentPath = `/config/${article}_en.json`;
        replaced.set(documentPath, Buffer.from(JSON.stringify({ version: 1 })));
        const documentVersion = () => tab.evaluate(async (where) => {
            try {
                return (await (await fetch(`${where}?p=${Date.now()}`)).json()).version;
            } catch (e) {
                return `not fetched: ${e.message}`;
            }
        }, documentPath);
        if (await documentVersion() !== 1) fail('the article document is not served online');
        const kept = await status(tab);
        if (!(kept.shellBytes > 1e5)) fail(`the app's files are not kept: ${JSON.stringify(kept)}`);
        const storageText = await tab.evaluate(() => document.getElementById('storage').textContent);
        if (!/Kept for offline use: app [0-9.]+ MB, models [0-9.]+ MB of 200.0 MB/.test(storageText)) {
            fail(`the page does not show the storage used and its limit: '${storageText}'`);
        }
        times.onlineReload = await open(tab, null, true);

        // Offline: the browser and the server gone; the reload opens and configures the article.
        await context.setOffline(true);
        down = true;
        times.offlineReload = await open(tab, null, true);
        await choose(tab, article);
        if (await shownArticle(tab) !== article) fail(`offline, ${article} is not shown`);
        if (!await configures(tab)) fail(`offline, ${article} does not change its configuration`);
        const offlineDocument = await documentVersion();
        if (offlineDocument !== 1) fail(`offline, the kept article document reads ${offlineDocument}`);
        const offlineLog = await log(tab);
        if (offlineLog.includes('need the network')) fail('offline, a kept article is said to need the network');

        // Back online with a newer package on the server: the worker fetches it in the background.
        const original = fs.readFileSync(path.join(webFolder, 'packages', 'WebGL', packageName));
        const newer = newerVersion(original);
        const manifestFile = JSON.parse(fs.readFileSync(path.join(webFolder, 'packages', 'WebGL', 'WebGL')));
        const newHash = 'ab'.repeat(16);
        manifestFile.platforms.WebGL[packageName] = newHash;
        replaced.set(packagePath, newer);
        replaced.set(documentPath, Buffer.from(JSON.stringify({ version: 2 })));
        replaced.set('/packages/WebGL/WebGL', Buffer.from(JSON.stringify(manifestFile)));
        down = false;
        await context.setOffline(false);
        const fetched = await logLine(tab, 'Newer versions fetched for offline use');
        if (fetched.length !== 1 || !fetched[0].includes(packageName)) {
            fail(`back online, no single line of the newer ${packageName}: ${JSON.stringify(fetched)}`);
        }
        const after = await status(tab);
        const entry = after.packages[packageName];
        if (!entry || entry.hash !== newHash || !entry.current || entry.size !== newer.length) {
            fail(`the kept ${packageName} is not the server's newer version: ${JSON.stringify(entry)}`);
        }
        const keptBytes = await tab.evaluate(async (where) => {
            const cached = await (await caches.open('zelvar-articles')).match(new URL(where, location.href).href);
            return cached ? (await cached.arrayBuffer()).byteLength : -1;
        }, packagePath);
        if (keptBytes !== newer.length) fail(`the cache holds ${keptBytes} bytes, not the newer ${newer.length}`);
        await context.setOffline(true);
        down = true;
        const refreshedDocument = await documentVersion();
        if (refreshedDocument !== 2) fail(`the kept article document was not refreshed: ${refreshedDocument}`);
        if (!(await status(tab)).documents.includes(`${article}_en.json`)) fail('the worker does not list the kept document');
        down = false;
        await context.setOffline(false);
        const olderCopies = Object.keys(after.packages).filter((name) => name.startsWith('chairkestrup')).length;
        if (olderCopies !== 1) fail(`${olderCopies} copies of ${packageName} are kept`);

        // A limit below what is kept: the oldest go first, said in one line; the newest stays.
        const byAge = Object.entries(after.packages).sort((a, b) => a[1].stored - b[1].stored);
        const limit = 0.25 * 1024 * 1024;
        let total = byAge.reduce((sum, [, e]) => sum + e.size, 0);
        const expectRemoved = [];
        for (const [name, e] of byAge) {
            if (total <= limit) break;
            expectRemoved.push(name);
            total -= e.size;
        }
        await tab.evaluate(() => zelvarOffline.setLimit(0.25));
        const evicted = await logLine(tab, 'offline storage limit of 0.25 MB is reached');
        if (evicted.length !== 1) fail(`not one eviction line: ${JSON.stringify(evicted)}`);
        const trimmed = await status(tab);
        const removed = byAge.map(([name]) => name).filter((name) => !trimmed.packages[name]);
        if (JSON.stringify(removed) !== JSON.stringify(expectRemoved)) {
            fail(`removed ${removed.join(', ')}, not the oldest ${expectRemoved.join(', ')}`);
        }
        for (const name of removed) {
            if (!evicted[0]?.includes(name)) fail(`the eviction line does not name ${name}`);
        }
        if (!trimmed.packages[packageName]) fail(`the newest package ${packageName} was removed`);
        if (trimmed.packageBytes > limit) fail(`${trimmed.packageBytes} bytes kept over the limit ${limit}`);

        // A limit below the newest: it goes too; offline, its card says the network is needed and
        // the article opens on the built-in model.
        await tab.evaluate(() => zelvarOffline.setLimit(0.01));
        await tab.waitForFunction(async () => !(await zelvarOffline.status()).packages['chairkestrup.glb'],
            null, { timeout: 30000, polling: 200 }).catch(() => fail('the limit did not remove the newest package'));
        await context.setOffline(true);
        down = true;
        await open(tab, null, true);
        const said = await logLine(tab, 'need the network');
        if (said.length !== 1 || !said[0].includes(packageName)) {
            fail(`offline, no line says ${packageName} needs the network: ${JSON.stringify(said)}`);
        }
        await click(tab, await find(tab, 'the catalogue button', (e) => e.path.endsWith('TopBar/CatalogueButton')));
        const note = await find(tab, `the note on ${article}'s card`, (e) => e.path.includes(`/Card${article}/`) &&
            e.path.endsWith('/Price'));
        if (note.text !== 'Current model needs the network') fail(`${article}'s card says '${note.text}'`);
        const other = await find(tab, 'another card\'s price', (e) => e.path.includes('/CardTableArvelund/') &&
            e.path.endsWith('/Price'));
        if (!other.text.startsWith('from ')) fail(`a card with its model at hand says '${other.text}'`);
        const card = await find(tab, `the card of ${article}`, (e) => e.button && e.path.includes('Catalogue/') &&
            e.path.endsWith(`/Card${article}`));
        await click(tab, card);
        await tab.waitForFunction((wanted) => Module.zelvarView.article === wanted, article,
            { timeout: timeoutMs, polling: 100 }).catch(() => fail(`offline, ${article} does not open on its built-in model`));
        for (const problem of problems) fail(problem);
        await context.close();
    } finally {
        await browser.close();
        server.close();
    }
    console.log(`start to the first frame: first visit ${times.firstVisit?.toFixed(0)} ms, online reload ` +
        `${times.onlineReload?.toFixed(0)} ms, offline reload ${times.offlineReload?.toFixed(0)} ms`);
    if (failures) {
        console.log(`${failures} failure(s)`);
        process.exit(1);
    }
    console.log('PASS the web app works offline');
}

main().catch((error) => {
    console.log(`FAIL ${error.stack || error}`);
    process.exit(1);
});
