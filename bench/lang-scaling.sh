#!/usr/bin/env bash
# Times `zelvar-cli lang` on two generated language files of 1000, 10000 and 100000 texts each
# (1x, 10x, 100x), in a temporary folder. Linear checking keeps the time per text flat.
#
#     bench/lang-scaling.sh build/release/apps/zelvar-cli/zelvar-cli
set -euo pipefail

cli=${1:-build/release/apps/zelvar-cli/zelvar-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

language() { # language ID COUNT FILE
    awk -v id="$1" -v n="$2" 'BEGIN {
        print "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        printf "<XMLLocalisationLanguage id=\"%s\" name=\"%s\">\n  <LanguageItems>\n", id, id
        for (i = 0; i < n; i++) {
            printf "    <LanguageItem id=\"Text%06d\">Some text number %d for %s</LanguageItem>\n", i, i, id
        }
        print "  </LanguageItems>\n</XMLLocalisationLanguage>"
    }' >"$3"
}

for count in 1000 10000 100000; do
    language en "$count" "$work/en.xml"
    language de "$count" "$work/de.xml"
    start=$(date +%s.%N)
    "$cli" lang "$work/en.xml" "$work/de.xml" >"$work/out"
    end=$(date +%s.%N)
    printf "%7d texts per file: %s s (%s)\n" "$count" "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')" "$(tail -n 1 "$work/out")"
done
