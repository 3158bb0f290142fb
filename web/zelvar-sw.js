// The page's service worker: keeps the configurator working without the network once it has been
// opened. Served from the page's folder (its scope is that folder); index.html registers it.
//
//   The application files (the page, its scripts, zelvar.wasm and zelvar.data with the shipped
//   language files and font, the web app manifest and icon) are fetched once per build into a
//   cache named after the build, and the caches of older builds are removed.
//   Article documents (config/, custom/) come from the network while it answers and from the
//   cache without it. Model packages (packages/<platform>/<name>) are kept by the content hash
//   the package manifest (packages/<platform>/<platform>) gives them: a package is served from
//   the cache while its hash is the manifest's, and a new hash replaces the cached copy.
//   Back online (the page posts 'refresh'), the documents and the packages that changed are
//   fetched again in the background.
//   The packages are bounded by a limit the page sets ('limit', bytes): past it the oldest ones
//   are removed first, with one log line to the page.
//
// Messages from the page: {zelvar: 'limit', bytes}; {zelvar: 'keep', manifest} (the first visit:
// keep the manifest's packages, which the page fetched before this worker took it);
// {zelvar: 'trim'} (the page has fetched what it needs: keep to the limit); {zelvar: 'refresh'}
// (back online); {zelvar: 'status', id}.
// Messages to the page: {zelvar: 'log', text}, {zelvar: 'status', id, status} (see statusOf),
// {zelvar: 'changed'} (what is kept changed), {zelvar: 'refreshed'} (a refresh is done).
'use strict';

// Replaced by the build with a hash of the application files (apps/zelvar/CMakeLists.txt).
const build = '@ZELVAR_BUILD_ID@';
const shellCache = 'zelvar-app-' + build;
const articleCache = 'zelvar-articles'; // kept across builds: the articles are the server's
const metaKey = new URL('zelvar-offline-state.json', self.registration.scope).href;
const defaultLimit = 200 * 1024 * 1024;

const shellFiles = ['index.html', 'zelvar-host.js', 'zelvar.js', 'zelvar.wasm', 'zelvar.data',
    'zelvar.webmanifest', 'zelvar-icon.svg', 'zelvar-icon-192.png', 'zelvar-icon-512.png',
    'zelvar-packages.json', 'zelvar-offline.js'];
const scope = new URL(self.registration.scope);

// What is known of the cached articles, kept in the article cache itself:
// { limit, manifests: {url: {name: hash}}, packages: {url: {hash, size, stored}} }.
let stateLoaded = null;
function state() {
    if (!stateLoaded) {
        stateLoaded = caches.open(articleCache)
            .then((cache) => cache.match(metaKey))
            .then((answer) => (answer ? answer.json() : {}))
            .catch(() => ({}))
            .then((value) => Object.assign({ limit: defaultLimit, manifests: {}, packages: {} }, value));
    }
    return stateLoaded;
}
async function saveState() {
    const value = await state();
    const cache = await caches.open(articleCache);
    await cache.put(metaKey, new Response(JSON.stringify(value),
        { headers: { 'content-type': 'application/json' } }));
}

async function tellPages(message) {
    for (const client of await self.clients.matchAll({ includeUncontrolled: true })) {
        client.postMessage(message);
    }
}
function log(text) {
    console.log(text);
    return tellPages({ zelvar: 'log', text });
}

// What a request below the page's folder is: 'shell', 'document', 'manifest', 'package' or null.
function kindOf(url) {
    if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
    const rest = url.pathname.slice(scope.pathname.length);
    if (rest === '' || shellFiles.includes(rest)) return 'shell';
    if (/^(config|custom)\/[^/]+\.json$/.test(rest)) return 'document';
    const parts = /^packages\/([^/]+)\/([^/]+)$/.exec(rest);
    if (parts) return parts[1] === parts[2] ? 'manifest' : 'package';
    return null;
}
// The key an answer is cached under: the address without its query (anti-cache parameters).
function keyOf(url) {
    return url.origin + url.pathname;
}
function manifestKeyOf(packageKey) {
    const folder = packageKey.slice(0, packageKey.lastIndexOf('/'));
    return folder + '/' + folder.slice(folder.lastIndexOf('/') + 1);
}

self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(shellCache);
        // Fresh from the server, not from the browser's HTTP cache: this build's files.
        await cache.addAll(shellFiles.map((file) => new Request(file, { cache: 'reload' })));
        await self.skipWaiting();
    })());
});

self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith('zelvar-app-') && name !== shellCache) await caches.delete(name);
        }
        await self.clients.claim();
    })());
});

async function shellAnswer(request) {
    const url = new URL(request.url);
    const cache = await caches.open(shellCache);
    const key = url.pathname === scope.pathname ? new URL('index.html', scope).href : keyOf(url);
    const cached = await cache.match(key);
    if (cached) return cached;
    return fetch(request);
}

