#!/usr/bin/env bash
# Zelvar against the peer web viewer (../shared/peer-bench: the most used web 3D viewer, from
# npm), measured in one sweep on one machine, and the ratios against the targets:
#
#   - catalogue articles: our web page (?article=NAME) and the peer on the article's package .glb,
#     each in a fresh headless Chromium at 1280x720 (bench/peer-compare.mjs): frame time (mean
#     animation-frame gap, median of the runs), navigation start to the first frame on screen,
#     the bundle (wasm + js, gzip -9) against the peer's, the wasm heap per article;
#   - generated 100k- and 1M-triangle models (the peer's make-sample.py): the peer in Chromium and
#     `zelvar view FILE --bench-frames` natively (the web page opens catalogue articles only);
#   - native: cold start to the first frame in a window (bench/window-cold-start.sh, under
#     xvfb-run) and the peak resident memory of a 1280x720 screenshot per article.
#
#     bench/peer-compare.sh [WEB_DIR] [NATIVE_BUILD] [RUNS] [ARTICLE...]
#     bench/peer-compare.sh build/web build/release 3 TableArvelund LampHeddrup ChairKestrup
#
# Needs node, Chromium and the npm packages @google/model-viewer and playwright-core in
# $ZELVAR_MODEL_VIEWER (default ~/.cache/zelvar/model-viewer/node_modules, where scripts/test-all
# installs them). SECONDS_PER_RUN (default 5) is the frame-timing window. Writes the JSON of every
# step into $OUT (default a new temporary folder) and prints a summary.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
web=${1:-build/web}
native=${2:-build/release}
runs=${3:-3}
shift $(($# < 3 ? $# : 3))
articles=("$@")
((${#articles[@]})) || articles=(TableArvelund LampHeddrup ChairKestrup)
modules=${ZELVAR_MODEL_VIEWER:-$HOME/.cache/zelvar/model-viewer/node_modules}
peer=${ZELVAR_PEER_BENCH:-$repo/../shared/peer-bench}
seconds=${SECONDS_PER_RUN:-5}
out=${OUT:-$(mktemp -d -t zelvar-peer-XXXXXX)}
mkdir -p "$out"

page=$web/apps/zelvar
zelvar=$native/apps/zelvar/zelvar
data=$native/data
for need in "$page/zelvar.wasm" "$zelvar" "$data/AssetBundles/Linux" "$peer/bench.mjs" \
  "$modules/playwright-core" "$modules/@google/model-viewer"; do
  if [[ ! -e $need ]]; then
    echo "peer-compare: $need is missing (build the web and native presets; see the head of $0)" >&2
    exit 2
  fi
done
echo "peer-compare: results in $out"

node "$repo/bench/peer-compare.mjs" --modules "$modules" --peer "$peer" --web "$page" \
  --data "$data" --runs "$runs" --seconds "$seconds" \
  $(printf -- '--article %s ' "${articles[@]}") >"$out/articles.json"

# The generated models: the peer in Chromium, ours natively on the same file.
for size in 100k:1e5 1M:1e6; do
  name=${size%%:*}
  window=$seconds
  if [[ $name == 1M ]]; then window=$((3 * seconds)); fi # a few frames only otherwise
  python3 "$peer/make-sample.py" "$out/table-chair-$name.glb" --triangles "${size##*:}" >/dev/null
  ANCHOR_BENCH_NPM=$(dirname "$modules") node "$peer/bench.mjs" "$out/table-chair-$name.glb" \
    "$runs" --seconds "$window" >"$out/peer-$name.json" \
    2>"$out/peer-$name.log"
  "$zelvar" view "$out/table-chair-$name.glb" --size 1280x720 --bench-frames 30 \
    >"$out/native-$name.json"
done

# Native: the peak resident memory of one screenshot per article, and the window's cold start.
for article in "${articles[@]}"; do
  /usr/bin/time -f "%M" -o "$out/rss-$article.txt" "$zelvar" --data "$data" \
    --screenshot "$out/native-$article.png" --article "$article" --size 1280x720 >/dev/null
done
if command -v xvfb-run >/dev/null; then
  bash "$repo/bench/window-cold-start.sh" "$zelvar" "$data" 10 >"$out/cold-start.txt" 2>&1 || true
fi

python3 - "$out" "${articles[@]}" <<'EOF'
import json, os, re, sys
out, articles = sys.argv[1], sys.argv[2:]
a = json.load(open(os.path.join(out, "articles.json")))
b = a["bundle"]
print(f"\n{a['peer']} vs zelvar, {a['chromium']}, {a['viewport']}, {a['runs']} runs each, "
      f"{a['cpus']} CPUs")
print(f"\nbundle (wasm + js, gzip -9): ours {b['ours']['gzipBytes']:,} B "
      f"(wasm {b['ours']['wasmGzip']:,}, js {b['ours']['jsGzip']:,}), peer "
      f"{b['peer']['gzipBytes']:,} B: ratio {b['ratio']} (target <= 1)")
print("\n%-18s %9s %9s %9s %7s | %9s %9s %6s | %9s %9s" % (
    "article", "tris", "ours ms", "peer ms", "ratio", "ours 1st", "peer 1st", "ratio",
    "wasm heap", "GPU est."))
for r in a["articles"]:
    o, p, g = r["ours"], r["peer"], r["gpuEstimate"]
    print("%-18s %9d %9.1f %9.1f %7.2f | %9.0f %9.0f %6.2f | %8.1fM %8.1fM" % (
        r["article"], r["triangles"], o["frameMeanMs"], p["frameMeanMs"], r["ratio"]["frame"],
        o["firstFrameMs"], p["firstFrameMs"], r["ratio"]["firstFrame"],
        (o["wasmHeapBytes"] or 0) / 2**20, (g["geometryBytes"] + g["textureBytes"]) / 2**20))
print("  (frame: mean animation-frame gap, target ratio <= 0.5; first frame: navigation start to"
      " the first frame on screen, target <= 1)")
print("\ngenerated models (peer in Chromium; ours natively, zelvar view --bench-frames):")
for name in ("100k", "1M"):
    p = json.load(open(os.path.join(out, f"peer-{name}.json")))
    n = json.loads(open(os.path.join(out, f"native-{name}.json")).read().strip().splitlines()[-1])
    ratio = n["median_ms"] / p["frameMeanMs"]["median"]
    print(f"  {name:>4} ({p['glb']['triangles']:,} triangles): peer frame "
          f"{p['frameMeanMs']['median']:.1f} ms, first frame {p['firstFrameMs']['median']:.0f} ms;"
          f" ours native {n['median_ms']:.1f} ms (p95 {n['p95_ms']:.1f}): ratio {ratio:.2f}")
print("\nnative peak resident memory of a 1280x720 screenshot:")
for article in articles:
    kib = int(open(os.path.join(out, f"rss-{article}.txt")).read().split()[-1])
    print(f"  {article:18} {kib / 1024:.1f} MiB")
cold = os.path.join(out, "cold-start.txt")
if os.path.exists(cold):
    print("\nnative cold start (target <= 400 ms):")
    print("  " + open(cold).read().strip().replace("\n", "\n  "))
EOF
