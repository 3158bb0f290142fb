// The page's offline side: registers the service worker (zelvar-sw.js), puts the model packages
// into the application's files before it starts, and shows the connection, the storage the
// offline copy takes and its limit (#offline). Load it after the `Module` object and before
// zelvar.js; index.html's appendLog(text) writes to the page's log.
//
//   zelvarOffline.needsNetwork   // package names whose current version is not on this device
//   zelvarOffline.available      // {package name: manifest hash} put into the application
//   await zelvarOffline.status() // the service worker's figures (see statusOf in zelvar-sw.js)
//   zelvarOffline.setLimit(50)   // megabytes of model packages kept; the oldest go first
//
// The packages come from packages/WebGL/ beside the page, by its manifest packages/WebGL/WebGL
// (file name -> content hash); the worker keeps them by those hashes. Without a package the
// article shows the one built into the application (zelvar-packages.json lists those hashes), so
// an article needs the network only when the server's version differs from the built-in one and
// this device has not kept it.
(function () {
  'use strict';
  const folder = 'packages/WebGL/';
  const limitKey = 'zelvar.offlineModelLimitMB';
  const defaultLimitMB = 200;
  const offline = { needsNetwork: [], available: {}, serverHashes: null };
  const connection = document.getElementById('connection');
  const storage = document.getElementById('storage');
  const limitInput = document.getElementById('storage-limit');
  const worker = 'serviceWorker' in navigator && window.isSecureContext ? navigator.serviceWorker : null;
  let statusId = 0;
  const statusWaiters = new Map();

  function say(text) {
    console.log(text);
    if (typeof appendLog === 'function') appendLog(text);
  }
  function megabytes(bytes) {
    return (bytes / (1024 * 1024)).toFixed(bytes < 1024 * 1024 ? 2 : 1) + ' MB';
  }

  function limitMB() {
    const stored = Number(localStorage.getItem(limitKey));
    return Number.isFinite(stored) && stored > 0 ? stored : defaultLimitMB;
  }
  function post(message) {
    if (worker && worker.controller) worker.controller.postMessage(message);
  }

  async function json(address) {
    const answer = await fetch(address, { cache: 'no-cache' });
    if (!answer.ok) throw new Error(address + ': HTTP ' + answer.status);
    return answer.json();
  }
  // The manifest's packages by file name; names that are no plain file name (a path, "..") are
  // left out, so a manifest cannot place files elsewhere in the application's folders.
  function hashesOf(manifest) {
    const platforms = (manifest && manifest.platforms) || {};
    const hashes = {};
    for (const list of Object.values(platforms)) {
      for (const [name, hash] of Object.entries(list || {})) {
        if (/^[A-Za-z0-9_-][A-Za-z0-9._-]*$/.test(name) && typeof hash === 'string') hashes[name] = hash;
      }
    }
    return hashes;
  }

  // Writes a package where the application reads its shipped packages, replacing an older copy.
  function install(name, bytes) {
    const where = '/data/AssetBundles/WebGL';
    Module.FS_createPath('/', 'data/AssetBundles/WebGL', true, true);
    try { Module.FS_unlink(where + '/' + name); } catch (e) { /* not there yet */ }
    Module.FS_createDataFile(where, name, bytes, true, true, true);
  }

  // Fetches the manifest and the packages this page has not put into the application yet (or
  // in an older version); what cannot be had now is left to the built-in copies.
  async function loadPackages() {
    let builtIn = {};
    try {
      builtIn = hashesOf(await json('zelvar-packages.json'));
    } catch (e) { /* an older build's folder: every package counts as new */ }
    let hashes;
    try {
      hashes = hashesOf(await json(folder + 'WebGL'));
    } catch (e) {
      if (!offline.serverHashes) {
        say('[zelvar] No model packages from the server (' + (e.message || e) +
            '); the articles show their built-in models');
      }
      return;
    }
    offline.serverHashes = hashes;
    await Promise.all(Object.entries(hashes).map(async ([name, hash]) => {
      if (offline.available[name] === hash) return;
      try {
        const answer = await fetch(folder + name);
        if (!answer.ok) return;
        install(name, new Uint8Array(await answer.arrayBuffer()));
        offline.available[name] = hash;
      } catch (e) { /* offline and not kept: see needsNetwork */ }
    }));
    offline.needsNetwork = Object.keys(hashes).filter(
      (name) => offline.available[name] !== hashes[name] && builtIn[name] !== hashes[name]).sort();
    if (offline.needsNetwork.length && !navigator.onLine) {
      say('[zelvar] Offline: the current models of ' + offline.needsNetwork.join(', ') +
          ' need the network; the built-in ones are shown');
    }
  }

  offline.status = function () {
    if (!worker || !worker.controller) return Promise.resolve(null);
    const id = ++statusId;
    return new Promise((resolve) => {
      statusWaiters.set(id, resolve);
      worker.controller.postMessage({ zelvar: 'status', id });
    });
  };
  async function showStatus() {
    connection.textContent = navigator.onLine ? 'Online' : 'Offline: showing what this device keeps';
    const status = await offline.status();
    storage.textContent = status
      ? 'Kept for offline use: app ' + megabytes(status.shellBytes) + ', models ' +
        megabytes(status.packageBytes) + ' of ' + megabytes(status.limit)
      : worker ? 'Preparing offline use…' : 'Offline use is not available in this browser';
  }
  offline.setLimit = function (mb) {
    if (!(Number.isFinite(mb) && mb > 0)) return false;
    localStorage.setItem(limitKey, String(mb));
    limitInput.value = String(mb);
    post({ zelvar: 'limit', bytes: Math.round(mb * 1024 * 1024) });
    return true;
  };

  limitInput.value = String(limitMB());
  limitInput.addEventListener('change', () => {
    if (!offline.setLimit(Number(limitInput.value))) limitInput.value = String(limitMB());
  });

  if (worker) {
    worker.addEventListener('message', (event) => {
      const message = event.data || {};
      if (message.zelvar === 'log') {
        say(message.text);
      } else if (message.zelvar === 'status' && statusWaiters.has(message.id)) {
        statusWaiters.get(message.id)(message.status);
        statusWaiters.delete(message.id);
      } else if (message.zelvar === 'changed') {
        showStatus();
      } else if (message.zelvar === 'refreshed') {
        loadPackages().then(showStatus);
      }
    });
    // The first visit: once the worker has taken the page, it keeps what the page fetched.
    let controlled = Boolean(worker.controller);
    worker.addEventListener('controllerchange', () => {
      if (controlled) {
        say('[zelvar] A new version of the app is ready: reload the page to use it');
      }
      controlled = true;
      post({ zelvar: 'limit', bytes: Math.round(limitMB() * 1024 * 1024) });
      post({ zelvar: 'keep', manifest: new URL(folder + 'WebGL', location.href).href });
      showStatus();
    });
    worker.register('zelvar-sw.js').catch((e) => {
      say('[zelvar] Offline use is not available: ' + (e.message || e));
    });
    if (worker.controller) post({ zelvar: 'limit', bytes: Math.round(limitMB() * 1024 * 1024) });
  }

  // Back online: the worker fetches newer versions in the background; then this page takes them.
  window.addEventListener('online', () => {
    showStatus();
    post({ zelvar: 'refresh' });
  });
  window.addEventListener('offline', showStatus);

  offline.ready = new Promise((resolve) => {
    Module.preRun = [].concat(Module.preRun || [], function () {
      Module.addRunDependency('zelvar-packages');
      loadPackages().catch((e) => say('[zelvar] The model packages could not be prepared: ' + e))
        .finally(() => {
          post({ zelvar: 'trim' });
          Module.removeRunDependency('zelvar-packages');
          showStatus();
          resolve();
        });
    });
  });
  window.zelvarOffline = offline;
  showStatus();
})();
