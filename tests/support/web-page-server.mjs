// The web build's page served from its build folder on 127.0.0.1, as the browser tests open it:
// index.html, zelvar-host.js, zelvar.js, zelvar.wasm and zelvar.data, nothing else, never cached.
//
//     const server = pageServer(webFolder);
//     await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
//     const base = `http://127.0.0.1:${server.address().port}`;
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream' };

export function pageServer(webFolder) {
    return http.createServer((request, response) => {
        const url = new URL(request.url, 'http://127.0.0.1');
        const file = /^\/[a-z][a-z-]*\.(html|js|wasm|data)$/.test(url.pathname)
            ? path.join(webFolder, url.pathname.slice(1)) : null;
        if (!file || !fs.existsSync(file)) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream',
            'cache-control': 'no-store' });
        response.end(fs.readFileSync(file));
    });
}
