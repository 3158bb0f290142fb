#!/usr/bin/env bash
# The photo and share buttons on the web build's page in Debian's headless Chromium
# (web-share.mjs): the photo as a download and through a share sheet, the link copied. Exits 77
# (skipped) when node, Chromium, the npm package playwright-core or the web page is missing.
#
#     tests/cli/web-share-test.sh build/web/apps/zelvar [NODE_MODULES]
set -uo pipefail

web=$1
modules_argument=${2:-}
source "$(dirname "$0")/../support/browser-test.sh"
require_browser playwright-core
require_files "$web" index.html zelvar.js zelvar.wasm zelvar.data
node "$here/web-share.mjs" "$modules" "$chromium" "$web"
