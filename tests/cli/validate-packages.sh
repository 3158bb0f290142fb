#!/usr/bin/env bash
# Runs the glTF validator over every package in a folder (0 errors and 0 warnings required). Exits 77 (skipped)
# when node or the validator's npm package is missing, or the folder holds no package.
#
#     tests/cli/validate-packages.sh build/debug/data/AssetBundles/Linux [NODE_MODULES]
#
# The validator's node_modules folder comes from $ZELVAR_GLTF_VALIDATOR, else the second argument.
set -uo pipefail

folder=$1
modules=${ZELVAR_GLTF_VALIDATOR:-${2:-}}
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v node >/dev/null || [ -z "$modules" ] || [ ! -d "$modules/gltf-validator" ]; then
    echo "SKIPPED: node or the gltf-validator npm package is missing (set ZELVAR_GLTF_VALIDATOR)"
    exit 77
fi
shopt -s nullglob
packages=("$folder"/*.glb)
if ((${#packages[@]} == 0)); then
    echo "SKIPPED: no packages in $folder"
    exit 77
fi
NODE_PATH=$modules node "$here/gltf-validate.js" --no-warnings "${packages[@]}"
