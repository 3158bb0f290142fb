#!/usr/bin/env bash
# The packages in a folder opened in <model-viewer> (npm) in Debian's headless Chromium: their
# material variants listed and switching the pixels (model-viewer-variants.mjs). Exits 77
# (skipped) when node, Chromium or the npm packages (@google/model-viewer, playwright-core) are
# missing, or the folder holds no package with variants.
#
#     tests/cli/model-viewer-test.sh build/debug/data/AssetBundles/Linux [NODE_MODULES]
#
# The npm packages' node_modules folder comes from $ZELVAR_MODEL_VIEWER, else the second
# argument, else ~/.cache/zelvar/model-viewer/node_modules (where scripts/test-all installs
# them); Chromium from $ZELVAR_CHROMIUM, else /usr/bin/chromium.
set -uo pipefail

folder=$1
modules=${ZELVAR_MODEL_VIEWER:-${2:-}}
if [ -z "$modules" ] || [ ! -d "$modules/@google/model-viewer" ]; then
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
if [ ! -d "$modules/@google/model-viewer" ] || [ ! -d "$modules/playwright-core" ]; then
    echo "SKIPPED: the npm packages @google/model-viewer and playwright-core are missing" \
        "(set ZELVAR_MODEL_VIEWER; scripts/test-all installs them)"
    exit 77
fi
shopt -s nullglob
packages=()
for package in "$folder"/*.glb; do
    if grep -q KHR_materials_variants "$package"; then
        packages+=("$package")
    fi
done
if ((${#packages[@]} == 0)); then
    echo "SKIPPED: no package with material variants in $folder"
    exit 77
fi
node "$here/model-viewer-variants.mjs" "$modules" "$chromium" "${packages[@]}"
