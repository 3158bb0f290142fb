// A shop's page that embeds the web build and drives it through the page API (zelvar-host.js),
// in Debian's headless Chromium: it reads the shown configuration, sets another one and hears
// the change (and the canvas shows it), hands a hostile text through that arrives as data, and
// sends messages from an allowed and a refused origin. It puts the article into its cart and
// gets the link and the picture with it, and downloads the product sheet (a PDF whose text,
// read by poppler's pdftotext, holds the SKU).
//
//     node web-bridge.mjs NODE_MODULES CHROMIUM WEB_FOLDER
//
// An HTTP server of this script serves the page's files and the shop page on 127.0.0.1; any
// request to another address fails the test.
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { returningShopper } from '../support/web-consent.mjs';

const [modules, chromiumPath, webFolder] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');
const timeoutMs = 240000;

function shopPage(origin) {
    return `<!doctype html>
<html><head><meta charset="utf-8">
<meta name="zelvar-allowed-origins" content="${origin}">
<title>Fjordmarkt furniture</title></head>
<body>
<canvas id="view" style="width:480px;height:320px" oncontextmenu="event.preventDefault()"></canvas>
<script>
  var Module = { canvas: document.getElementById('view'), print: console.log, printErr: console.log };
  window.shop = { optionCalls: [], changes: [], hacked: false, cartCalls: [], carts: [],
    cartErrors: [], sheets: [], sheetErrors: [] };
</script>
<script src="zelvar-host.js"></script>
<script>
  zelvar.provide({
    getConfigOptions: (sku) => { shop.optionCalls.push(sku); return Promise.resolve(''); },
    cartAdd: (...args) => { shop.cartCalls.push(args); return ''; },
  });
  zelvar.addEventListener('change', (event) => shop.changes.push(event.detail));
  zelvar.addEventListener('cart', (event) => shop.carts.push(event.detail));
  zelvar.addEventListener('cartError', (event) => shop.cartErrors.push(event.detail));
  zelvar.addEventListener('sheet', (event) => shop.sheets.push(event.detail));
  zelvar.addEventListener('sheetError', (event) => shop.sheetErrors.push(event.detail));
</script>
<script src="zelvar.js"></script>
</body></html>`;
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream' };
let base = '';
const logs = [];
const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    if (url.pathname === '/shop.html') {
        response.writeHead(200, { 'content-type': 'text/html' }).end(shopPage(base));
        return;
    }
    const file = /^\/[a-z-]+\.(js|wasm|data)$/.test(url.pathname)
        ? path.join(webFolder, url.pathname.slice(1)) : null;
    if (!file || !fs.existsSync(file)) {
        response.writeHead(404).end();
        return;
    }
    response.writeHead(200, { 'content-type': types[path.extname(file)] });
    fs.createReadStream(file).pipe(response);
});

function fail(message) {
    throw new Error(message);
}

async function canvasPixels(tab) {
    return tab.evaluate(() => {
        const copy = document.createElement('canvas');
        const source = document.getElementById('view');
        copy.width = source.width;
        copy.height = source.height;
        const context = copy.getContext('2d');
        context.drawImage(source, 0, 0);
        return Array.from(context.getImageData(0, 0, copy.width, copy.height).data);
    });
}

function meanDifference(a, b) {
    let sum = 0;
    for (let i = 0; i < a.length; ++i) sum += Math.abs(a[i] - b[i]);
    return sum / a.length;
}

