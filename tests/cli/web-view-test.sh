#!/usr/bin/env bash
# The web build's page in Debian's headless Chromium: it draws TableArvelund on its canvas, and
# the canvas matches the native `zelvar --screenshot` of the same view and size within a
# tolerance (web-view-pixels.mjs). Exits 77 (skipped) when node, Chromium, the npm package
# playwright-core, the web page or a native zelvar that can render is missing.
#
#     tests/cli/web-view-test.sh build/web/apps/zelvar build/debug/apps/zelvar/zelvar [NODE_MODULES]
#
# playwright-core's node_modules folder comes from $ZELVAR_MODEL_VIEWER, else the third argument,
# else ~/.cache/zelvar/model-viewer/node_modules (where scripts/test-all installs it); Chromium
# from $ZELVAR_CHROMIUM, else /usr/bin/chromium.
set -uo pipefail

web=$1
native=$2
modules_argument=${3:-}
source "$(dirname "$0")/../support/browser-test.sh"
require_browser playwright-core
require_files "$web" index.html zelvar.js zelvar.wasm zelvar.data
article=TableArvelund
other=LampHeddrup
size=480x320
if [ ! -x "$native" ]; then
    echo "SKIPPED: no native zelvar at $native to take the reference screenshot" \
        "(set ZELVAR_HOST_ZELVAR when configuring the web build)"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$native" --screenshot "$work/native.png" --article "$article" --size "$size" 2>"$work/err"
status=$?
if [ "$status" -eq 4 ]; then
    echo "SKIPPED: the native zelvar cannot render on this machine: $(cat "$work/err")"
    exit 77
elif [ "$status" -ne 0 ]; then
    echo "FAIL: the native screenshot of $article exited $status: $(cat "$work/err")"
    exit 1
fi
if ! "$native" --screenshot "$work/other.png" --article "$other" --size "$size" 2>"$work/err"; then
    echo "FAIL: the native screenshot of $other failed: $(cat "$work/err")"
    exit 1
fi
node "$here/web-view-pixels.mjs" "$modules" "$chromium" "$web" "$article" "$size" \
    "$work/native.png" "$work/other.png"
