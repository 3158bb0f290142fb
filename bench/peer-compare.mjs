#!/usr/bin/env node
// Our web page against the peer web viewer, in the same headless Chromium, on the same files, in
// one sweep: for each catalogue article (its package .glb for the peer, ?article= for our page)
// the frame time at 1280x720 (median of the animation-frame gaps), the time from navigation start
// to the first frame on screen, and the bundle each page downloads; the wasm heap per article.
// bench/peer-compare.sh runs this and the native figures; see there.
//
//   node bench/peer-compare.mjs --modules DIR --peer DIR --web DIR --data DIR
//        [--article NAME]... [--runs 3] [--seconds 5] [--width 1280] [--height 720]
//
// --modules: node_modules with playwright-core (and @google/model-viewer for the peer's run);
// --peer: the peer benchmark's folder (bench.mjs, run with the same Chromium and viewport);
// --web: the built page (index.html, zelvar.js, zelvar.wasm, zelvar.data);
// --data: the staged data folder whose AssetBundles/Linux/<Article>.glb the peer opens.
// Prints one JSON object on standard output; progress goes to standard error.
import { createRequire } from 'node:module';
import { spawn } from 'node:child_process';
import { parseArgs } from 'node:util';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const { values: opt } = parseArgs({
  options: {
    modules: { type: 'string' },
    peer: { type: 'string' },
    web: { type: 'string' },
    data: { type: 'string' },
    article: { type: 'string', multiple: true, default: [] },
    runs: { type: 'string', default: '3' },
    seconds: { type: 'string', default: '5' },
    width: { type: 'string', default: '1280' },
    height: { type: 'string', default: '720' },
    chromium: { type: 'string', default: process.env.ZELVAR_CHROMIUM || '/usr/bin/chromium' },
  },
});
for (const key of ['modules', 'peer', 'web', 'data']) {
  if (!opt[key]) {
    console.error(`peer-compare: --${key} is missing (see the head of this file)`);
    process.exit(2);
  }
}
const RUNS = Number(opt.runs);
const SECONDS = Number(opt.seconds);
const WIDTH = Number(opt.width);
const HEIGHT = Number(opt.height);
if (!(RUNS >= 1) || !(SECONDS > 0) || !(WIDTH > 0) || !(HEIGHT > 0)) {
  console.error('peer-compare: --runs, --seconds, --width and --height must be positive numbers');
  process.exit(2);
}
const require = createRequire(path.join(path.resolve(opt.modules), 'package.json'));
const { chromium } = require('playwright-core');
// The peer's own Chromium flags, so both pages run in the same browser set-up.
const CHROMIUM_ARGS = [
  '--enable-unsafe-swiftshader', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run', '--disable-quic',
  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
];
const log = (...a) => console.error('[peer-compare]', ...a);

function median(values) {
  const v = values.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!v.length) return null;
  const mid = v.length >> 1;
  return v.length % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}
const round = (x, digits = 1) => (x == null ? null : Math.round(x * 10 ** digits) / 10 ** digits);
const gzipSize = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;

