/**
 * @fileoverview Names that Closure Compiler must keep in the page's JavaScript: what our EM_JS
 * code hands to the host page and the browser tests (Module.zelvarView and its members), and the
 * number format options it passes to the browser.
 * @externs
 */

/** @type {Object} */
var ZelvarPage = {};
ZelvarPage.zelvarView;
ZelvarPage.article;
ZelvarPage.width;
ZelvarPage.height;
ZelvarPage.frames;
ZelvarPage.renderer;
ZelvarPage.error;
ZelvarPage.restored;
ZelvarPage.orbit;
ZelvarPage.azimuth;
ZelvarPage.elevation;
ZelvarPage.distance;
ZelvarPage.zelvarClipboard;
ZelvarPage.zelvarUi;
ZelvarPage.zelvarUiWanted;
// The AR view's state (Module.zelvarAr).
ZelvarPage.zelvarAr;
ZelvarPage.scenario;
ZelvarPage.hints;
ZelvarPage.problem;
ZelvarPage.maximumFractionDigits;
ZelvarPage.minimumFractionDigits;
ZelvarPage.style;
ZelvarPage.currency;

// The host page bridge (engine/platform/HostPage.cpp and web/zelvar-host.js): the page's side
// and the application's side of each call.
ZelvarPage.zelvarHost;
ZelvarPage.zelvarApp;
ZelvarPage.offers;
ZelvarPage.call;
ZelvarPage.request;
ZelvarPage.emit;
ZelvarPage.started;
ZelvarPage.called;
ZelvarPage.answer;
ZelvarPage.send;

// What the view tells the page and its tests besides the above (apps/zelvar/WebView.cpp).
ZelvarPage.model;
ZelvarPage.restored;
ZelvarPage.orbit;
ZelvarPage.azimuth;
ZelvarPage.elevation;
ZelvarPage.distance;

// Members of a glTF file's JSON that the page's model fetch reads (?model=URL).
ZelvarPage.buffers;
ZelvarPage.images;
ZelvarPage.uri;
