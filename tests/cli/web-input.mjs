// The web page's view driven as a person drives it, in Debian's headless Chromium through
// playwright-core: a mouse drag orbits, a secondary-button drag pans, the wheel zooms (forward:
// the article grows on screen) without scrolling the page, a one-finger touch drag orbits, a
// two-finger pinch zooms and a two-finger drag pans (touch events through CDP). Each time the
// canvas pixels must change. A lost WebGL context (WEBGL_lose_context) stops the drawing and,
// once restored, the canvas shows the article again. At a device pixel ratio of 2 the canvas
// draws twice the CSS pixels and a drag turns the view as far as at ratio 1. The Right key
// shows the next article, as in the desktop window. ?model=URL opens a .glb and a .gltf with
// its .bin beside it from the page's origin, and refuses another origin, a missing file and a
// file name that climbs out of the model's folder with a visible message.
//
//     node web-input.mjs NODE_MODULES CHROMIUM WEB_FOLDER
//
// An HTTP server of this script serves the page and the models it writes on 127.0.0.1; any
// request to another address fails the test.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { returningShopper } from '../support/web-consent.mjs';

const [modules, chromiumPath, webFolder] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');
const article = 'TableArvelund';
const [width, height] = [480, 320];
const timeoutMs = 240000;

// A red square of side 1 m facing +z, as .gltf with an external .bin and as .glb.
function squareModel() {
    const data = Buffer.alloc(48 + 48 + 12);
    [-0.5, -0.5, 0, 0.5, -0.5, 0, 0.5, 0.5, 0, -0.5, 0.5, 0].forEach((v, i) =>
        data.writeFloatLE(v, i * 4));
    for (let i = 0; i < 4; ++i) {
        data.writeFloatLE(1, 48 + i * 12 + 8);
    }
    [0, 1, 2, 0, 2, 3].forEach((v, i) => data.writeUInt16LE(v, 96 + i * 2));
    const json = (buffer) => ({
        asset: { version: '2.0' }, scenes: [{ nodes: [0] }], nodes: [{ mesh: 0 }],
        meshes: [{ primitives: [{ attributes: { POSITION: 0, NORMAL: 1 }, indices: 2,
            material: 0 }] }],
        materials: [{ pbrMetallicRoughness: { baseColorFactor: [0.8, 0.05, 0.05, 1],
            metallicFactor: 0 }, doubleSided: true }],
        accessors: [
            { bufferView: 0, componentType: 5126, count: 4, type: 'VEC3', min: [-0.5, -0.5, 0],
                max: [0.5, 0.5, 0] },
            { bufferView: 1, componentType: 5126, count: 4, type: 'VEC3' },
            { bufferView: 2, componentType: 5123, count: 6, type: 'SCALAR' }],
        bufferViews: [{ buffer: 0, byteOffset: 0, byteLength: 48 },
            { buffer: 0, byteOffset: 48, byteLength: 48 },
            { buffer: 0, byteOffset: 96, byteLength: 12 }],
        buffers: [buffer],
    });
    const gltf = Buffer.from(JSON.stringify(json({ uri: 'square%20data.bin',
        byteLength: data.length })));
    let chunk = Buffer.from(JSON.stringify(json({ byteLength: data.length })));
    chunk = Buffer.concat([chunk, Buffer.alloc((4 - (chunk.length % 4)) % 4, 0x20)]);
    const header = Buffer.alloc(12);
    header.write('glTF', 0);
    header.writeUInt32LE(2, 4);
    header.writeUInt32LE(12 + 8 + chunk.length + 8 + data.length, 8);
    const chunkHeader = (length, type) => {
        const out = Buffer.alloc(8);
        out.writeUInt32LE(length, 0);
        out.write(type, 4);
        return out;
    };
    const glb = Buffer.concat([header, chunkHeader(chunk.length, 'JSON'), chunk,
        chunkHeader(data.length, 'BIN\0'), data]);
    // A buffer whose decoded name climbs out of the model's folder.
    const climbing = Buffer.from(JSON.stringify(json({ uri: 'sub%2F..%2F..%2Fdata%2Fx.bin',
        byteLength: data.length })));
    return { '/models/square.gltf': gltf, '/models/square data.bin': data,
        '/models/square.glb': glb, '/models/climbing.gltf': climbing,
        '/models/sub/../../data/x.bin': data };
}
const models = squareModel();

