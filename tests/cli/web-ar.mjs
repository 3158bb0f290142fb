// The web page's AR view in Debian's headless Chromium through playwright-core: ?ar=SCENARIO
// shows the simulated camera picture with the tracking hints (hold the device steady, then
// "floor found"), a refused camera gives its message and the 3D view with the article, and a
// name that is no shipped scenario is said on the page while the 3D view still comes up.
//
//     node web-ar.mjs NODE_MODULES CHROMIUM WEB_FOLDER [PICTURE.png]
//
// An HTTP server of this script serves the page on 127.0.0.1; any request to another address
// fails the test. PICTURE.png keeps a screenshot of the AR view with its hint.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { returningShopper } from '../support/web-consent.mjs';

const [modules, chromiumPath, webFolder, picture] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');
const timeoutMs = 240000;

const types = {
    '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
};
const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const file = /^\/[a-z-]+\.(html|js|wasm|data)$/.test(url.pathname)
        ? path.join(webFolder, url.pathname.slice(1)) : null;
    if (!file || !fs.existsSync(file)) {
        response.writeHead(404).end();
        return;
    }
    response.writeHead(200, { 'content-type': types[path.extname(file)], 'cache-control': 'no-store' });
    response.end(fs.readFileSync(file));
});

let failures = 0;
function check(ok, message) {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${message}`);
    failures += ok ? 0 : 1;
}

async function main() {
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const base = `http://127.0.0.1:${server.address().port}`;
    const browser = await chromium.launch({
        executablePath: chromiumPath,
        headless: true,
        timeout: 60000,
        args: ['--enable-unsafe-swiftshader', '--disable-background-networking',
            '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
            '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
    });
    const problems = [];
    try {
        const context = await browser.newContext({ viewport: { width: 800, height: 500 },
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
            await tab.goto(`${base}/index.html${query}`, { waitUntil: 'domcontentloaded' });
            return tab;
        };
        const until = (tab, test, arg) => tab.waitForFunction(test, arg,
            { timeout: timeoutMs, polling: 100 });

        // The floor is searched, then found.
        const living = await open('?ar=living-room');
        await until(living, () => window.Module && Module.zelvarAr &&
            Module.zelvarAr.hints.some((h) => h.startsWith('Move your device slowly')));
        check(true, 'living-room: the hint to find the floor is shown');
        if (picture) {
            await living.locator('canvas').screenshot({ path: picture });
        }
        await until(living, () => Module.zelvarAr.hints.some((h) => h.startsWith('Floor found')));
        const found = await living.evaluate(() => Module.zelvarAr);
        check(!found.hints.some((h) => h.startsWith('Move your device')),
            `living-room: then "floor found" alone (${JSON.stringify(found.hints)})`);
        const article = await living.evaluate(() => Module.zelvarView && Module.zelvarView.article);
        check(found.problem === '' && !article, 'living-room: no problem, the AR view stays');

        // The camera refused: the message and the 3D view.
        const denied = await open('?ar=camera-denied');
        await until(denied, () => window.Module && Module.zelvarView && Module.zelvarView.article &&
            Module.zelvarView.frames >= 2);
        const deniedAr = await denied.evaluate(() => Module.zelvarAr);
        check(/permission denied/.test(deniedAr.problem), `camera-denied: "${deniedAr.problem}"`);
        const message = await denied.evaluate(() => document.getElementById('message')?.textContent ?? '');
        check(/permission denied/.test(message), 'camera-denied: the message is on the page');

        // A name that is no shipped scenario: said on the page, the 3D view comes up.
        const missing = await open('?ar=no-such-room');
        await until(missing, () => window.Module && Module.zelvarView && Module.zelvarView.article &&
            Module.zelvarView.frames >= 2);
        const notice = await missing.evaluate(() => document.getElementById('message')?.textContent ?? '');
        check(/no-such-room/.test(notice), `no-such-room: "${notice.slice(0, 120)}"`);
    } finally {
        await browser.close();
        server.close();
    }
    for (const problem of problems) {
        check(false, problem);
    }
    console.log(failures ? `${failures} failed` : 'all passed');
    process.exit(failures ? 1 : 0);
}

main().catch((error) => {
    console.log(`FAIL ${error.stack}`);
    process.exit(1);
});