async function main() {
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    base = `http://127.0.0.1:${server.address().port}`;
    const browser = await chromium.launch({
        executablePath: chromiumPath, headless: true, timeout: 60000,
        args: ['--enable-unsafe-swiftshader', '--disable-background-networking',
            '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
            '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
    });
    try {
        const tab = await browser.newPage({ viewport: { width: 800, height: 600 },
            acceptDownloads: true });
        await tab.addInitScript(...returningShopper(webFolder));
        tab.on('console', (message) => logs.push(message.text()));
        await tab.route('**/*', (route) => {
            const url = route.request().url();
            if (url.startsWith(base) || url.startsWith('data:') || url === 'about:srcdoc') {
                route.continue();
            } else {
                logs.push('request outside 127.0.0.1: ' + url);
                route.abort();
            }
        });
        // ?ui=0: the shop brings its own controls, and the whole canvas shows the article.
        await tab.goto(`${base}/shop.html?article=TableArvelund&size=480x320&ui=0`);
        await tab.waitForFunction(() => window.zelvar && zelvar.ready &&
            window.Module && Module.zelvarView && Module.zelvarView.frames > 2,
            null, { timeout: timeoutMs });

        // What the page reads is what is shown.
        const shown = await tab.evaluate(() => zelvar.getConfiguration());
        if (!shown || shown.article !== 'TableArvelund' || !shown.options) {
            fail('getConfiguration gave ' + JSON.stringify(shown));
        }
        // The table top in another wood: change the first option group that names a material
        // and offers another choice (the page learns the choices from the configuration).
        const before = await canvasPixels(tab);
        const wanted = JSON.parse(JSON.stringify(shown));
        const top = Object.keys(wanted.options).find((group) => /top/i.test(group)) ||
            Object.keys(wanted.options)[0];
        const current = wanted.options[top][0].sku;
        const other = { OAK: 'WAL', WAL: 'OAK', ASH: 'OAK' }[current] || 'WAL';
        wanted.options[top][0].sku = other;
        await tab.evaluate((configuration) => zelvar.setConfiguration(configuration), wanted);
        await tab.waitForFunction(() => shop.changes.length > 0, null, { timeout: 30000 });
        const change = (await tab.evaluate(() => shop.changes))[0];
        if (change.options[top][0].sku !== other) {
            fail(`the change event says ${top} = ${change.options[top][0].sku}, not ${other}`);
        }
        const after = await tab.evaluate(() => zelvar.getConfiguration());
        if (after.sku !== change.sku || after.options[top][0].sku !== other) {
            fail('getConfiguration after the change gave ' + JSON.stringify(after));
        }
        await tab.waitForTimeout(300); // a few frames
        const difference = meanDifference(before, await canvasPixels(tab));
        if (difference < 0.5) {
            fail(`the canvas did not change with ${top} = ${other} (mean ${difference})`);
        }

        // Into the shop's cart: its cartAdd and the cart event get the link that reopens this
        // configuration and the article's picture (a JPEG of 320 x 240 that is not one colour).
        await tab.evaluate(() => zelvar.addToCart());
        await tab.waitForFunction(() => shop.carts.length + shop.cartErrors.length > 0, null,
            { timeout: 60000 });
        const cart = await tab.evaluate(() => ({ calls: shop.cartCalls, carts: shop.carts,
            errors: shop.cartErrors }));
        if (cart.errors.length || cart.calls.length !== 1) {
            fail('the cart gave ' + JSON.stringify(cart));
        }
        const [cartSku, , , cartLink, cartPicture] = cart.calls[0];
        const detail = cart.carts[0];
        if (!/^https:\/\/share\.example\.invalid\/arvelund/.test(detail.link || '') ||
            detail.link !== cartLink || detail.sku !== cartSku ||
            !detail.link.includes(encodeURIComponent(other))) {
            fail(`the cart's link is ${detail.link} (cartAdd: ${cartLink}) for ${other}`);
        }
        if (!(detail.thumbnail || '').startsWith('data:image/jpeg;base64,') ||
            detail.thumbnail !== cartPicture) {
            fail('the cart\'s picture is ' + String(detail.thumbnail).slice(0, 60));
        }
        const picture = await tab.evaluate(async (url) => {
            const image = new Image();
            image.src = url;
            await image.decode();
            const canvas = document.createElement('canvas');
            canvas.width = image.naturalWidth;
            canvas.height = image.naturalHeight;
            const context = canvas.getContext('2d');
            context.drawImage(image, 0, 0);
            const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
            let min = 255;
            let max = 0;
            for (let i = 0; i < data.length; i += 4) {
                const grey = (data[i] + data[i + 1] + data[i + 2]) / 3;
                min = Math.min(min, grey);
                max = Math.max(max, grey);
            }
            return { width: image.naturalWidth, height: image.naturalHeight, min, max };
        }, detail.thumbnail);
        if (picture.width !== 320 || picture.height !== 240 || picture.max - picture.min < 40) {
            fail('the cart\'s picture is ' + JSON.stringify(picture));
        }

        // The product sheet as a download: a PDF named after article and SKU, holding the SKU.
        const sheetStart = Date.now();
        const [download] = await Promise.all([
            tab.waitForEvent('download', { timeout: 120000 }),
            tab.evaluate(() => zelvar.downloadSheet()),
        ]);
        await tab.waitForFunction(() => shop.sheets.length + shop.sheetErrors.length > 0, null,
            { timeout: 60000 });
        const sheetMs = Date.now() - sheetStart;
        const sheetEvents = await tab.evaluate(() => ({ ok: shop.sheets, errors: shop.sheetErrors }));
        if (sheetEvents.errors.length) fail('the sheet failed: ' + JSON.stringify(sheetEvents));
        const fileName = download.suggestedFilename();
        const named = /^TableArvelund-(.+)\.pdf$/.exec(fileName);
        if (!named) fail('the sheet downloads as ' + fileName);
        const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvar-sheet-'));
        const saved = path.join(folder, 'sheet.pdf');
        await download.saveAs(saved);
        const bytes = fs.readFileSync(saved);
        if (bytes.subarray(0, 5).toString() !== '%PDF-') fail('the download is no PDF');
        const text = execFileSync('pdftotext', [saved, '-'], { stdio: ['ignore', 'pipe', 'ignore'] })
            .toString();
        fs.rmSync(folder, { recursive: true, force: true });
        if (!text.includes(named[1])) {
            fail(`the sheet's text lacks the SKU ${named[1]}: ` + text.slice(0, 300));
        }

        // A hostile text reaches the page's function as the same text, and runs nothing.
        const hostile = `x'); shop.hacked = true; ("</script><script>shop.hacked=true</script>`;
        await tab.evaluate((text) => zelvar.requestConfigOptions(text), hostile);
        await tab.waitForFunction(() => shop.optionCalls.length > 0, null, { timeout: 30000 });
        const calls = await tab.evaluate(() => shop.optionCalls);
        if (calls[0] !== hostile || await tab.evaluate(() => shop.hacked)) {
            fail('the hostile text arrived as ' + JSON.stringify(calls));
        }

        // From an allowed origin (the page itself) a message is taken; from the sandboxed
        // frame (origin "null") it is refused with one line.
        await tab.evaluate(() => {
            const frame = document.createElement('iframe');
            frame.sandbox = 'allow-scripts';
            frame.srcdoc = '<script>parent.postMessage({zelvar: "setConfiguration", ' +
                'configuration: {sku: "ARV-X"}}, "*");</' + 'script>';
            document.body.appendChild(frame);
        });
        const changes = (await tab.evaluate(() => shop.changes)).length;
        const back = JSON.parse(JSON.stringify(shown));
        await tab.evaluate((configuration) =>
            window.postMessage({ zelvar: 'setConfiguration', configuration }, location.origin), back);
        await tab.waitForFunction((count) => shop.changes.length > count, changes,
            { timeout: 30000 });
        if (!logs.some((line) => line.includes('messages from null are not allowed'))) {
            fail('the sandboxed frame\'s message was not refused: ' + logs.slice(-5).join(' | '));
        }
        // The page formats prices through the browser's Intl (the optimiser must not break it).
        if (logs.some((line) => line.includes('Unknown culture'))) {
            fail('the page cannot format prices: ' +
                logs.filter((line) => line.includes('Unknown culture')).join(' | '));
        }
        if (logs.some((line) => line.startsWith('request outside'))) {
            fail(logs.filter((line) => line.startsWith('request outside')).join('\n'));
        }
        console.log(`PASS: read ${shown.sku}, set ${top}=${other} (${change.sku}, canvas mean ` +
            `difference ${difference.toFixed(2)}), cart with link and ${picture.width}x` +
            `${picture.height} picture, sheet ${fileName} (${bytes.length} bytes, ${sheetMs} ms ` +
            `to the download), hostile text as data, origins checked`);
    } finally {
        await browser.close();
        server.close();
    }
}

main().catch((error) => {
    console.log('FAIL: ' + error.message);
    console.log(logs.slice(-20).join('\n'));
    process.exit(1);
});