// Network first, the cached copy without the network.
async function documentAnswer(request) {
    const key = keyOf(new URL(request.url));
    const cache = await caches.open(articleCache);
    try {
        const answer = await fetch(request);
        if (answer.ok) await cache.put(key, answer.clone());
        return answer;
    } catch (error) {
        const cached = await cache.match(key);
        if (cached) return cached;
        throw error;
    }
}

// The manifest's hashes by package name, or null when it is no manifest.
function hashesOf(text) {
    try {
        const platforms = JSON.parse(text).platforms;
        const hashes = {};
        for (const list of Object.values(platforms || {})) {
            for (const [name, hash] of Object.entries(list || {})) {
                // Plain file names only: a package is kept beside its manifest.
                if (/^[A-Za-z0-9_-][A-Za-z0-9._-]*$/.test(name) && typeof hash === 'string') {
                    hashes[name] = hash;
                }
            }
        }
        return hashes;
    } catch (error) {
        return null;
    }
}

async function manifestAnswer(request) {
    const key = keyOf(new URL(request.url));
    const cache = await caches.open(articleCache);
    let answer;
    try {
        answer = await fetch(request);
    } catch (error) {
        const cached = await cache.match(key);
        if (cached) return cached;
        throw error;
    }
    if (answer.ok) {
        const hashes = hashesOf(await answer.clone().text());
        if (hashes) {
            await cache.put(key, answer.clone());
            (await state()).manifests[key] = hashes;
            await saveState();
        }
    }
    return answer;
}

// The hash the manifest gives a package now, or undefined when no manifest names it.
async function currentHash(packageKey) {
    const hashes = (await state()).manifests[manifestKeyOf(packageKey)];
    return hashes ? hashes[packageKey.slice(packageKey.lastIndexOf('/') + 1)] : undefined;
}

// Stores a package fetched at the given hash, replacing any other version. The limit is kept
// once the page has what it needs ('trim'), so that one start evicts at most once.
async function storePackage(key, hash, answer) {
    const body = await answer.arrayBuffer();
    const cache = await caches.open(articleCache);
    const known = await state();
    try {
        await cache.put(key, new Response(body, { headers: answer.headers }));
    } catch (error) {
        if (error.name !== 'QuotaExceededError') throw error;
        // The browser's own quota is full: room by the oldest packages, then once more.
        await enforceLimit(key, Math.max(0, totalPackageBytes(known) - body.byteLength),
            'The browser\'s storage for this page is full');
        await cache.put(key, new Response(body, { headers: answer.headers }));
    }
    known.packages[key] = { hash: hash || '', size: body.byteLength, stored: Date.now() };
    await saveState();
}

function packageName(key) {
    return key.slice(key.lastIndexOf('/') + 1);
}
function megabytes(bytes) {
    return (bytes / (1024 * 1024)).toFixed(bytes < 1024 * 1024 ? 2 : 1) + ' MB';
}

function totalPackageBytes(known) {
    return Object.values(known.packages).reduce((sum, entry) => sum + entry.size, 0);
}

// Removes the oldest packages until the rest fit the limit (the page's setting unless given); the
// one just stored stays. Says what it removed in one line. One at a time: a trim that comes while
// another runs (a new limit during a refresh) starts from what the first one left.
let trimming = Promise.resolve();
function enforceLimit(keep, limit, why) {
    const run = trimming.then(() => trim(keep, limit, why));
    trimming = run.catch(() => {});
    return run;
}
async function trim(keep, limit, why) {
    const known = await state();
    limit = limit === undefined ? known.limit : limit;
    why = why || 'The offline storage limit of ' + megabytes(limit) + ' is reached';
    const entries = Object.entries(known.packages);
    let total = totalPackageBytes(known);
    if (total <= limit) return;
    const cache = await caches.open(articleCache);
    const removed = [];
    let freed = 0;
    for (const [key, entry] of entries.sort((a, b) => a[1].stored - b[1].stored)) {
        if (total <= limit) break;
        if (key === keep) continue;
        await cache.delete(key);
        delete known.packages[key];
        total -= entry.size;
        freed += entry.size;
        removed.push(packageName(key));
    }
    if (removed.length) {
        await saveState();
        await log('[zelvar] ' + why + ': removed the oldest package' + (removed.length > 1 ? 's ' : ' ') +
            removed.join(', ') + ' (' + megabytes(freed) + ')');
        await tellPages({ zelvar: 'changed' });
    }
}

async function packageAnswer(request) {
    const key = keyOf(new URL(request.url));
    const hash = await currentHash(key);
    const known = await state();
    const cache = await caches.open(articleCache);
    const entry = known.packages[key];
    if (entry && hash !== undefined && entry.hash === hash) {
        const cached = await cache.match(key);
        if (cached) return cached;
    }
    let answer;
    try {
        answer = await fetch(request);
    } catch (error) {
        // Without the network an older version is better than none; the next manifest online
        // replaces it.
        const cached = entry ? await cache.match(key) : undefined;
        if (cached) return cached;
        throw error;
    }
    if (answer.ok) await storePackage(key, hash, answer.clone());
    return answer;
}

