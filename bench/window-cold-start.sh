#!/usr/bin/env bash
# Cold start of the configurator's window: from main() to the first frame shown in the window
# (the application's own log line), and the whole process of a one-frame run (start, first frame,
# teardown) as seen from outside. One virtual display (xvfb-run) for every run; the first run
# warms the file cache and is left out. Prints the median and the range of each.
#
#     bench/window-cold-start.sh build/release/apps/zelvar/zelvar build/release/data 10
set -euo pipefail

app=${1:-build/release/apps/zelvar/zelvar}
data=${2:-build/release/data}
runs=${3:-10}
command -v xvfb-run >/dev/null || { echo "window-cold-start: xvfb-run is missing" >&2; exit 1; }

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    app=$1 data=$2 runs=$3
    "$app" --data "$data" --frames 1 >/dev/null 2>&1 || true
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        log=$("$app" --data "$data" --frames 1 --log info 2>&1 >/dev/null)
        end=$(date +%s%N)
        first=$(sed -n "s/.*First frame in the window after \([0-9]*\) ms.*/\1/p" <<<"$log")
        echo "$first $(((end - start) / 1000000))"
    done
    sed -n "s/.*First frame in the window after [0-9]* ms (\(.*\))$/context and start steps: \1/p" <<<"$log"
' bench "$app" "$data" "$runs" | awk '
    /^context/ { context = $0; next }
    { first[NR] = $1; whole[NR] = $2; n = NR }
    function report(name, a,    i, j, t, m) {
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        m = n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        printf "%-40s median %6.1f ms (%d to %d, %d runs)\n", name, m, a[1], a[n], n
    }
    END {
        report("main() to the first frame in the window", first)
        report("one-frame run, process start to exit", whole)
        print context
    }'
