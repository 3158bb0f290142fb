#!/usr/bin/env bash
# zelvar-cli thumbnails: one square PNG per catalogue article, each showing an article (opaque
# pixels in the middle of a transparent ground, shading rather than one flat colour), the same
# bytes from a second run, and the build's own thumbnails in the staged data; bad options exit 2
# naming the option, a machine without a headless GPU context exits 4. Exits 77 (skipped) when
# this machine cannot render at all.
#
#     tests/cli/zelvar-cli-thumbnails-test.sh build/debug/apps/zelvar-cli/zelvar-cli build/debug/data
set -uo pipefail

cli=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stats="python3 $(dirname "$0")/png-stats.py"

tool=$cli
tool_args=(thumbnails --data "$data")
source "$(dirname "$0")/../support/shell-test.sh"

articles=(TableArvelund ChairKestrup ChairMorlind SofaTavnesby ArmchairBelvard ShelfOstravik
          ShelfKorvelund SideboardLinmarsk LampHeddrup LampSvelmo LampGrindvar)

"$cli" thumbnails --data "$data" --out "$work/first" --size 96 >"$work/out" 2>"$work/err"
status=$?
if [ "$status" -eq 4 ]; then
    echo "SKIP: this machine cannot render headless: $(cat "$work/err")"
    exit 77
fi
equals "$status" 0 "the first run's exit status ($(cat "$work/err"))"
contains "$(cat "$work/err")" "11 of 11 thumbnails (96 px)" "the summary line"

equals "$(ls "$work/first" | wc -l)" "${#articles[@]}" "one file per article"
for article in "${articles[@]}"; do
    file=$work/first/$article.png
    if [ ! -f "$file" ]; then
        fail "no $article.png"
        continue
    fi
    read -r _ width height opaque colours spread extent < <($stats "$file")
    equals "$width x $height" "96 x 96" "$article's size"
    # The article is framed: it spans most of the square one way, and leaves a clear ground
    # around it (a lamp's thin stem covers little of it).
    awk -v o="$opaque" -v e="$extent" 'BEGIN { exit !(o > 0.01 && o < 0.8 && e > 0.5) }' ||
        fail "$article: $opaque of the pixels are opaque, spanning $extent of the side"
    # Shaded, not one flat colour.
    awk -v c="$colours" -v s="$spread" 'BEGIN { exit !(c > 100 && s > 4) }' ||
        fail "$article: $colours colours, luma spread $spread: a flat picture"
done

run 0 --out "$work/second" --size 96
for article in "${articles[@]}"; do
    cmp -s "$work/first/$article.png" "$work/second/$article.png" ||
        fail "$article.png differs between two runs"
done

# The build's thumbnails: every article, at the default size.
for article in "${articles[@]}"; do
    file=$data/resources/Thumbnails/$article.png
    if [ -f "$file" ]; then
        read -r _ width height _ < <($stats "$file")
        equals "$width" 256 "the staged $article.png's width"
    else
        fail "the build left no $file"
    fi
done

run 2 --size 96
contains "$err" "thumbnails needs --out FOLDER" "no --out"
run 2 --out "$work/x" --size 8
contains "$err" "--size needs a whole number of pixels from 16 to 2048" "a size too small"
run 2 --out "$work/x" --size big
contains "$err" "--size" "a size that is no number"
tool_args=()
run 2 apply TableArvelund --size 64
contains "$err" "--size belongs to the thumbnails command" "--size elsewhere"
[ ! -e "$work/x" ] || fail "a refused run made its folder"

# Without a GPU driver (no EGL vendor library): a clear message and exit 4, no crash.
tool_args=(thumbnails --data "$data")
__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json run 4 --out "$work/y" --size 32
contains "$err" "zelvar-cli: thumbnails:" "no GPU context"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "zelvar-cli thumbnails: all checks passed"
