#!/usr/bin/env bash
# The engine's layering check (layering-check.cmake): the engine passes it, and broken copies of
# the engine fail it, each offending file, line and include printed.
#
#     tests/engine/layering-test.sh [CMAKE] [ENGINE_DIR]
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cmake=${1:-cmake}
engine=${2:-$here/../../engine}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tool=$cmake
source "$here/../support/shell-test.sh"
check() { # check ENGINE_DIR: the check's output (stdout and stderr) in $out
    run "$1" "-DENGINE_DIR=$2" -P "$here/layering-check.cmake"
    out="$out$err"
}

# --- the engine as it is
check 0 "$engine"

# --- broken copies
copy() { # copy NAME: a fresh copy of the engine in $work/NAME/engine
    mkdir -p "$work/$1"
    cp -R "$engine" "$work/$1/engine"
    broken=$work/$1/engine
}
prepend() { # prepend FILE LINE
    { echo "$2"; cat "$1"; } >"$1.new" && mv "$1.new" "$1"
}

copy upward
prepend "$broken/src/scene/TemplateAsset.cpp" '#include "engine/package/Package.h"'
prepend "$broken/include/engine/data/ContentHash.h" '#  include <engine/scene/FieldCodec.h>'
prepend "$broken/src/platform/Files.cpp" '#include "package/GlbFormat.h"'
check 1 "$broken"
contains "$out" 'engine/src/scene/TemplateAsset.cpp:1: includes "engine/package/Package.h": package is above scene' \
    "a public header of a higher folder"
contains "$out" 'engine/include/engine/data/ContentHash.h:1: includes "engine/scene/FieldCodec.h": scene is above data' \
    "an angle include from a header"
contains "$out" 'engine/src/platform/Files.cpp:1: includes "package/GlbFormat.h": package is above platform' \
    "a private header of a higher folder"
contains "$out" "3 layering problem(s)" "the count"
contains "$out" "core < data < platform" "the order"

copy unknown
mkdir -p "$broken/include/engine/gpu"
echo '#pragma once' >"$broken/include/engine/gpu/Device.h"
prepend "$broken/src/render/Mesh.cpp" '#include "engine/gpu/Device.h"'
check 1 "$broken"
contains "$out" "engine/include/engine/gpu/Device.h: folder 'gpu' is not in the layer order" \
    "a folder missing from the order"
contains "$out" "engine/src/render/Mesh.cpp:1: includes \"engine/gpu/Device.h\": 'gpu' is not in the layer order" \
    "an include of a folder missing from the order"

# Downward includes, private headers of the folder itself and other libraries pass.
copy downward
prepend "$broken/src/package/Package.cpp" '#include "engine/data/ContentHash.h"'
prepend "$broken/src/package/Package.cpp" '#include "PackageTemplates.h"'
prepend "$broken/src/package/Package.cpp" '#include <glm/vec3.hpp>'
check 0 "$broken"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "engine layering: all checks passed"
