#!/usr/bin/env bash
# The whole catalogue through its three sources, end to end, with the real application and nginx:
#
#   1. online:   every article from the article server (packages downloaded, version keys and
#                cache files written), source Online
#   2. offline:  the server stopped; every article from the device's cache, source LocalCache,
#                with the same SKU and price
#   3. cleared:  --clear-cache with the server still down; the shipped and built-in data, the
#                same SKU and price again
#
#     tests/e2e/catalogue-sources-test.sh <zelvar> <data folder> <scripts/serve-articles>
set -uo pipefail

zelvar=$1
data=$2
serve=$3
work=$(mktemp -d)
source "$(dirname "$0")/../support/article-server.sh"
cleanup() {
    stop_article_server
    rm -rf "$work"
}
trap cleanup EXIT
require_nginx

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs the application without a window; its catalogue lines go to <name>.out, the log to
# <name>.log.
run() {
    local name=$1
    shift
    "$zelvar" --data "$data" --persistent "$work/persistent" --log info --headless "$@" \
        >"$work/$name.out" 2>"$work/$name.log"
    echo $? >"$work/$name.rc"
}

# "TableArvelund SKU price" per spawned article, for comparing runs.
configurations() { sed -n 's/^\[Catalogue\] \([A-Za-z]*\): source [A-Za-z]*, SKU \(.*\), price \(.*\)$/\1 \2 \3/p' "$work/$1.out"; }

check_run() {
    local name=$1 pattern=$2
    [ "$(cat "$work/$name.rc")" = 0 ] || fail "$name: exit status $(cat "$work/$name.rc"); $(tail -5 "$work/$name.log")"
    grep -q "^\[Catalogue\] 11 of 11 articles spawned" "$work/$name.out" ||
        fail "$name: not every article spawned: $(cat "$work/$name.out")"
    local other
    other=$(grep "^\[Catalogue\] [A-Za-z]*: " "$work/$name.out" | grep -Ev "source ($pattern)," || true)
    [ -z "$other" ] || fail "$name: articles from other sources than $pattern: $other"
}

start_article_server "$serve" "$data" "$work/server.log"
base=http://127.0.0.1:$port

run online --article-server "$base"
check_run online Online
prefs=$(grep -rl "BrenvikAssetBundleVersion" "$work/persistent" 2>/dev/null | head -1)
[ -n "$prefs" ] || fail "online: no package version key was stored"
for article in TableArvelund LampHeddrup; do
    [ -s "$work/persistent/LocalCache/${article}_en.json" ] || fail "online: no cached configuration of $article"
    [ -s "$work/persistent/LocalCache/${article}_custom.json" ] || fail "online: no cached custom configuration of $article"
done
[ -n "$(find "$work/persistent" -path '*download-cache*' -type f | head -1)" ] ||
    fail "online: the download cache is empty"

stop_article_server

run offline --article-server "$base"
check_run offline LocalCache
[ "$(configurations online)" = "$(configurations offline)" ] ||
    fail "offline: other SKUs or prices than online: $(diff <(configurations online) <(configurations offline))"

run cleared --article-server "$base" --clear-cache
check_run cleared "Local|Reference"
[ "$(configurations online)" = "$(configurations cleared)" ] ||
    fail "cleared: other SKUs or prices than online: $(diff <(configurations online) <(configurations cleared))"
[ -z "$(find "$work/persistent" -path '*LocalCache*' -name '*.json' | head -1)" ] ||
    fail "cleared: cached configurations remain"

if ((failures)); then
    echo "$failures failure(s); last run's log:"
    tail -20 "$work/cleared.log"
    exit 1
fi
echo "PASS: online, offline from the cache, and after clearing from the shipped data"
