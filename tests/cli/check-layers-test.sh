#!/usr/bin/env bash
# scripts/check-layers over the engine and the configurator as they are (both clean), and over
# broken copies of each: an include of a higher folder (public, private and angle-bracket), of a
# neighbour, and of a folder missing from the stack; each is reported with file, line and include.
#
#     tests/cli/check-layers-test.sh SOURCE_DIR
set -uo pipefail
source_dir=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool=$source_dir/scripts/check-layers
source "$(dirname "$0")/../support/shell-test.sh"

engine() { run "$1" -I include -I src "$2/LAYERS" "$2"; }
configurator() { run "$1" "$2/LAYERS" "$2"; }
prepend() { # prepend FILE LINE
    { echo "$2"; cat "$1"; } >"$1.new" && mv "$1.new" "$1"
}
copy() { # copy FOLDER NAME: a fresh copy of SOURCE_DIR/FOLDER in $broken
    broken=$work/$2/$1
    mkdir -p "$work/$2"
    cp -R "$source_dir/$1" "$broken"
}

# --- the trees as they are
engine 0 "$source_dir/engine"
equals "$out" "" "the engine's report"
configurator 0 "$source_dir/src"
equals "$out" "" "the configurator's report"

# --- the engine, broken
copy engine upward
prepend "$broken/src/scene/TemplateAsset.cpp" '#include "engine/package/Package.h"'
prepend "$broken/include/engine/data/ContentHash.h" '#  include <engine/scene/FieldCodec.h>'
prepend "$broken/src/platform/Files.cpp" '#include "package/GlbFormat.h"'
prepend "$broken/src/package/Package.cpp" '#include "engine/data/ContentHash.h"' # downward: fine
engine 1 "$broken"
contains "$out" 'src/scene/TemplateAsset.cpp:1: includes "engine/package/Package.h": package is above scene' \
    "a public header of a higher folder"
contains "$out" 'include/engine/data/ContentHash.h:1: includes "engine/scene/FieldCodec.h": scene is above data' \
    "an angle include from a header"
contains "$out" 'src/platform/Files.cpp:1: includes "package/GlbFormat.h": package is above platform' \
    "a private header of a higher folder"
contains "$out" "3 layering problem(s)" "the count"
contains "$out" "core < data < platform" "the stack"

copy engine unknown
mkdir -p "$broken/include/engine/audio"
echo '#pragma once' >"$broken/include/engine/audio/Device.h"
prepend "$broken/src/render/Mesh.cpp" '#include "engine/audio/Device.h"'
engine 1 "$broken"
contains "$out" "include/engine/audio/Device.h: its folder is not in" "a folder missing from the stack"
contains "$out" 'src/render/Mesh.cpp:1: includes "engine/audio/Device.h": its folder is not in' \
    "an include of a folder missing from the stack"

# --- the configurator, broken
copy src sideways
prepend "$broken/model-behaviours/Lights/LightControl.h" '#include "model-behaviours/Camera/ArticleInstanceOptionChangedSetCameraOrbitPreset.h"'
prepend "$broken/Zelvar/Model/ArticleConfiguration.h" '#include "Zelvar/Instance/ArticleInstance.h"'
configurator 1 "$broken"
contains "$out" 'model-behaviours/Lights/LightControl.h:1: includes "model-behaviours/Camera/ArticleInstanceOptionChangedSetCameraOrbitPreset.h": model-behaviours/Camera is beside model-behaviours/Lights' \
    "a neighbour"
contains "$out" 'Zelvar/Model/ArticleConfiguration.h:1: includes "Zelvar/Instance/ArticleInstance.h": Zelvar/Instance is above Zelvar/Model' \
    "a higher folder"

run 2 only-one-argument
contains "$err" "usage: check-layers" "the usage"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "check-layers: all checks passed"
