#!/usr/bin/env bash
# What rendering the article selection menu's thumbnails costs the build: `zelvar-cli
# thumbnails` over the whole catalogue, run RUNS times per size after one warm-up run. Prints
# per size the median and the range of the wall time, the peak memory (resident) and the bytes
# the pictures add to the shipped data.
#
#     bench/thumbnails.sh build/release/apps/zelvar-cli/zelvar-cli build/release/data 5 256 512
set -euo pipefail

cli=${1:-build/release/apps/zelvar-cli/zelvar-cli}
data=${2:-build/release/data}
runs=${3:-5}
shift $(($# < 3 ? $# : 3))
sizes=("${@:-256}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for size in "${sizes[@]}"; do
    "$cli" thumbnails --data "$data" --out "$work/warm" --size "$size" 2>/dev/null
    times=() peak=0
    for run in $(seq "$runs"); do
        rm -rf "$work/out"
        /usr/bin/time -f "%e %M" -o "$work/time" \
            "$cli" thumbnails --data "$data" --out "$work/out" --size "$size" 2>/dev/null
        read -r seconds kilobytes <"$work/time"
        times+=("$seconds")
        ((kilobytes > peak)) && peak=$kilobytes
    done
    sorted=($(printf '%s\n' "${times[@]}" | sort -g))
    bytes=$(du -sb "$work/out" | cut -f1)
    echo "thumbnails ${size} px: median ${sorted[$((runs / 2))]} s (${sorted[0]} to ${sorted[-1]} s)" \
         "over $runs runs, peak ${peak} KB resident, $((bytes / 1024)) KB of pictures"
done
