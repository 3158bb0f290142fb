#!/usr/bin/env bash
# A shopper on the web build's page in Debian's headless Chromium (web-shopper.mjs): consent,
# loading screen, the configurator in the browser's language, the catalogue, the option panels
# with a version and a cover chosen (price and 3D view), the wheel, language switches and a
# reload. Exits 77 (skipped) when node, Chromium, the npm package
# playwright-core or the web page is missing.
#
#     tests/cli/web-shopper-test.sh build/web/apps/zelvar [NODE_MODULES]
set -uo pipefail

web=$1
modules_argument=${2:-}
source "$(dirname "$0")/../support/browser-test.sh"
require_browser playwright-core
require_files "$web" index.html zelvar.js zelvar.wasm zelvar.data
node "$here/web-shopper.mjs" "$modules" "$chromium" "$web"