// ---- our page, served on 127.0.0.1 by this script
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream' };
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname.slice(1);
    const file = path.join(folder, name);
    if (!/^[a-z]+\.(html|js|wasm|data)$/.test(name) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': types[path.extname(file)] });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function ourRun(base, article) {
  const browser = await chromium.launch({ executablePath: opt.chromium, args: CHROMIUM_ARGS,
    headless: true, timeout: 60000 });
  try {
    const context = await browser.newContext({ viewport: { width: WIDTH, height: HEIGHT },
      deviceScaleFactor: 1 });
    const page = await context.newPage();
    const foreign = [];
    page.on('request', (r) => { if (!r.url().startsWith(base)) foreign.push(r.url()); });
    const url = `${base}/index.html?article=${encodeURIComponent(article)}&size=${WIDTH}x${HEIGHT}`;
    await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 60000 });
    await page.waitForFunction(() => (window.zelvarTiming && window.zelvarTiming.firstFrameMs) ||
      (window.Module && Module.zelvarView && Module.zelvarView.error), null,
    { timeout: 180000, polling: 50 });
    const error = await page.evaluate(() => Module.zelvarView && Module.zelvarView.error);
    if (error) throw new Error(`the page cannot show ${article}: ${error}`);
    const start = await page.evaluate(() => window.zelvarTiming.frames.length);
    await page.waitForTimeout(SECONDS * 1000);
    const facts = await page.evaluate((from) => ({
      firstFrameMs: window.zelvarTiming.firstFrameMs,
      stamps: window.zelvarTiming.frames.slice(from),
      // The module's linear memory (the C++ heap, stack and static data).
      wasmHeapBytes: Module.HEAP8 ? Module.HEAP8.length : null,
      jsHeapBytes: performance.memory ? performance.memory.usedJSHeapSize : null,
      view: Module.zelvarView,
    }), start);
    if (foreign.length) throw new Error(`the page asked for other addresses: ${foreign.join(' ')}`);
    await context.close();
    const gaps = facts.stamps.slice(1).map((t, i) => t - facts.stamps[i]);
    // The mean gap, as the peer's benchmark gives it, and the median.
    const st = facts.stamps;
    return { firstFrameMs: facts.firstFrameMs, frameMeanMs: (st[st.length - 1] - st[0]) / gaps.length,
      frameMedianMs: median(gaps),
      frameP95Ms: gaps.sort((a, b) => a - b)[Math.max(0, Math.ceil(0.95 * gaps.length) - 1)],
      frames: gaps.length, wasmHeapBytes: facts.wasmHeapBytes, jsHeapBytes: facts.jsHeapBytes,
      drawn: `${facts.view.width}x${facts.view.height}` };
  } finally {
    await browser.close().catch(() => {});
  }
}

async function ours(article) {
  const server = await serve(path.resolve(opt.web));
  const base = `http://127.0.0.1:${server.address().port}`;
  try {
    const runs = [];
    for (let i = 0; i <= RUNS; ++i) { // the first run warms the file cache and is left out
      const run = await ourRun(base, article);
      log(`ours ${article} ${i ? `run ${i}` : 'warm-up'}: first frame ${run.firstFrameMs.toFixed(0)}` +
        ` ms, frame mean ${run.frameMeanMs.toFixed(1)} ms (${run.frames} frames at ${run.drawn})`);
      if (i) runs.push(run);
    }
    return {
      firstFrameMs: round(median(runs.map((r) => r.firstFrameMs))),
      frameMeanMs: round(median(runs.map((r) => r.frameMeanMs))),
      frameMedianMs: round(median(runs.map((r) => r.frameMedianMs))),
      frameP95Ms: round(median(runs.map((r) => r.frameP95Ms))),
      wasmHeapBytes: median(runs.map((r) => r.wasmHeapBytes)),
      jsHeapBytes: median(runs.map((r) => r.jsHeapBytes)),
      runs,
    };
  } finally {
    server.close();
  }
}

