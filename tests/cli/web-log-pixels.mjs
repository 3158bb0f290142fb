// The in-app log on the web page in Debian's headless Chromium (SwiftShader's WebGL2), driven by
// playwright-core: with ?log=1 the debug panel layer draws the log over the article (its
// half-transparent background darkens the canvas, its controls' text is drawn in light pixels);
// without it the same page shows the article alone.
//
//     node web-log-pixels.mjs NODE_MODULES CHROMIUM WEB_FOLDER WxH
//
// WEB_FOLDER holds the page; an HTTP server of this script serves it on 127.0.0.1, and any
// request to another address fails the test.
import { createRequire } from 'node:module';
import path from 'node:path';
import { pageServer } from '../support/web-page-server.mjs';
import { returningShopper } from '../support/web-consent.mjs';

const [modules, chromiumPath, webFolder, size] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');
const [width, height] = size.split('x').map(Number);
const timeoutMs = 240000;

const server = pageServer(webFolder);

let failures = 0;
function fail(message) {
    console.log(`FAIL ${message}`);
    ++failures;
}

// Mean brightness and the share of near-white pixels in the canvas's top 40 rows (the log's
// controls sit there).
function measure(pixels) {
    let sum = 0;
    let light = 0;
    const rows = Math.min(40, height);
    for (let y = 0; y < rows; ++y) {
        for (let x = 0; x < width; ++x) {
            const i = (y * width + x) * 4;
            const value = (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3;
            sum += value;
            light += value > 200 ? 1 : 0;
        }
    }
    return { mean: sum / (rows * width), light };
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
    const problems = [];
    try {
        const context = await browser.newContext({ viewport: { width: 1024, height: 768 },
            deviceScaleFactor: 1 });
        const open = async (query) => {
            const tab = await context.newPage();
            await tab.addInitScript(...returningShopper(webFolder));
            await tab.route('**/*', (route) => {
                const url = route.request().url();
                if (url.startsWith(base) || url.startsWith('data:') || url.startsWith('blob:')) {
                    route.continue();
                } else {
                    problems.push(`asked for ${url}`);
                    route.abort();
                }
            });
            tab.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
            await tab.goto(`${base}/index.html?size=${size}${query}`, { waitUntil: 'domcontentloaded' });
            await tab.waitForFunction(() => window.Module && Module.zelvarView &&
                (Module.zelvarView.error || Module.zelvarView.frames >= 3), null,
            { timeout: timeoutMs, polling: 100 });
            const seen = await tab.evaluate(async () => {
                await new Promise((resolve) => requestAnimationFrame(() => resolve()));
                const canvas = new OffscreenCanvas(Module.canvas.width, Module.canvas.height);
                const context2d = canvas.getContext('2d');
                context2d.drawImage(Module.canvas, 0, 0);
                return { view: Module.zelvarView,
                    pixels: Array.from(context2d.getImageData(0, 0, canvas.width, canvas.height).data) };
            });
            await tab.close();
            return seen;
        };
        const plain = await open('');
        const logged = await open('&log=1');
        for (const [name, seen] of [['plain', plain], ['log=1', logged]]) {
            if (seen.view.error) {
                fail(`the page (${name}) cannot draw: ${seen.view.error}`);
                return;
            }
        }
        const without = measure(plain.pixels);
        const withLog = measure(logged.pixels);
        console.log(`top rows without the log: mean ${without.mean.toFixed(1)}, ${without.light} ` +
            `light pixels; with ?log=1: mean ${withLog.mean.toFixed(1)}, ${withLog.light} light pixels`);
        if (!(withLog.mean < without.mean * 0.7)) {
            fail('the log\'s background does not darken the canvas');
        }
        if (!(withLog.light > 50)) {
            fail('the log\'s controls show no text');
        }
        await context.close();
    } finally {
        await browser.close();
        server.close();
        for (const problem of problems) {
            fail(problem);
        }
    }
}

main().then(() => {
    console.log(failures ? `${failures} failures` : 'all checks passed');
    process.exit(failures ? 1 : 0);
}, (error) => {
    console.log(`FAIL ${error.stack || error}`);
    process.exit(1);
});
