// The product sheet on the web page: how long zelvar.downloadSheet() takes in Debian's headless
// Chromium (software WebGL), split into the picture's render and the PDF's writing as the page's
// "sheet" event tells them, and until the browser has the download.
//
//     node bench/web-sheet.mjs NODE_MODULES CHROMIUM build/web/apps/zelvar [RUNS]
//
// The page's files are served on 127.0.0.1 only.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { returningShopper } from '../tests/support/web-consent.mjs';

const [modules, chromiumPath, webFolder, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream' };
const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname.slice(1) || 'index.html';
    const file = /^[a-z-]+\.(html|js|wasm|data)$/.test(name) ? path.join(webFolder, name) : null;
    if (!file || !fs.existsSync(file)) {
        response.writeHead(404).end();
        return;
    }
    response.writeHead(200, { 'content-type': types[path.extname(file)] });
    fs.createReadStream(file).pipe(response);
});

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({ executablePath: chromiumPath, headless: true,
    args: ['--enable-unsafe-swiftshader', '--disable-background-networking',
        '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'] });
try {
    const tab = await browser.newPage({ viewport: { width: 800, height: 600 },
        acceptDownloads: true });
    await tab.addInitScript(...returningShopper(webFolder));
    await tab.addInitScript(() => {
        window.sheetTimings = [];
        window.addEventListener('load', () => zelvar.addEventListener('sheet',
            (event) => window.sheetTimings.push(event.detail)));
    });
    await tab.goto(`${base}/index.html?article=TableArvelund&size=480x320&ui=0`);
    await tab.waitForFunction(() => window.zelvar && zelvar.ready && window.Module &&
        Module.zelvarView && Module.zelvarView.frames > 2, null, { timeout: 240000 });
    const totals = [];
    let bytes = 0;
    for (let run = 0; run < runs; ++run) {
        const start = Date.now();
        const [download] = await Promise.all([
            tab.waitForEvent('download', { timeout: 120000 }),
            tab.evaluate(() => zelvar.downloadSheet()),
        ]);
        bytes = fs.statSync(await download.path()).size;
        totals.push(Date.now() - start);
    }
    const timings = (await tab.evaluate(() => window.sheetTimings)).map((t) =>
        ({ picture: t.pictureMilliseconds, pdf: t.pdfMilliseconds }));
    const round = (value) => Math.round(value);
    console.log(`web sheet, ${runs} runs (TableArvelund, 1600 x 900 picture, ${bytes} bytes):`);
    console.log(`  picture drawn  median ${round(median(timings.map((t) => t.picture)))} ms`);
    console.log(`  PDF written    median ${round(median(timings.map((t) => t.pdf)))} ms`);
    console.log(`  to download    median ${median(totals)} ms  (all: ${totals.join(', ')})`);
} finally {
    await browser.close();
    server.close();
}
