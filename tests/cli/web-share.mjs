// The configurator's photo and share buttons on the web build's page in Debian's headless
// Chromium, clicked where the page's UI snapshot (Module.zelvarUi) shows them, by a returning
// shopper: "Take photo" hands the browser a JPEG of the canvas's size as a download; where the
// browser can share files (a page-installed navigator.share here, since headless Chromium has
// none) the same picture goes to its share sheet instead; "Share" shows the configuration's link,
// and "Copy link" puts exactly that link on the page's clipboard; for an embedding shop, a swatch
// pressed in the menu is a change event and "Add to cart" calls the shop's cartAdd.
//
//     node web-share.mjs NODE_MODULES CHROMIUM WEB_FOLDER
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { returningShopper } from '../support/web-consent.mjs';
import { pageServer } from '../support/web-page-server.mjs';
import { byPath, click, find } from '../support/web-ui.mjs';

const [modules, chromiumPath, webFolder] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');
const timeoutMs = 240000;
const viewport = { width: 1000, height: 1000 };

const server = pageServer(webFolder);

let failures = 0;
function fail(message) {
    console.log(`FAIL ${message}`);
    ++failures;
}

// A JPEG's size from its first start-of-frame marker.
function jpegSize(bytes) {
    if (bytes[0] !== 0xff || bytes[1] !== 0xd8) {
        return null;
    }
    for (let at = 2; at + 9 < bytes.length;) {
        const marker = bytes[at + 1];
        const length = bytes.readUInt16BE(at + 2);
        if (marker >= 0xc0 && marker <= 0xc2) {
            return { width: bytes.readUInt16BE(at + 7), height: bytes.readUInt16BE(at + 5) };
        }
        at += 2 + length;
    }
    return null;
}

async function openConfigurator(browser, base, share) {
    const context = await browser.newContext({ viewport, deviceScaleFactor: 1, locale: 'en-GB',
        acceptDownloads: true });
    await context.addInitScript(...returningShopper(webFolder));
    if (share) {
        // A browser that shares files: what it is given is kept for the test.
        await context.addInitScript(() => {
            window.sharedFiles = [];
            navigator.canShare = (data) => !!(data && data.files && data.files.length);
            navigator.share = async (data) => {
                for (const file of data.files) {
                    window.sharedFiles.push({ name: file.name, type: file.type, size: file.size });
                }
            };
        });
    }
    const tab = await context.newPage();
    const problems = [];
    tab.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    await tab.goto(`${base}/index.html?article=TableArvelund`, { waitUntil: 'domcontentloaded' });
    await tab.waitForFunction(() => window.Module && Module.zelvarView &&
        Module.zelvarView.article === 'TableArvelund' && Module.zelvarView.frames >= 5, null,
    { timeout: timeoutMs, polling: 100 });
    return { context, tab, problems };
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
    try {
        // A download.
        {
            const { context, tab, problems } = await openConfigurator(browser, base, false);
            const photo = await find(tab, 'the photo button', byPath('ShareRow/PhotoButton'));
            const downloaded = tab.waitForEvent('download', { timeout: 60000 });
            await click(tab, photo);
            const download = await downloaded;
            const name = download.suggestedFilename();
            console.log(`photo: downloaded as ${name}`);
            if (!/^Zelvar_.*\.jpg$/.test(name)) {
                fail(`the photo's file name is ${name}`);
            }
            const bytes = fs.readFileSync(await download.path());
            const size = jpegSize(bytes);
            const canvas = await tab.evaluate(() => [Module.canvas.width, Module.canvas.height]);
            if (!size || size.width !== canvas[0] || size.height !== canvas[1]) {
                fail(`the photo is not a JPEG of the canvas's ${canvas.join('×')} pixels ` +
                    `(${JSON.stringify(size)}, ${bytes.length} bytes)`);
            }
            const message = await find(tab, 'the photo\'s message', (e) => e.text?.startsWith('Photo saved'));
            console.log(`photo: "${message.text}"`);

            // The share card and its link.
            await click(tab, await find(tab, 'the share button', byPath('ShareRow/ShareButton')));
            const link = await find(tab, 'the link on the share card', (e) =>
                e.path.endsWith('ShareCard/Link') && e.text?.startsWith('http'));
            await click(tab, await find(tab, 'the copy button', byPath('ShareCard/CopyButton')));
            await find(tab, 'the copied message', (e) => e.text === 'Link copied.');
            const copied = await tab.evaluate(() => Module.zelvarClipboard);
            console.log(`link: ${copied}`);
            if (!copied || !copied.startsWith(link.text.replace(/…$/, ''))) {
                fail(`the copied link "${copied}" is not the one shown ("${link.text}")`);
            }

            // The embedding shop: a swatch pressed in the menu is a change event, and "Add to
            // cart" calls the shop's cartAdd with the chosen options and tells the cart event.
            await tab.evaluate(() => {
                window.shop = { changes: [], carts: [], calls: [] };
                zelvar.addEventListener('change', (event) => shop.changes.push(event.detail));
                zelvar.addEventListener('cart', (event) => shop.carts.push(event.detail));
                zelvar.provide({ cartAdd: (...args) => { shop.calls.push(args); } });
            });
            await click(tab, await find(tab, 'the walnut swatch', byPath('matTop/Swatches/matTop_WAL')));
            await tab.waitForFunction(() => shop.changes.length > 0, null, { timeout: 60000 })
                .catch(() => fail('no change event after the swatch was pressed'));
            const change = await tab.evaluate(() => shop.changes.at(-1));
            if (change?.options?.matTop?.[0]?.sku !== 'WAL') {
                fail(`the change event does not say matTop = WAL: ${JSON.stringify(change)}`);
            }
            await click(tab, await find(tab, 'the cart button', byPath('ShareRow/CartButton')));
            await find(tab, 'the cart\'s message', (e) => e.text === 'The article is in your cart.');
            const shop = await tab.evaluate(() => window.shop);
            console.log(`cart: cartAdd(${JSON.stringify(shop.calls[0])}), event ${JSON.stringify(shop.carts[0])}`);
            if (shop.calls.length !== 1 || !String(shop.calls[0][0]).includes('WAL') ||
                shop.carts.length !== 1 || shop.carts[0].sku !== shop.calls[0][0]) {
                fail(`the shop did not get the walnut table once: ${JSON.stringify(shop)}`);
            }
            for (const problem of problems) {
                fail(problem);
            }
            await context.close();
        }
        // The browser's share sheet.
        {
            const { context, tab, problems } = await openConfigurator(browser, base, true);
            await click(tab, await find(tab, 'the photo button', byPath('ShareRow/PhotoButton')));
            await tab.waitForFunction(() => window.sharedFiles.length > 0, null,
                { timeout: 60000, polling: 100 }).catch(() => {});
            const shared = await tab.evaluate(() => window.sharedFiles);
            console.log(`photo: shared ${JSON.stringify(shared)}`);
            if (shared.length !== 1 || shared[0].type !== 'image/jpeg' || !(shared[0].size > 1000)) {
                fail(`the share sheet did not get one JPEG: ${JSON.stringify(shared)}`);
            }
            for (const problem of problems) {
                fail(problem);
            }
            await context.close();
        }
    } finally {
        await browser.close();
        server.close();
    }
}

main().then(() => {
    console.log(failures ? `${failures} failure(s)` : 'the photo and the link reach the shopper');
    process.exit(failures ? 1 : 0);
}, (error) => {
    console.log(`FAIL ${error && error.stack || error}`);
    server.close();
    process.exit(1);
});
