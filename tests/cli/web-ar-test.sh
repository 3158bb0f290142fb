#!/usr/bin/env bash
# The web page's AR view in Debian's headless Chromium: ?ar=SCENARIO shows the tracking hints over
# the simulated camera, a refused camera gives a message and the 3D view (web-ar.mjs). Exits 77
# (skipped) when node, Chromium, the npm package playwright-core or the web page is missing.
#
#     tests/cli/web-ar-test.sh build/web/apps/zelvar [NODE_MODULES] [PICTURE.png]
set -uo pipefail

web=$1
modules_argument=${2:-}
picture=${3:-}
source "$(dirname "$0")/../support/browser-test.sh"
require_browser playwright-core
require_files "$web" index.html zelvar.js zelvar.wasm zelvar.data
node "$here/web-ar.mjs" "$modules" "$chromium" "$web" $picture