self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') return;
    const kind = kindOf(new URL(event.request.url));
    if (kind === 'shell') event.respondWith(shellAnswer(event.request));
    else if (kind === 'document') event.respondWith(documentAnswer(event.request));
    else if (kind === 'manifest') event.respondWith(manifestAnswer(event.request));
    else if (kind === 'package') event.respondWith(packageAnswer(event.request));
});

// The first visit: the manifest and its packages, kept as if the page had fetched them through
// this worker.
async function keep(manifestKey) {
    const url = new URL(manifestKey);
    if (kindOf(url) !== 'manifest') return;
    const cache = await caches.open(articleCache);
    const known = await state();
    try {
        const answer = await fetch(manifestKey);
        const hashes = answer.ok ? hashesOf(await answer.clone().text()) : null;
        if (!hashes) return;
        await cache.put(manifestKey, answer);
        known.manifests[manifestKey] = hashes;
        await saveState();
        const folder = manifestKey.slice(0, manifestKey.lastIndexOf('/') + 1);
        for (const [name, hash] of Object.entries(hashes)) {
            const key = folder + name;
            if (known.packages[key] && known.packages[key].hash === hash) continue;
            const pack = await fetch(key);
            if (pack.ok) await storePackage(key, hash, pack);
        }
    } catch (error) {
        return; // offline: the next start fetches them through this worker
    }
    await enforceLimit(null);
    await tellPages({ zelvar: 'changed' });
}

// Back online: the cached documents, the manifests and the packages whose hash changed, anew.
let refreshing = null;
async function refresh() {
    const cache = await caches.open(articleCache);
    const known = await state();
    let documents = 0;
    for (const request of await cache.keys()) {
        const kind = kindOf(new URL(request.url));
        if (kind !== 'document') continue;
        try {
            const answer = await fetch(request.url, { cache: 'no-store' });
            if (answer.ok) {
                await cache.put(request.url, answer);
                ++documents;
            }
        } catch (error) {
            return; // offline again: the next 'online' tries once more
        }
    }
    const updated = [];
    for (const manifestKey of Object.keys(known.manifests)) {
        let hashes;
        try {
            const answer = await fetch(manifestKey, { cache: 'no-store' });
            if (!answer.ok) continue;
            const text = await answer.clone().text();
            hashes = hashesOf(text);
            if (!hashes) continue;
            await cache.put(manifestKey, answer);
            known.manifests[manifestKey] = hashes;
        } catch (error) {
            return;
        }
        for (const [key, entry] of Object.entries(known.packages)) {
            if (manifestKeyOf(key) !== manifestKey) continue;
            const hash = hashes[packageName(key)];
            if (hash === undefined || hash === entry.hash) continue;
            try {
                const answer = await fetch(key, { cache: 'no-store' });
                if (answer.ok) {
                    await storePackage(key, hash, answer);
                    updated.push(packageName(key));
                }
            } catch (error) {
                return;
            }
        }
    }
    await saveState();
    if (updated.length) {
        await log('[zelvar] Newer versions fetched for offline use: ' + updated.join(', '));
    }
    await enforceLimit(null);
    await tellPages({ zelvar: 'refreshed' });
}

// The page's view of the offline copy: the build, bytes used and the limit, and the cached
// packages with their hashes, sizes, when they were stored and whether that is the manifest's
// current version.
async function statusOf() {
    const known = await state();
    let shellBytes = 0;
    const shell = await caches.open(shellCache);
    for (const request of await shell.keys()) {
        const answer = await shell.match(request);
        shellBytes += (await answer.clone().arrayBuffer()).byteLength;
    }
    const packages = {};
    let packageBytes = 0;
    for (const [key, entry] of Object.entries(known.packages)) {
        packages[packageName(key)] = { hash: entry.hash, size: entry.size, stored: entry.stored,
            current: entry.hash === (await currentHash(key)) };
        packageBytes += entry.size;
    }
    const cache = await caches.open(articleCache);
    const documents = (await cache.keys()).filter((r) => kindOf(new URL(r.url)) === 'document')
        .map((r) => r.url.slice(r.url.lastIndexOf('/') + 1));
    return { build, shellBytes, packageBytes, limit: known.limit, packages, documents };
}

self.addEventListener('message', (event) => {
    const message = event.data;
    if (!message || typeof message !== 'object') return;
    if (message.zelvar === 'limit' && Number.isFinite(message.bytes) && message.bytes > 0) {
        event.waitUntil((async () => {
            (await state()).limit = message.bytes;
            await saveState();
            await enforceLimit(null);
            await tellPages({ zelvar: 'changed' });
        })());
    } else if (message.zelvar === 'keep' && typeof message.manifest === 'string') {
        event.waitUntil(keep(message.manifest));
    } else if (message.zelvar === 'trim') {
        event.waitUntil(enforceLimit(null));
    } else if (message.zelvar === 'refresh') {
        if (!refreshing) refreshing = refresh().finally(() => { refreshing = null; });
        event.waitUntil(refreshing);
    } else if (message.zelvar === 'status' && event.source) {
        event.waitUntil(statusOf().then((status) =>
            event.source.postMessage({ zelvar: 'status', id: message.id, status })));
    }
});
