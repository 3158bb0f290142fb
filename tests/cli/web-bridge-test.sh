#!/usr/bin/env bash
# A shop page that embeds the web build drives it through the page API (web-bridge.mjs) in
# Debian's headless Chromium. Exits 77 (skipped) when node, Chromium, playwright-core or the web
# page is missing.
#
#     tests/cli/web-bridge-test.sh build/web/apps/zelvar [NODE_MODULES]
set -uo pipefail

web=$1
modules_argument=${2:-}
source "$(dirname "$0")/../support/browser-test.sh"
require_browser playwright-core
require_files "$web" zelvar-host.js zelvar.js zelvar.wasm zelvar.data
exec node "$here/web-bridge.mjs" "$modules" "$chromium" "$web"
