#!/usr/bin/env bash
# A shop page that embeds the web build drives it through the page API (web-bridge.mjs) in
# Debian's headless Chromium. Exits 77 (skipped) when node, Chromium, playwright-core or the web
# page is missing.
#
#     tests/cli/web-bridge-test.sh build/web/apps/zelvar [NODE_MODULES]
set -uo pipefail

web=$1
modules=${ZELVAR_MODEL_VIEWER:-${2:-}}
if [ -z "$modules" ] || [ ! -d "$modules/playwright-core" ]; then
    modules=$HOME/.cache/zelvar/model-viewer/node_modules
fi
chromium=${ZELVAR_CHROMIUM:-/usr/bin/chromium}
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v node >/dev/null; then
    echo "SKIPPED: node is missing"
    exit 77
fi
if [ ! -x "$chromium" ]; then
    echo "SKIPPED: Chromium is missing at $chromium (scripts/install-deps installs it)"
    exit 77
fi
if [ ! -d "$modules/playwright-core" ]; then
    echo "SKIPPED: the npm package playwright-core is missing" \
        "(set ZELVAR_MODEL_VIEWER; scripts/test-all installs it)"
    exit 77
fi
for file in zelvar-host.js zelvar.js zelvar.wasm zelvar.data; do
    if [ ! -f "$web/$file" ]; then
        echo "SKIPPED: the web page is not built ($web/$file is missing)"
        exit 77
    fi
done
exec node "$here/web-bridge.mjs" "$modules" "$chromium" "$web"
