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
for file in index.html zelvar.js zelvar.wasm zelvar.data; do
    if [ ! -f "$web/$file" ]; then
        echo "SKIPPED: the web page is not built ($web/$file is missing)"
        exit 77
    fi
done
node "$here/web-log-pixels.mjs" "$modules" "$chromium" "$web" 480x320
