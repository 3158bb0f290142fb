#!/usr/bin/env bash
# Starts scripts/serve-articles on a free port over a small data folder, fetches a package, the
# manifest and the texts the article loaders ask for, and stops it with SIGTERM.
#
#     tests/cli/serve-articles-test.sh scripts/serve-articles
set -uo pipefail

serve=$1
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

data=$work/data
mkdir -p "$data/resources/articles" "$data/AssetBundles/Linux"
echo '{"configurations": []}' >"$data/resources/articles/StoolVendra_en.json"
echo '{"custom": true}' >"$data/resources/articles/StoolVendra_custom.json"
head -c 3000 /dev/urandom >"$data/AssetBundles/Linux/stoolvendra.glb"
echo '{"platforms": {}}' >"$data/AssetBundles/Linux/Linux"

start_article_server "$serve" "$data" "$work/log"

base=http://127.0.0.1:$port
grep -q "packages base URL: *$base/packages" "$work/log" || fail "no packages URL in: $(cat "$work/log")"

fetch() { # fetch PATH OUT: the HTTP status on standard output
    curl -s -o "$2" -w "%{http_code}" "$base$1"
}
[ "$(fetch /packages/Linux/stoolvendra.glb "$work/got.glb")" == 200 ] || fail "package status"
cmp -s "$work/got.glb" "$data/AssetBundles/Linux/stoolvendra.glb" || fail "package bytes differ"
[ "$(fetch /packages/Linux/Linux "$work/manifest")" == 200 ] || fail "manifest status"
# The configuration loader adds an anti-cache query.
[ "$(fetch "/config/StoolVendra_en.json?p=12345671234567" "$work/config")" == 200 ] ||
    fail "config status"
cmp -s "$work/config" "$data/resources/articles/StoolVendra_en.json" || fail "config text differs"
[ "$(fetch /custom/StoolVendra_custom.json "$work/custom")" == 200 ] || fail "custom status"
[ "$(fetch /config/StoolVendra_custom.json "$work/none")" == 404 ] ||
    fail "the custom text is also served as a configuration"
[ "$(fetch /packages/Linux/missing.glb "$work/none")" == 404 ] || fail "missing package status"

kill -TERM "$server_pid"
wait "$server_pid"
status=$?
server_pid=""
[ "$status" -eq 0 ] || fail "serve-articles exited $status after SIGTERM"
curl -s -o /dev/null "$base/" && fail "still serving after SIGTERM"
prefix=$(sed -n 's/^serving \(.*\)\/root (data.*/\1/p' "$work/log")
[ -n "$prefix" ] && [ -e "$prefix" ] && fail "its temporary folder $prefix is left"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s); server log: $(cat "$work/log")"
    exit 1
fi
echo "serve-articles: all checks passed"