const types = {
    '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
};
const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = decodeURIComponent(url.pathname);
    let body = models[name];
    if (!body && /^\/[a-z]+\.(html|js|wasm|data)$/.test(name) &&
        fs.existsSync(path.join(webFolder, name.slice(1)))) {
        body = fs.readFileSync(path.join(webFolder, name.slice(1)));
    }
    if (!body) {
        response.writeHead(404).end();
        return;
    }
    response.writeHead(200, { 'content-type': types[path.extname(name)] ??
        'application/octet-stream', 'cache-control': 'no-store' });
    response.end(body);
});

let failures = 0;
function fail(message) {
    console.log(`FAIL ${message}`);
    ++failures;
}
function check(ok, message) {
    if (!ok) {
        fail(message);
    }
    return ok;
}

// Mean absolute difference per channel of two RGBA frames.
function difference(a, b) {
    let sum = 0;
    for (let i = 0; i < a.length; i += 4) {
        sum += Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]);
    }
    return sum / ((a.length / 4) * 3);
}
// How many pixels are not the background (the first frame's top left corner).
let background = null;
function articlePixels(frame) {
    background ??= [frame[0], frame[1], frame[2]];
    const [r, g, b] = background;
    let count = 0;
    for (let i = 0; i < frame.length; i += 4) {
        count += Math.abs(frame[i] - r) + Math.abs(frame[i + 1] - g) +
            Math.abs(frame[i + 2] - b) > 12 ? 1 : 0;
    }
    return count;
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
        const context = await browser.newContext({ viewport: { width: 1024, height: 768 },
            deviceScaleFactor: 1, hasTouch: true });
        const openIn = async (where, query) => {
            const tab = await where.newPage();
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
            tab.on('console', (message) => {
                if (message.type() === 'error' &&
                    !/GPU stall due to ReadPixels|WebGL: CONTEXT_LOST_WEBGL|404 \(Not Found\)/.test(message.text())) {
                    problems.push(`console: ${message.text().slice(0, 200)}`);
                }
            });
            tab.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
            // ?ui=0: the view alone, so that every gesture lands on the 3D view (the menus'
            // own presses are the shopper test's).
            const alone = query ? `${query}&ui=0` : '?ui=0';
            await tab.goto(`${base}/index.html${alone}`, { waitUntil: 'domcontentloaded' });
            await tab.waitForFunction(() => window.Module && Module.zelvarView &&
                (Module.zelvarView.error || Module.zelvarView.frames >= 3), null,
            { timeout: timeoutMs, polling: 100 });
            return tab;
        };
        const open = (query) => openIn(context, query);
        const view = (tab) => tab.evaluate(() => Module.zelvarView);
        const frame = async (tab) => Uint8ClampedArray.from(await tab.evaluate(async () => {
            await new Promise((resolve) => requestAnimationFrame(() => resolve()));
            const canvas = new OffscreenCanvas(Module.canvas.width, Module.canvas.height);
            const context = canvas.getContext('2d');
            context.drawImage(Module.canvas, 0, 0);
            return Array.from(context.getImageData(0, 0, canvas.width, canvas.height).data);
        }));
        // Waits until the orbit has come to rest (the camera eases), then the frame.
        const settle = async (tab) => {
            let last = '';
            for (let i = 0; i < 100; ++i) {
                await tab.waitForTimeout(150);
                const now = await view(tab);
                const key = JSON.stringify(now.orbit);
                if (key === last) {
                    break;
                }
                last = key;
            }
            return { orbit: (await view(tab)).orbit, pixels: await frame(tab) };
        };

        const tab = await open(`?article=${article}&size=${width}x${height}`);
        const first = await view(tab);
        if (!check(!first.error, `the page cannot show ${article}: ${first.error}`)) {
            return;
        }
        console.log(`Chromium ${browser.version()}; ${first.article} at ${first.width} x ` +
            `${first.height}, orbit ${JSON.stringify(first.orbit)}`);
        const box = await tab.evaluate(() => {
            const rect = Module.canvas.getBoundingClientRect();
            return { x: rect.left, y: rect.top, width: rect.width, height: rect.height };
        });
        const centre = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
        let before = await settle(tab);
        const step = async (what, act, expect) => {
            await act();
            const after = await settle(tab);
            const moved = difference(before.pixels, after.pixels);
            const grew = articlePixels(after.pixels) / Math.max(1, articlePixels(before.pixels));
            const o0 = before.orbit;
            const o1 = after.orbit;
            if (process.env.ZELVAR_WEB_INPUT_KEEP) {
                const url = await tab.evaluate(() => Module.canvas.toDataURL('image/png'));
                fs.writeFileSync(path.join(process.env.ZELVAR_WEB_INPUT_KEEP,
                    `${what.replace(/[^a-z]+/g, '-')}.png`), Buffer.from(url.split(',')[1], 'base64'));
            }
            console.log(`${what}: pixels differ by ${moved.toFixed(2)} per channel, article ` +
                `area x ${grew.toFixed(3)}; azimuth ${o0.azimuth.toFixed(1)} -> ` +
                `${o1.azimuth.toFixed(1)}, elevation ${o0.elevation.toFixed(1)} -> ` +
                `${o1.elevation.toFixed(1)}, distance ${o0.distance.toFixed(3)} -> ` +
                `${o1.distance.toFixed(3)}`);
            check(moved > 0.5, `${what} did not change the view (${moved.toFixed(2)})`);
            expect({ grew, o0, o1 });
            before = after;
        };
        const turned = ({ o0, o1 }) => Math.abs(o1.azimuth - o0.azimuth) > 5 ||
            Math.abs(o1.elevation - o0.elevation) > 5;
        const sameDistance = ({ o0, o1 }) => Math.abs(o1.distance - o0.distance) < 1e-3;

        await step('mouse drag', async () => {
            await tab.mouse.move(centre.x, centre.y);
            await tab.mouse.down();
            await tab.mouse.move(centre.x + 160, centre.y + 20, { steps: 12 });
            await tab.mouse.up();
        }, (seen) => {
            check(turned(seen), 'a mouse drag did not orbit');
            check(sameDistance(seen), 'a mouse drag changed the distance');
        });
        await step('secondary-button drag', async () => {
            await tab.mouse.move(centre.x, centre.y);
            await tab.mouse.down({ button: 'right' });
            await tab.mouse.move(centre.x + 80, centre.y - 40, { steps: 10 });
            await tab.mouse.up({ button: 'right' });
        }, ({ o0, o1 }) => {
            check(Math.abs(o1.azimuth - o0.azimuth) < 0.5 &&
                Math.abs(o1.elevation - o0.elevation) < 0.5, 'a secondary drag orbited');
        });
        // The page's own handling of each wheel event, seen after the view's listener: over
        // the view it is prevented (no scrolling or page zoom), elsewhere it is left alone.
        await tab.evaluate(() => {
            window.zelvarWheels = [];
            window.addEventListener('wheel', (event) => window.zelvarWheels.push(
                [event.target.id, event.defaultPrevented]));
        });
        await step('wheel forward', async () => {
            await tab.mouse.move(centre.x, centre.y);
            for (let i = 0; i < 3; ++i) {
                await tab.mouse.wheel(0, -100);
                await tab.waitForTimeout(50);
            }
        }, ({ grew, o0, o1 }) => {
            check(o1.distance < o0.distance, 'the wheel turned forward did not come closer');
            check(grew > 1.05, `the wheel turned forward did not make the article larger (x ${grew})`);
        });
        await step('wheel back', async () => {
            await tab.mouse.wheel(0, 200);
        }, ({ grew, o0, o1 }) => {
            check(o1.distance > o0.distance && grew < 0.97,
                'the wheel turned back did not make the article smaller');
        });
        await tab.mouse.move(centre.x, box.y + box.height + 40); // over the log below
        await tab.mouse.wheel(0, 100);
        await tab.waitForTimeout(200);
        const wheels = await tab.evaluate(() => window.zelvarWheels);
        check(wheels.length >= 5 && wheels.slice(0, -1).every(([id, kept]) => id === 'view' && kept),
            `the wheel over the view reached the page: ${JSON.stringify(wheels)}`);
        check(JSON.stringify(wheels[wheels.length - 1]) === '["log",false]',
            `the wheel over the log was kept from the page: ${JSON.stringify(wheels)}`);

        // Touches through the DevTools protocol, in CSS pixels of the page.
        const cdp = await context.newCDPSession(tab);
        const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
            type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 1, radiusY: 1 })),
        });
        const gesture = async (from, to, steps = 12) => {
            await touch('touchStart', from);
            for (let i = 1; i <= steps; ++i) {
                const t = i / steps;
                await touch('touchMove', from.map(([x, y], k) =>
                    [x + (to[k][0] - x) * t, y + (to[k][1] - y) * t]));
                await tab.waitForTimeout(30);
            }
            await touch('touchEnd', []);
        };
        const { x, y } = centre;
        await step('one-finger drag', () => gesture([[x, y]], [[x - 150, y + 30]]),
            (seen) => check(turned(seen), 'a one-finger drag did not orbit'));
        await step('pinch out', () => gesture([[x - 40, y], [x + 40, y]],
            [[x - 160, y], [x + 160, y]]), ({ grew, o0, o1 }) => {
            check(o1.distance < o0.distance, 'spreading two fingers did not come closer');
            check(grew > 1.05, `spreading two fingers did not make the article larger (x ${grew})`);
        });
        await step('pinch in', () => gesture([[x - 160, y], [x + 160, y]],
            [[x - 50, y], [x + 50, y]]), ({ grew, o0, o1 }) => {
            check(o1.distance > o0.distance && grew < 0.97,
                'closing two fingers did not make the article smaller');
        });
        await step('two-finger drag', () => gesture([[x - 60, y], [x + 60, y]],
            [[x + 40, y - 60], [x + 160, y - 60]]), ({ o0, o1 }) => {
            check(Math.abs(o1.azimuth - o0.azimuth) < 0.5, 'a two-finger drag orbited');
        });
        // A cancelled touch ends the gesture: the next drag still orbits from where it is.
        await touch('touchStart', [[x, y]]);
        await touch('touchMove', [[x + 30, y]]);
        await touch('touchCancel', []);
        await step('one-finger drag after a cancel', () => gesture([[x, y]], [[x + 150, y]]),
            (seen) => check(turned(seen), 'after a cancelled touch a drag did not orbit'));

        // The context lost and restored: the same view comes back.
        const frames = async () => (await view(tab)).frames;
        await tab.evaluate(() => {
            window.zelvarLose = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
            window.zelvarLose.loseContext();
        });
        await tab.waitForTimeout(500);
        const lostAt = await frames();
        await tab.waitForTimeout(500);
        check(await frames() === lostAt, 'the page kept drawing with a lost context');
        await tab.evaluate(() => window.zelvarLose.restoreContext());
        await tab.waitForFunction((n) => Module.zelvarView.restored === 1 &&
            Module.zelvarView.frames > n + 2, lostAt, { timeout: 60000, polling: 100 })
            .catch(() => fail('the page did not draw again after the context was restored'));
        const back = await settle(tab);
        const restoredDifference = difference(before.pixels, back.pixels);
        console.log(`after the context was restored: ${JSON.stringify(await view(tab))}; the ` +
            `canvas differs from before the loss by ${restoredDifference.toFixed(2)} per channel`);
        check(restoredDifference < 1.5, 'the restored canvas does not show the view it showed');
        check(articlePixels(back.pixels) > 0.02 * width * height,
            'the restored canvas shows no article');
        // Keys as in the desktop window: Right shows the catalogue's next article.
        await tab.keyboard.press('ArrowRight');
        await tab.waitForFunction(() => Module.zelvarView.article === 'ChairKestrup', null,
            { timeout: 60000, polling: 100 })
            .catch(async () => fail(`Right did not show the next article: ` +
                `${JSON.stringify(await view(tab))}`));
        await tab.close();

        // ?model=URL: a .glb and a .gltf whose buffer is a file beside it; another origin is
        // refused, and so is a file that is not there, each with a message on the page.
        for (const model of ['/models/square.glb', '/models/square.gltf']) {
            const page = await open(`?model=${encodeURIComponent(model)}&size=${width}x${height}`);
            const seen = await view(page);
            if (check(!seen.error && seen.model === model, `${model}: ${JSON.stringify(seen)}`)) {
                const pixels = await frame(page);
                let red = 0;
                for (let i = 0; i < pixels.length; i += 4) {
                    red += pixels[i] > pixels[i + 1] + 60 && pixels[i] > pixels[i + 2] + 60 ? 1 : 0;
                }
                console.log(`${model}: ${red} red pixels of ${width * height}`);
                check(red > 0.1 * width * height, `${model} is not drawn (${red} red pixels)`);
            }
            await page.close();
        }
        const refusals = [['http://localhost:9/square.glb', "not on this page's origin"],
            ['/models/absent.glb', '404'], ['/models/climbing.gltf', 'leaves its folder']];
        for (const [model, reason] of refusals) {
            const page = await open(`?model=${encodeURIComponent(model)}`);
            const seen = await view(page);
            const shown = await page.evaluate(() => {
                const box = document.getElementById('message');
                return box.hidden ? '' : box.textContent;
            });
            console.log(`?model=${model}: ${JSON.stringify(seen)}`);
            check(seen.error && seen.error.includes(reason) && shown === seen.error,
                `?model=${model} should be refused with a visible message naming "${reason}": ` +
                `${JSON.stringify(seen)}, shown '${shown}'`);
            await page.close();
        }
        await context.close();

        // The device pixel ratio: the canvas draws twice the CSS pixels, and the same drag on
        // the page turns the view as far as at ratio 1.
        const turns = [];
        for (const ratio of [1, 2]) {
            const small = await browser.newContext({ viewport: { width: 400, height: 300 },
                deviceScaleFactor: ratio });
            const page = await openIn(small, '');
            const shown = await view(page);
            const rect = await page.evaluate(() => {
                const r = Module.canvas.getBoundingClientRect();
                return [r.left + r.width / 2, r.top + r.height / 2, r.width, r.height];
            });
            check(shown.width === Math.round(rect[2] * ratio) &&
                shown.height === Math.round(rect[3] * ratio),
            `at ratio ${ratio} the canvas draws ${shown.width} x ${shown.height} for ` +
                `${rect[2]} x ${rect[3]} CSS pixels`);
            await page.mouse.move(rect[0], rect[1]);
            await page.mouse.down();
            await page.mouse.move(rect[0] + 80, rect[1], { steps: 10 });
            await page.mouse.up();
            let last = null;
            for (let i = 0; i < 60; ++i) {
                await page.waitForTimeout(150);
                const now = (await view(page)).orbit.azimuth;
                if (now === last) {
                    break;
                }
                last = now;
            }
            turns.push(((last - shown.orbit.azimuth + 540) % 360) - 180); // the short way round
            await small.close();
        }
        console.log(`an 80 CSS pixel drag turns the azimuth by ${turns[0].toFixed(2)} at ratio 1, ` +
            `${turns[1].toFixed(2)} at ratio 2`);
        check(Math.abs(turns[0]) > 5 && Math.abs(turns[1] - turns[0]) < 0.1 * Math.abs(turns[0]),
            `the drag turns the view differently at ratio 2: ${turns.join(' against ')}`);
    } finally {
        await browser.close();
        server.close();
        for (const problem of problems) {
            fail(problem); // the refused origin must never be asked for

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
