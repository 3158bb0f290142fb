// The web page's view in Debian's headless Chromium (SwiftShader's WebGL2), driven by
// playwright-core: the page draws the article its address names on its canvas, still prints the
// catalogue lines, and its canvas pixels match the native `zelvar --screenshot` of the same
// article, view and size within a tolerance. The same comparison must reject frames that are
// wrong (black, the wrong material, another article), or the tolerance proves nothing.
//
//     node web-view-pixels.mjs NODE_MODULES CHROMIUM WEB_FOLDER ARTICLE WxH NATIVE.png [OTHER.png]
//
// WEB_FOLDER holds the page (index.html, zelvar.js, zelvar.wasm, zelvar.data); an HTTP server of
// this script serves it and the PNGs on 127.0.0.1. Chromium resolves no host name, and any
// request to another address fails the test. OTHER.png is another article at the same size.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { returningShopper } from '../support/web-consent.mjs';
import { pageServer } from '../support/web-page-server.mjs';

const [modules, chromiumPath, webFolder, article, size, nativePng, otherPng] =
    process.argv.slice(2);
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');
const [width, height] = size.split('x').map(Number);
const firstArticle = 'TableArvelund'; // the catalogue's first
const timeoutMs = 240000;

// A frame matches when the mean difference per channel is small and almost no 8 x 8 block of
// pixels has another average colour. Web and native differ by about 1 per channel; SwiftShader
// and llvmpipe also filter textures seen at a grazing angle and resolve multisampled edges a
// little differently, which moves single pixels a lot but block averages little. A wrong
// material moves whole surfaces, a missing or black frame everything.
const tolerance = { meanPerChannel: 3.0, block: 8, farBlockChannel: 40, farBlockShare: 0.02 };

const types = {
    '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.png': 'image/png',
};
// The page's own files (its scripts, manifest, icons and model packages) as the shared server
// answers them.
const page = pageServer(webFolder).listeners('request')[0];
const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let file = null;
    if (url.pathname === '/native.png') {
        file = nativePng;
    } else if (url.pathname === '/other.png' && otherPng) {
        file = otherPng;
    } else {
        page(request, response);
        return;
    }
    if (!file || !fs.existsSync(file)) {
        response.writeHead(404).end();
        return;
    }
    response.writeHead(200, {
        'content-type': types[path.extname(file)] ?? 'application/octet-stream',
        'cache-control': 'no-store',
    });
    response.end(fs.readFileSync(file));
});

let failures = 0;
function fail(message) {
    console.log(`FAIL ${message}`);
    ++failures;
}

// How far frame a is from frame b (RGBA bytes of frames width x height), and whether that is a
// match.
function compare(a, b) {
    let sum = 0;
    for (let i = 0; i < a.length; i += 4) {
        for (let c = 0; c < 3; ++c) {
            sum += Math.abs(a[i + c] - b[i + c]);
        }
    }
    const mean = sum / ((a.length / 4) * 3);
    const size = tolerance.block;
    let blocks = 0;
    let far = 0;
    let most = 0;
    for (let y0 = 0; y0 + size <= height; y0 += size) {
        for (let x0 = 0; x0 + size <= width; x0 += size) {
            let block = 0;
            for (let c = 0; c < 3; ++c) {
                let difference = 0;
                for (let y = y0; y < y0 + size; ++y) {
                    for (let x = x0; x < x0 + size; ++x) {
                        const i = (y * width + x) * 4 + c;
                        difference += a[i] - b[i];
                    }
                }
                block = Math.max(block, Math.abs(difference) / (size * size));
            }
            ++blocks;
            most = Math.max(most, block);
            far += block > tolerance.farBlockChannel ? 1 : 0;
        }
    }
    const farShare = far / blocks;
    return {
        matches: mean <= tolerance.meanPerChannel && farShare <= tolerance.farBlockShare,
        text: `mean difference ${mean.toFixed(3)} per channel; ${far} of ${blocks} ` +
            `${size} x ${size} blocks (${(farShare * 100).toFixed(2)} %) differ by more than ` +
            `${tolerance.farBlockChannel} on average, the most by ${most.toFixed(1)}`,
    };
}

