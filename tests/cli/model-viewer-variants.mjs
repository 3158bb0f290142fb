// The built packages in the web's most used glTF viewer, <model-viewer> (npm), in headless
// Chromium driven by playwright-core: each package loads, its availableVariants are the material
// variants the package lists, every variant that maps some primitive to another material than the
// one drawn changes the pixels, the default option of a group changes none, and brings the
// default look back after another option of its group. Prints one line per variant with the number of
// changed pixels.
//
//     node model-viewer-variants.mjs NODE_MODULES CHROMIUM a.glb b.glb ...
//
// The page and the packages come from an HTTP server of this script on 127.0.0.1; Chromium
// resolves no host name, and any request to another address fails the test.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const [modules, chromiumPath, ...packages] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');
const viewerDir = path.dirname(require.resolve('@google/model-viewer/package.json'));
const viewerVersion = JSON.parse(fs.readFileSync(path.join(viewerDir, 'package.json'))).version;
const bundle = fs.readFileSync(path.join(viewerDir, 'dist', 'model-viewer.min.js'));

const width = 400;
const height = 300;
// A pixel counts as changed when a channel moves by more than this (of 255).
const tolerance = 8;
const timeoutMs = 120000;

// The glTF JSON of a .glb.
function gltfOf(file) {
    const bytes = fs.readFileSync(file);
    if (bytes.readUInt32LE(0) !== 0x46546c67) {
        throw new Error(`${file}: not a glTF binary`);
    }
    return JSON.parse(bytes.subarray(20, 20 + bytes.readUInt32LE(12)).toString('utf8'));
}

// Per variant: its name, its group ("matTop" of "matTop/WAL"), and whether it draws some
// primitive of the default scene with another material than the scene's own.
function variantsOf(gltf) {
    const names = (gltf.extensions?.KHR_materials_variants?.variants ?? []).map((v) => v.name);
    const changes = names.map(() => false);
    const mapped = names.map(() => false);
    for (const mesh of gltf.meshes ?? []) {
        for (const primitive of mesh.primitives) {
            for (const mapping of primitive.extensions?.KHR_materials_variants?.mappings ?? []) {
                for (const v of mapping.variants) {
                    mapped[v] = true;
                    changes[v] = changes[v] || mapping.material !== primitive.material;
                }
            }
        }
    }
    return names.map((name, i) => ({
        name, group: name.split('/')[0], changes: changes[i], mapped: mapped[i],
    }));
}

const page = `<!doctype html>
<html><head><meta charset="utf-8"><link rel="icon" href="data:,">
<script>
  // Decoders model-viewer would fetch from elsewhere; the packages need none.
  self.ModelViewerElement = { dracoDecoderLocation: '/none/', ktx2TranscoderLocation: '/none/',
    lottieLoaderLocation: '/none.js' };
</script>
<style>html,body{margin:0;background:#fff}model-viewer{width:${width}px;height:${height}px}</style>
</head><body>
<model-viewer id="viewer" interaction-prompt="none" alt="package"></model-viewer>
<script type="module" src="/model-viewer.min.js"></script>
<script>
  const viewer = document.getElementById('viewer');
  const frames = (n) => new Promise((resolve) => {
    const step = () => (n-- > 0 ? requestAnimationFrame(step) : resolve());
    step();
  });
  // Loads a package; resolves with its variants once it is on screen.
  window.load = (src) => new Promise((resolve, reject) => {
    viewer.addEventListener('error', (e) => reject(new Error('model-viewer: ' +
      JSON.stringify(e.detail && e.detail.type))), { once: true });
    viewer.addEventListener('load', async () => {
      await frames(3);
      resolve(viewer.availableVariants);
    }, { once: true });
    viewer.src = src;
  });
  async function grab() {
    await frames(3);
    const image = await createImageBitmap(await viewer.toBlob({ mimeType: 'image/png' }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return context.getImageData(0, 0, image.width, image.height).data;
  }
  const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
  // The RGBA pixels of the current view once it has settled: a variant's textures reach the GPU
  // some frames after 'variant-applied', so two reads in a row must agree.
  async function pixels() {
    let last = await grab();
    for (let tries = 0; tries < 20; ++tries) {
      const now = await grab();
      if (same(now, last)) {
        return now;
      }
      last = now;
    }
    return last;
  }
  let reference = null;
  // Selects a variant (null: the file's own materials) and counts the pixels that differ from
  // the reference view (taken with reference = true).
  window.select = (name, takeReference, tolerance) => new Promise((resolve, reject) => {
    const measure = async () => {
      const now = await pixels();
      if (takeReference) {
        reference = now;
      }
      let changed = 0, exact = 0;
      for (let i = 0; i < now.length; i += 4) {
        let most = 0;
        for (let c = 0; c < 4; ++c) {
          most = Math.max(most, Math.abs(now[i + c] - reference[i + c]));
        }
        changed += most > tolerance ? 1 : 0;
        exact += most > 0 ? 1 : 0;
      }
      resolve({ changed, exact, total: now.length / 4 });
    };
    if (viewer.variantName === name) {
      measure().catch(reject);
      return;
    }
    viewer.addEventListener('variant-applied', () => measure().catch(reject), { once: true });
    viewer.variantName = name;
  });
</script>
</body></html>`;

