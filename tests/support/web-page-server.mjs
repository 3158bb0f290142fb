// The web build's page served from its build folder on 127.0.0.1, as the browser tests open it:
// the page's files (index.html, zelvar.js, zelvar.wasm, zelvar.data, its other scripts, the web
// app's manifest and icons), the model packages below packages/ and article documents below
// config/ and custom/ where the folder has them, nothing else, never cached.
//
//     const server = pageServer(webFolder);
//     await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
//     const base = `http://127.0.0.1:${server.address().port}`;
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.json': 'application/json',
    '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
    '.glb': 'model/gltf-binary' };

// options.replaced: a Map of path -> Buffer answered instead of the folder's file (a test's newer
// version of a package), read at each request.
export function pageServer(webFolder, options = {}) {
    const replaced = options.replaced ?? new Map();
    return http.createServer((request, response) => {
        const url = new URL(request.url, 'http://127.0.0.1');
        const name = url.pathname;
        const served = /^\/[a-z0-9-]+\.(html|js|wasm|data|json|webmanifest|svg|png)$/.test(name) ||
            /^\/packages\/[A-Za-z]+\/[A-Za-z0-9-]+(\.glb)?$/.test(name) ||
            /^\/(config|custom)\/[A-Za-z0-9_]+\.json$/.test(name);
        const file = served ? path.join(webFolder, name.slice(1)) : null;
        let body = served ? replaced.get(name) : undefined;
        if (!body && file && fs.existsSync(file) && fs.statSync(file).isFile()) {
            body = fs.readFileSync(file);
        }
        if (!body) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { 'content-type': types[path.extname(name)] ?? 'application/octet-stream',
            'cache-control': 'no-store' });
        response.end(body);
    });
}