// The native frame with its article drawn in another material: every pixel that is not the
// background gets its red and blue swapped and is darkened by a fifth (a wood turned to another
// wood or a lacquer), the background stays as it is.
function wrongMaterial(frame) {
    const out = Uint8ClampedArray.from(frame);
    const [r0, g0, b0] = [frame[0], frame[1], frame[2]]; // the top left corner: background
    for (let i = 0; i < out.length; i += 4) {
        const background = Math.abs(frame[i] - r0) + Math.abs(frame[i + 1] - g0) +
            Math.abs(frame[i + 2] - b0) < 6;
        if (!background) {
            out[i] = frame[i + 2] * 0.8;
            out[i + 1] = frame[i + 1] * 0.8;
            out[i + 2] = frame[i] * 0.8;
        }
    }
    return out;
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
    const console_ = [];
    try {
        const context = await browser.newContext({ viewport: { width: 1024, height: 768 },
            deviceScaleFactor: 1 });
        await context.addInitScript(...returningShopper(webFolder));
        const tab = await context.newPage();
        await tab.route('**/*', (route) => {
            const url = route.request().url();
            if (url.startsWith(base) || url.startsWith('data:') || url.startsWith('blob:')) {
                route.continue();
            } else {
                problems.push(`asked for ${url}`);
                route.abort();
            }
        });
        tab.on('console', (message) => {
            console_.push(message.text());
            if (message.type() === 'error' && !/GPU stall due to ReadPixels/.test(message.text())) {
                problems.push(`console: ${message.text().slice(0, 200)}`);
            }
        });
        tab.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
        await tab.goto(`${base}/index.html?article=${encodeURIComponent(article)}&size=${size}&ui=0`,
            { waitUntil: 'domcontentloaded' });
        await tab.waitForFunction(() => window.Module && Module.zelvarView &&
            (Module.zelvarView.error || Module.zelvarView.frames >= 3), null,
            { timeout: timeoutMs, polling: 100 });
        const view = await tab.evaluate(() => Module.zelvarView);
        if (view.error) {
            fail(`the page cannot show ${article}: ${view.error}`);
            return;
        }
        console.log(`Chromium ${browser.version()}; the page draws ${view.article} at ` +
            `${view.width} x ${view.height} on ${view.renderer} (${view.frames} frames so far)`);
        if (view.article !== article || view.width !== width || view.height !== height) {
            fail(`the page shows ${view.article} at ${view.width} x ${view.height}, asked for ` +
                `${article} at ${width} x ${height}`);
        }
        const catalogue = console_.filter((line) => line.startsWith('[Catalogue] '));
        if (!catalogue.some((line) => / of \d+ articles spawned$/.test(line)) ||
            !catalogue.some((line) => line.startsWith(`[Catalogue] ${article}: source `))) {
            fail(`the page printed no catalogue report: ${JSON.stringify(catalogue)}`);
        }
        // The canvas as the page shows it, and the PNGs decoded by the same browser.
        const frames = await tab.evaluate(async () => {
            const read = (source) => {
                const canvas = new OffscreenCanvas(source.width, source.height);
                const context = canvas.getContext('2d');
                context.drawImage(source, 0, 0);
                return Array.from(context.getImageData(0, 0, source.width, source.height).data);
            };
            const png = async (url) => {
                const response = await fetch(url);
                return response.ok ? read(await createImageBitmap(await response.blob())) : null;
            };
            await new Promise((resolve) => requestAnimationFrame(() => resolve()));
            return { canvas: read(Module.canvas), native: await png('/native.png'),
                other: await png('/other.png') };
        });
        if (process.env.ZELVAR_WEB_VIEW_KEEP) {
            // For a look at a failure: the canvas as a PNG.
            const url = await tab.evaluate(() => Module.canvas.toDataURL('image/png'));
            fs.writeFileSync(path.join(process.env.ZELVAR_WEB_VIEW_KEEP, 'web.png'),
                Buffer.from(url.split(',')[1], 'base64'));
        }
        const canvas = Uint8ClampedArray.from(frames.canvas);
        const native = Uint8ClampedArray.from(frames.native);
        if (canvas.length !== native.length) {
            fail(`the canvas holds ${canvas.length / 4} pixels, the native shot ${native.length / 4}`);
            return;
        }
        const same = compare(canvas, native);
        console.log(`web canvas against the native screenshot: ${same.text}`);
        if (!same.matches) {
            fail(`the page's ${article} differs from the native screenshot: ${same.text}`);
        }
        // Wrong frames must not pass the same comparison.
        const wrong = [['a black frame', new Uint8ClampedArray(native.length).fill(0)
            .map((v, i) => (i % 4 === 3 ? 255 : 0))],
        ['the article in another material', wrongMaterial(native)]];
        if (frames.other) {
            wrong.push(['another article', Uint8ClampedArray.from(frames.other)]);
        }
        for (const [what, frame] of wrong) {
            const result = compare(canvas, frame);
            console.log(`web canvas against ${what}: ${result.text}`);
            if (result.matches) {
                fail(`the tolerance lets ${what} pass for ${article}: ${result.text}`);
            }
        }
        // Without parameters: the catalogue's first article at the canvas's size on the page; an
        // unknown article: the reason on the page, and no frame.
        const open = async (query) => {
            const other = await context.newPage();
            await other.route('**/*', (route) => (route.request().url().startsWith(base)
                ? route.continue() : route.abort()));
            await other.goto(`${base}/index.html${query}`, { waitUntil: 'domcontentloaded' });
            await other.waitForFunction(() => window.Module && Module.zelvarView &&
                (Module.zelvarView.error || Module.zelvarView.frames >= 1), null,
            { timeout: timeoutMs, polling: 100 });
            const seen = await other.evaluate(() => {
                const box = Module.canvas.getBoundingClientRect();
                return { view: Module.zelvarView, box: [Math.round(box.width), Math.round(box.height)] };
            });
            await other.close();
            return seen;
        };
        const plain = await open('');
        console.log(`without parameters: ${JSON.stringify(plain.view)}, the canvas ` +
            `${plain.box.join(' x ')} on the page`);
        if (plain.view.error || plain.view.article !== firstArticle ||
            plain.view.width !== plain.box[0] || plain.view.height !== plain.box[1]) {
            fail(`without parameters the page should draw ${firstArticle} at the canvas's size ` +
                `${plain.box.join(' x ')}: ${JSON.stringify(plain.view)}`);
        }
        const unknown = await open('?article=NoSuchArticle');
        console.log(`?article=NoSuchArticle: ${JSON.stringify(unknown.view)}`);
        if (!unknown.view.error || !unknown.view.error.includes("'NoSuchArticle'")) {
            fail(`an unknown article should be named in an error: ${JSON.stringify(unknown.view)}`);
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
