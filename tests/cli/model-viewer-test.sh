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
modules_argument=${2:-}
source "$(dirname "$0")/../support/browser-test.sh"
require_browser @google/model-viewer playwright-core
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
