// The page's side of the configurator: what a web shop that embeds Zelvar calls, and what the
// configurator calls on the page. Load it after the `Module` object and before zelvar.js.
//
//   // Functions the configurator may call on this page, by name, with text arguments:
//   zelvar.provide({
//     getOptionSKUs: () => JSON.stringify({ sku: 'ARV-F-160-90', options: { matTop: [{ sku: 'OAK' }] } }),
//     getConfigOptions: async (articleSKU) => (await fetch('/articles/' + articleSKU)).text(),
//     cartAdd: (sku, id, quantity) => myShop.add(sku, id, quantity),
//   });
//   zelvar.setConfiguration({ sku: 'ARV-F-160-90', options: { matTop: [{ sku: 'ASH' }] } });
//   zelvar.getConfiguration();                  // {article, sku, options} or null
//   zelvar.requestConfigOptions('ARV-F-160-90'); // the configurator calls getConfigOptions(sku)
//   zelvar.addEventListener('change', (e) => console.log(e.detail.sku));
//   zelvar.addToCart();                          // the shown article to the cart: cartAdd(sku,
//                                                // id, '0', link, thumbnail) is called, then
//   zelvar.addEventListener('cart', (e) => ...); // {sku, id, link, thumbnail} (a JPEG data URL
//                                                // for an <img src>), or 'cartError' {code, message}
//   zelvar.downloadSheet();                      // the product sheet as "<Article>-<SKU>.pdf"
//   zelvar.addEventListener('ready', () => ...); // the configurator takes messages from now on
//
// Only functions handed to provide() can be called; their arguments are strings and are never
// evaluated. A function's answer is a string (other values are sent as JSON), or a promise of
// one. From another window (the configurator in an iframe) the same operations go by postMessage:
//   frame.contentWindow.postMessage({ zelvar: 'setConfiguration', configuration: {...} }, origin);
//   frame.contentWindow.postMessage({ zelvar: 'getConfiguration', id: 7 }, origin);
//     -> the page answers { zelvar: 'configuration', id: 7, configuration }
//   and the frame posts { zelvar: 'event', type: 'change', detail } to the allowed origins.
// Messages are taken only from the origins listed in the page's
//   <meta name="zelvar-allowed-origins" content="https://shop.example.invalid https://…">
// (none by default); others are dropped with one console line.
(function () {
  'use strict';
  const receiverName = 'PageCom';
  const offered = Object.create(null);
  const events = new EventTarget();
  let ready = false;
  const queued = [];

  const originsMeta = document.querySelector('meta[name="zelvar-allowed-origins"]');
  const allowedOrigins = originsMeta ? originsMeta.content.split(/\s+/).filter(Boolean) : [];
  const refusedOrigins = new Set();

  function asText(value) {
    if (value === undefined || value === null) return null;
    return typeof value === 'string' ? value : JSON.stringify(value);
  }

  function argumentsOf(json) {
    try {
      const list = JSON.parse(json);
      return Array.isArray(list) ? list.map(String) : [];
    } catch (e) {
      return [];
    }
  }

  function offeredFunction(name) {
    return Object.prototype.hasOwnProperty.call(offered, name) && typeof offered[name] === 'function'
      ? offered[name] : null;
  }

  // What the application calls (engine/platform/HostPage).
  const host = {
    offers(name) {
      return !!offeredFunction(name);
    },
    call(name, argsJson) {
      const fn = offeredFunction(name);
      if (!fn) return { called: false };
      try {
        const answer = fn(...argumentsOf(argsJson));
        return { called: true, answer: answer instanceof Promise ? null : asText(answer) };
      } catch (e) {
        console.error('[zelvar] the page function ' + name + ' failed: ' + e);
        return { called: true, answer: null };
      }
    },
    request(name, argsJson, id) {
      const fn = offeredFunction(name);
      if (!fn) return false;
      let answer;
      try {
        answer = fn(...argumentsOf(argsJson));
      } catch (e) {
        console.error('[zelvar] the page function ' + name + ' failed: ' + e);
        answer = null;
      }
      Promise.resolve(answer).then(
        (value) => Module.zelvarApp.answer(id, asText(value)),
        (e) => {
          console.error('[zelvar] the page function ' + name + ' failed: ' + e);
          Module.zelvarApp.answer(id, null);
        });
      return true;
    },
    emit(type, detailJson) {
      let detail = null;
      try { detail = JSON.parse(detailJson); } catch (e) { detail = detailJson; }
      events.dispatchEvent(new CustomEvent(type, { detail }));
      if (window.parent !== window) {
        for (const origin of allowedOrigins) {
          window.parent.postMessage({ zelvar: 'event', type, detail }, origin);
        }
      }
    },
    // Called by the application once it takes messages.
    started() {
      ready = true;
      for (const message of queued.splice(0)) send(...message);
      events.dispatchEvent(new Event('ready'));
    },
  };

  function send(object, method, text) {
    if (!ready || !Module.zelvarApp) {
      queued.push([object, method, text]);
      return undefined;
    }
    return Module.zelvarApp.send(object, method, String(text));
  }

  const zelvar = {
    provide(functions) {
      for (const [name, fn] of Object.entries(functions || {})) {
        if (typeof fn === 'function') offered[name] = fn;
      }
    },
    setConfiguration(configuration) {
      send(receiverName, 'SetConfiguration', asText(configuration) || '');
    },
    getConfiguration() {
      const text = ready ? send(receiverName, 'GetConfiguration', '') : null;
      try { return text ? JSON.parse(text) : null; } catch (e) { return null; }
    },
    // Hands the shown article to the configurator's cart.
    addToCart() {
      send(receiverName, 'AddToCart', '');
    },
    // The shown article's product sheet as a download "<Article>-<SKU>.pdf"; then the event
    // 'sheet' {file, bytes, pictureMilliseconds, pdfMilliseconds} or 'sheetError' {message}.
    downloadSheet() {
      send(receiverName, 'DownloadSheet', '');
    },
    // Asks the configurator to load an article's configuration data through getConfigOptions.
    requestConfigOptions(articleSKU) {
      send(receiverName, 'RequestJSON', String(articleSKU || ''));
    },
    // Sends a text to a named receiver of the application.
    send,
    get ready() { return ready; },
    addEventListener: events.addEventListener.bind(events),
    removeEventListener: events.removeEventListener.bind(events),
  };

  window.addEventListener('message', (event) => {
    const message = event.data;
    if (!message || typeof message !== 'object' || typeof message.zelvar !== 'string') return;
    if (!allowedOrigins.includes(event.origin)) {
      if (!refusedOrigins.has(event.origin)) {
        refusedOrigins.add(event.origin);
        console.warn('[zelvar] messages from ' + event.origin + ' are not allowed and are dropped');
      }
      return;
    }
    if (message.zelvar === 'setConfiguration') {
      zelvar.setConfiguration(message.configuration);
    } else if (message.zelvar === 'getConfiguration') {
      event.source.postMessage(
        { zelvar: 'configuration', id: message.id, configuration: zelvar.getConfiguration() },
        event.origin);
    }
  });

  window.zelvar = zelvar;
  window.Module = window.Module || {};
  Module.zelvarHost = host;
})();