// ---- the peer, through its own benchmark (same Chromium flags, viewport and frame measure)
function peer(glb) {
  return new Promise((resolve, reject) => {
    const child = spawn('node', [path.join(opt.peer, 'bench.mjs'), glb, String(RUNS),
      '--seconds', String(SECONDS), '--warmup', '1', '--width', String(WIDTH),
      '--height', String(HEIGHT)], {
      env: { ...process.env, ANCHOR_BENCH_NPM: path.dirname(path.resolve(opt.modules)),
        ANCHOR_BENCH_CHROMIUM: opt.chromium },
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let out = '';
    child.stdout.on('data', (d) => { out += d; });
    child.on('exit', (code) => {
      if (code !== 0) {
        reject(new Error(`the peer benchmark exited ${code} on ${glb}`));
        return;
      }
      const r = JSON.parse(out);
      resolve({ firstFrameMs: r.firstFrameMs.median, frameMeanMs: r.frameMeanMs.median,
        frameP95Ms: r.frameP95Ms.median, loadMs: r.loadMs.median, bundle: r.bundle,
        triangles: r.glb.triangles, viewer: r.viewer, chromium: r.chromium });
    });
  });
}

// The GPU memory an article's file needs once uploaded, estimated from the file: vertex and index
// buffers as stored, each texture as RGBA8 with its mip chain (4/3 of the base level). WebGL
// offers no way to ask the driver.
function gpuEstimate(glb) {
  const buf = fs.readFileSync(glb);
  const jsonLength = buf.readUInt32LE(12);
  const gltf = JSON.parse(buf.subarray(20, 20 + jsonLength).toString('utf8'));
  const binStart = 20 + jsonLength + 8;
  let geometry = 0;
  for (const view of gltf.bufferViews || []) {
    if (view.target === 34962 || view.target === 34963) geometry += view.byteLength;
  }
  const used = new Set();
  for (const mesh of gltf.meshes || []) {
    for (const primitive of mesh.primitives) {
      for (const a of [...Object.values(primitive.attributes), primitive.indices]) {
        if (a !== undefined) used.add(gltf.accessors[a].bufferView);
      }
    }
  }
  if (!geometry) {
    for (const v of used) geometry += gltf.bufferViews[v]?.byteLength ?? 0;
  }
  let textures = 0;
  for (const image of gltf.images || []) {
    const view = gltf.bufferViews?.[image.bufferView];
    if (!view) continue;
    const bytes = buf.subarray(binStart + (view.byteOffset || 0),
      binStart + (view.byteOffset || 0) + view.byteLength);
    const size = imageSize(bytes);
    if (size) textures += Math.round(size.width * size.height * 4 * 4 / 3);
  }
  return { geometryBytes: geometry, textureBytes: textures };
}
function imageSize(bytes) {
  if (bytes.readUInt32BE(0) === 0x89504e47) {
    return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
  }
  for (let at = 2; bytes[0] === 0xff && bytes[1] === 0xd8 && at + 9 < bytes.length;) {
    const marker = bytes[at + 1];
    if (marker >= 0xc0 && marker <= 0xc3) {
      return { width: bytes.readUInt16BE(at + 7), height: bytes.readUInt16BE(at + 5) };
    }
    at += 2 + bytes.readUInt16BE(at + 2);
  }
  return null;
}

async function main() {
  const web = path.resolve(opt.web);
  // Compressed with node's zlib at level 9, as the peer's benchmark measures its bundle.
  const bundle = { wasmGzip: gzipSize(path.join(web, 'zelvar.wasm')),
    jsGzip: gzipSize(path.join(web, 'zelvar.js')) };
  bundle.gzipBytes = bundle.wasmGzip + bundle.jsGzip;
  const articles = opt.article.length ? opt.article : ['TableArvelund'];
  const results = [];
  let peerBundle = null;
  for (const article of articles) {
    const glb = path.join(path.resolve(opt.data), "AssetBundles", "Linux", `${article.toLowerCase()}.glb`);
    if (!fs.existsSync(glb)) throw new Error(`no package ${glb} for the peer to open`);
    const o = await ours(article);
    const p = await peer(glb);
    peerBundle = p.bundle;
    results.push({ article, glb, triangles: p.triangles, ours: o, peer: p,
      gpuEstimate: gpuEstimate(glb),
      ratio: { frame: round(o.frameMeanMs / p.frameMeanMs, 2),
        firstFrame: round(o.firstFrameMs / p.firstFrameMs, 2) } });
  }
  console.log(JSON.stringify({
    tool: 'bench/peer-compare.mjs', cpus: os.cpus().length, viewport: `${WIDTH}x${HEIGHT}`,
    runs: RUNS, seconds: SECONDS, peer: results[0]?.peer.viewer, chromium: results[0]?.peer.chromium,
    bundle: { ours: bundle, peer: peerBundle,
      ratio: peerBundle ? round(bundle.gzipBytes / peerBundle.gzipBytes, 2) : null },
    articles: results,
  }, null, 1));
}

main().catch((e) => {
  log('FAILED:', e && e.stack || e);
  process.exit(1);
});
