#!/usr/bin/env bash
# The in-app log on the web build's page in Debian's headless Chromium: ?log=1 draws it over the
# article (web-log-pixels.mjs). Exits 77 (skipped) when node, Chromium, the npm package
# playwright-core or the web page is missing.
#
#     tests/cli/web-log-test.sh build/web/apps/zelvar [NODE_MODULES]
#
# playwright-core's node_modules folder comes from $ZELVAR_MODEL_VIEWER, else the second argument,
# else ~/.cache/zelvar/model-viewer/node_modules; Chromium from $ZELVAR_CHROMIUM, else
# /usr/bin/chromium.
set -uo pipefail

web=$1
modules_argument=${2:-}
source "$(dirname "$0")/../support/browser-test.sh"
require_browser playwright-core
require_files "$web" index.html zelvar.js zelvar.wasm zelvar.data
node "$here/web-log-pixels.mjs" "$modules" "$chromium" "$web" 480x320
