#!/usr/bin/env bash
# What a link flag does to the web page's download: relinks the application of a web build
# (build/web by default) with each variant's flags added to its own link command, into a scratch
# folder, and prints the raw and gzip sizes of zelvar.wasm and zelvar.js per variant. The build's
# own output is left alone. Compile-level flags (-O levels, -flto, the exceptions kind) need a
# build of their own: configure one with the flags and point this script at it.
#
#   bench/web-size-flags.sh [BUILD_DIR] [-- 'FLAGS' 'FLAGS' ...]
#
# Without variants it tries the ones below. Each variant is linked three at a time.
set -euo pipefail

build=build/web
if [[ $# -gt 0 && $1 != -- ]]; then
  build=$1
  shift
fi
variants=(
  ""                                   # as the build links it
  "--closure 1"                        # the JavaScript through Closure Compiler, if it runs here
  "-sENVIRONMENT=web,node"             # the loader for node too
  "-sMALLOC=emmalloc"                  # the smaller, slower allocator
  "-sSUPPORT_LONGJMP=0"                # no setjmp/longjmp support
  "-sDYNAMIC_EXECUTION=0 -sTEXTDECODER=2"
)
if [[ ${1:-} == -- ]]; then
  shift
  variants=("$@")
fi

if [[ ! -f $build/build.ninja ]]; then
  echo "web-size-flags: $build is no configured build (cmake --preset web)" >&2
  exit 2
fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
link=$(cd "$build" && ninja -t commands apps/zelvar/zelvar.js | tail -n 1)
link=${link#: && }
link=${link%% && cd *} # the post-build steps
if [[ $link != *" -o apps/zelvar/zelvar.js "* ]]; then
  echo "web-size-flags: cannot read the application's link command in $build" >&2
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# relink INDEX FLAGS: links variant INDEX into $scratch/INDEX and writes its row there.
relink() {
  local index=$1 flags=$2 out=$scratch/$1 start=$SECONDS
  mkdir -p "$out"
  # The variant's flags go last, so that they win over the build's own.
  local command=${link/ -o apps\/zelvar\/zelvar.js / -o $out/zelvar.js }
  if ! (cd "$build" && eval "$command $flags") >"$out/log" 2>&1; then
    printf '%-40s link failed: %s\n' "${flags:-(as built)}" "$(tail -n 1 "$out/log")" >"$out/row"
    return
  fi
  local w=$out/zelvar.wasm j=$out/zelvar.js
  printf '%-40s %9d %8d %8d %7d %9d %5ds\n' "${flags:-(as built)}" \
    "$(stat -c %s "$w")" "$(gzip -9c "$w" | wc -c)" "$(stat -c %s "$j")" "$(gzip -9c "$j" | wc -c)" \
    "$(($(gzip -9c "$w" | wc -c) + $(gzip -9c "$j" | wc -c)))" $((SECONDS - start)) >"$out/row"
}

printf '%-40s %9s %8s %8s %7s %9s %6s\n' "variant" "wasm" "gzip" "js" "gzip" "total gz" "link"
for i in "${!variants[@]}"; do
  relink "$i" "${variants[$i]}" &
  if (((i + 1) % 3 == 0)); then wait; fi
done
wait
for i in "${!variants[@]}"; do
  cat "$scratch/$i/row"
done
