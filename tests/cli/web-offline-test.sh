#!/usr/bin/env bash
# The web app offline in Debian's headless Chromium (web-offline.mjs): an article opened online,
# then opened and configured after an offline reload, a newer package taken in back online, the
# storage limit evicting the oldest packages, and the catalogue saying what needs the network.
# Exits 77 (skipped) when node, Chromium, the npm package playwright-core or the web page is
# missing.
#
#     tests/cli/web-offline-test.sh build/web/apps/zelvar [NODE_MODULES]
set -uo pipefail

web=$1
modules_argument=${2:-}
source "$(dirname "$0")/../support/browser-test.sh"
require_browser playwright-core
require_files "$web" index.html zelvar.js zelvar.wasm zelvar.data zelvar-sw.js zelvar-offline.js \
    packages/WebGL/WebGL
node "$here/web-offline.mjs" "$modules" "$chromium" "$web"
