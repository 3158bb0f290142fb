#!/usr/bin/env bash
# zelvar --screenshot: an article rendered headless into a PNG of the asked size (with an alpha
# channel when the background is transparent); bad options exit 2 naming the option; a machine
# without a headless GPU context exits 4 saying so. Exits 77 (skipped) when this machine cannot
# render at all.
#
#     tests/cli/zelvar-screenshot-test.sh build/debug/apps/zelvar/zelvar build/debug/data
set -uo pipefail

app=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tool=$app
tool_args=(--data "$data")
source "$(dirname "$0")/../support/shell-test.sh"

# png_size FILE: "WIDTH HEIGHT COLOURTYPE" from the PNG header, or nothing for another file.
png_size() {
    local header
    header=$(od -An -tx1 -N26 "$1" 2>/dev/null | tr -d ' \n')
    [ "${header:0:16}" == "89504e470d0a1a0a" ] || return
    echo "$((16#${header:32:8})) $((16#${header:40:8})) $((16#${header:50:2}))"
}

run_status() { # the exit status only, the output in $out and $err
    "$app" --data "$data" "$@" >"$work/out" 2>"$work/err"
    status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

run_status --screenshot "$work/probe.png" --article TableArvelund --size 32x24
if [ "$status" -eq 4 ]; then
    echo "SKIP: this machine cannot render headless: $err"
    exit 77
fi

run 0 --screenshot "$work/table.png" --article TableArvelund --size 320x240
equals "$(png_size "$work/table.png")" "320 240 6" "the table's PNG"

run 0 --screenshot "$work/lamp.png" --article LampHeddrup --size 200x300 --orbit "90 80 3" \
    --target "0 0.8 0" --fov 40 --background transparent
equals "$(png_size "$work/lamp.png")" "200 300 6" "the lamp's PNG"

run 0 --screenshot "$work/unmarked.png" --article TableArvelund --size 160x120 --render-scale 0.5
run 0 --screenshot "$work/marked.png" --article TableArvelund --size 160x120 --render-scale 0.5 \
    --outline --brackets --outline-color "#ff8000"
equals "$(png_size "$work/marked.png")" "160 120 6" "the outlined table's PNG"
cmp -s "$work/marked.png" "$work/unmarked.png" && fail "the outline and brackets changed nothing"

run 2 --screenshot "$work/x.png" --article NoSuchThing
contains "$err" "no catalogue article named 'NoSuchThing'" "an unknown article"
contains "$err" "TableArvelund" "the catalogue's names"
run 2 --screenshot "$work/x.png" --size 0x10
contains "$err" "--size takes WIDTHxHEIGHT" "a bad size"
run 2 --screenshot "$work/x.png" --orbit "30 60"
contains "$err" "--orbit takes" "an orbit of two numbers"
run 2 --screenshot "$work/x.png" --background "#12345"
contains "$err" "--background takes transparent or #rrggbb" "a bad colour"
run 2 --screenshot "$work/x.png" --outline-color red
contains "$err" "--outline-color takes #rrggbb" "a bad outline colour"
run 2 --screenshot "$work/x.png" --render-scale 0
contains "$err" "--render-scale takes a number from 0.1 to 1" "a bad render scale"
run 2 --size 32x24
contains "$err" "belong to --screenshot" "a photo option without --screenshot"
run 2 --screenshot "$work/x.png" --frames 3
contains "$err" "do not go with --screenshot" "a catalogue-run option with --screenshot"
[ ! -e "$work/x.png" ] || fail "a refused run wrote its file"

run 5 --screenshot "$work/no/such/folder/x.png" --size 16x16
contains "$err" "cannot write" "an unwritable file"

# Without a GPU driver (no EGL vendor library): a clear message and exit 4, no crash.
__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json run 4 --screenshot "$work/y.png"
contains "$err" "cannot take a screenshot on this machine" "no GPU context"
[ ! -e "$work/y.png" ] || fail "no file without a GPU"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "zelvar --screenshot: all checks passed"
