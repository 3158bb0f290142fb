#!/usr/bin/env bash
# The web page's canvas driven in Debian's headless Chromium: mouse drags, wheel, touch drags and
# pinches change the view as in the desktop window, a lost WebGL context is restored, and
# ?model=URL opens same-origin glTF files (web-input.mjs). Exits 77 (skipped) when node,
# Chromium, the npm package playwright-core or the web page is missing.
#
#     tests/cli/web-input-test.sh build/web/apps/zelvar [NODE_MODULES]
#
# playwright-core's node_modules folder comes from $ZELVAR_MODEL_VIEWER, else the second
# argument, else ~/.cache/zelvar/model-viewer/node_modules; Chromium from $ZELVAR_CHROMIUM, else
# /usr/bin/chromium.
set -uo pipefail

web=$1
modules_argument=${2:-}
source "$(dirname "$0")/../support/browser-test.sh"
require_browser playwright-core
require_files "$web" index.html zelvar.js zelvar.wasm zelvar.data
node "$here/web-input.mjs" "$modules" "$chromium" "$web"
