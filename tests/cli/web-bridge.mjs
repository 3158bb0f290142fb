// A shop's page that embeds the web build and drives it through the page API (zelvar-host.js),
// in Debian's headless Chromium: it reads the shown configuration, sets another one and hears
// the change (and the canvas shows it), hands a hostile text through that arrives as data, and
// sends messages from an allowed and a refused origin.
//
//     node web-bridge.mjs NODE_MODULES CHROMIUM WEB_FOLDER
//
// An HTTP server of this script serves the page's files and the shop page on 127.0.0.1; any
// request to another address fails the test.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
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
  window.shop = { optionCalls: [], changes: [], hacked: false };
</script>
<script src="zelvar-host.js"></script>
<script>
  zelvar.provide({
    getConfigOptions: (sku) => { shop.optionCalls.push(sku); return Promise.resolve(''); },
  });
  zelvar.addEventListener('change', (event) => shop.changes.push(event.detail));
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
        const tab = await browser.newPage({ viewport: { width: 800, height: 600 } });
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
            `difference ${difference.toFixed(2)}), hostile text as data, origins checked`);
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