const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const send = (type, body) => {
        response.writeHead(200, { 'content-type': type, 'cache-control': 'no-store' });
        response.end(body);
    };
    if (url.pathname === '/') {
        send('text/html', page);
    } else if (url.pathname === '/model-viewer.min.js') {
        send('text/javascript', bundle);
    } else if (url.pathname.startsWith('/package/')) {
        const index = Number(url.pathname.slice('/package/'.length));
        if (Number.isInteger(index) && index >= 0 && index < packages.length) {
            send('model/gltf-binary', fs.readFileSync(packages[index]));
            return;
        }
        response.writeHead(404).end();
    } else {
        response.writeHead(404).end();
    }
});

let failures = 0;
function fail(message) {
    console.log(`FAIL ${message}`);
    ++failures;
}

async function checkPackage(browser, base, index) {
    const file = packages[index];
    const name = path.basename(file);
    const expected = variantsOf(gltfOf(file));
    const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1 });
    const problems = [];
    try {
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
            // Chromium's note on reading pixels back is no fault of the package.
            if (message.type() === 'error' && !/GPU stall due to ReadPixels/.test(message.text())) {
                problems.push(`console: ${message.text().slice(0, 200)}`);
            }
        });
        tab.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
        await tab.goto(`${base}/`, { waitUntil: 'domcontentloaded' });
        await tab.waitForFunction(() => customElements.get('model-viewer') !== undefined);
        const listed = await tab.evaluate((src) => window.load(src), `/package/${index}`);

        const names = expected.map((v) => v.name);
        if (JSON.stringify(listed) !== JSON.stringify(names)) {
            fail(`${name}: availableVariants ${JSON.stringify(listed)}, the package lists ` +
                JSON.stringify(names));
        }
        const unmapped = expected.filter((v) => !v.mapped).map((v) => v.name);
        if (unmapped.length) {
            fail(`${name}: variants that map no primitive: ${unmapped.join(', ')}`);
        }
        const select = (variant, reference = false) =>
            tab.evaluate(([v, r, t]) => window.select(v, r, t), [variant, reference, tolerance]);
        const base0 = await select(null, true);
        const again = await select(null);
        console.log(`${name}: ${listed.length} variants in model-viewer; the default view ` +
            `${base0.total} pixels, ${again.exact} differ on a second look`);
        for (const variant of expected) {
            const result = await select(variant.name);
            console.log(`  ${variant.name}: ${result.changed} pixels changed (${result.exact} by ` +
                `any amount)${variant.changes ? '' : ', the default option'}`);
            if (variant.changes && result.changed === 0) {
                fail(`${name}: selecting ${variant.name} changed no pixel`);
            }
            if (!variant.changes && result.changed !== 0) {
                fail(`${name}: the default option ${variant.name} changed ${result.changed} pixels`);
            }
            await select(null);
        }
        // Each group's default option after another option of the group: the default view.
        for (const fallback of expected.filter((v) => !v.changes)) {
            const other = expected.find((v) => v.group === fallback.group && v.changes);
            if (!other) {
                continue;
            }
            await select(other.name);
            const back = await select(fallback.name);
            console.log(`  ${other.name} then ${fallback.name}: ${back.changed} pixels differ ` +
                `from the default view (${back.exact} by any amount)`);
            if (back.changed !== 0) {
                fail(`${name}: ${fallback.name} after ${other.name} is not the default view ` +
                    `(${back.changed} pixels differ)`);
            }
            await select(null);
        }
    } finally {
        await context.close();
    }
    for (const problem of problems) {
        fail(`${name}: ${problem}`);
    }
}

async function main() {
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const base = `http://127.0.0.1:${server.address().port}`;
    const browser = await chromium.launch({
        executablePath: chromiumPath,
        headless: true,
        timeout: 60000,
        args: ['--enable-unsafe-swiftshader', '--disable-background-networking',
            '--disable-component-update', '--no-first-run',
            '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
    });
    try {
        console.log(`model-viewer ${viewerVersion}, Chromium ${browser.version()}`);
        for (let i = 0; i < packages.length; ++i) {
            let timer;
            await Promise.race([
                checkPackage(browser, base, i),
                new Promise((_, reject) => {
                    timer = setTimeout(() => reject(new Error(`${packages[i]}: no result after ` +
                        `${timeoutMs / 1000} s`)), timeoutMs);
                }),
            ]).finally(() => clearTimeout(timer));
        }
    } finally {
        await browser.close();
        server.close();
    }
}

main().then(() => {
    console.log(failures ? `${failures} failure(s)` : 'all packages show their variants');
    process.exit(failures ? 1 : 0);
}, (error) => {
    console.log(`FAIL ${error && error.stack || error}`);
    server.close();
    process.exit(1);
});
