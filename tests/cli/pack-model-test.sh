#!/usr/bin/env bash
# The Orvika lamp, a designer's glTF model in content/models: its script makes the committed
# files again byte for byte, zelvar-pack packs it with its levels of detail, the glTF validator
# passes the package (when installed), and `zelvar view` draws it (the linen shade above, the
# walnut foot below). Drawing is skipped (exit 77) where the machine cannot render headless.
#
#     tests/cli/pack-model-test.sh ZELVAR-PACK ZELVAR content/models/LampOrvika \
#         [VALIDATOR_NODE_MODULES]
set -u
pack=$1
zelvar=$2
source_folder=$3
modules=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# --- the script is the source: it makes the same files
mkdir -p "$work/made"
python3 "$source_folder/make-model.py" "$work/made" || fail "make-model.py failed"
for file in orvika.gltf orvika.bin walnut.png; do
    cmp -s "$work/made/$file" "$source_folder/$file" ||
        fail "$file differs from what make-model.py makes (run it and commit the result)"
done

# --- packed with its levels of detail
mkdir -p "$work/sources"
cp -r "$source_folder" "$work/sources/LampOrvika"
"$pack" build "$work/sources" "$work/out" >"$work/log" 2>&1 || fail "build: $(cat "$work/log")"
package=$work/out/Linux/lamporvika.glb
info=$("$pack" info "$package" 2>&1) || fail "info: $info"
for needle in "Shade: 1 primitive(s)" "Shade.LOD1: 1 primitive(s)" "level of detail 1 of Shade" \
    "Shade.LOD2: 1 primitive(s)" "level of detail 2 of Shade" \
    "Stem: 2 primitive(s)" "materials BrassBrushed, SwitchBlack" \
    "Walnut: base colour #ffffff, metallic 0, roughness 0.55, texture walnut" \
    "walnut: 128x128 PNG"; do
    grep -qF -- "$needle" <<<"$info" || fail "info lacks [$needle]: $info"
done
# Each level has fewer triangles than the one before.
triangles() { sed -n "s/^  [0-9]* $1: .*, \([0-9]*\) triangles;.*/\1/p" <<<"$info"; }
for mesh in Foot Stem Shade Bulb; do
    full=$(triangles "$mesh") one=$(triangles "$mesh.LOD1") two=$(triangles "$mesh.LOD2")
    [ -n "$full" ] && [ -n "$one" ] && [ -n "$two" ] && [ "$one" -lt "$full" ] &&
        [ "$two" -lt "$one" ] || fail "$mesh: triangles $full, $one, $two do not decrease"
done

# --- the glTF validator: no errors, no warnings
if [ -n "${ZELVAR_GLTF_VALIDATOR:-$modules}" ]; then
    ZELVAR_GLTF_VALIDATOR=${ZELVAR_GLTF_VALIDATOR:-$modules} \
        bash "$here/validate-packages.sh" "$work/out/Linux" >"$work/validator" 2>&1
    status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || fail "glTF validator: $(cat "$work/validator")"
    [ "$status" -eq 77 ] && echo "note: $(cat "$work/validator")"
fi

# --- drawn by zelvar view
"$zelvar" view "$package" --screenshot "$work/lamp.png" --size 160x160 --orbit "30 80 0.85" \
    --target "0 0.24 0" --background "#000000" 2>"$work/err"
status=$?
[ $status -eq 4 ] && { echo "skipped: $(cat "$work/err")"; exit 77; }
[ $status -eq 0 ] || fail "zelvar view: exit $status: $(cat "$work/err")"
python3 - "$work/lamp.png" <<'PY' || fail "the picture does not show the lamp"
import struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    at, chunks, size = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            chunks += body
        at += 12 + length
    channels = {2: 3, 6: 4}[colour]
    raw, stride, rows, previous = zlib.decompress(chunks), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows

rows = read_png(sys.argv[1])
height = len(rows)
def share(part, test):
    pixels = [p for row in part for p in row]
    return sum(1 for p in pixels if test(p)) / len(pixels)
linen = lambda p: min(p) > 120 and max(p) - min(p) < 70          # light, nearly grey
walnut = lambda p: p[0] > p[2] + 15 and p[0] > 30 and max(p) < 200  # brown
top, bottom = rows[:height // 3], rows[2 * height // 3:]
print("linen in the top third %.3f, walnut in the bottom third %.3f" % (share(top, linen), share(bottom, walnut)))
sys.exit(0 if share(top, linen) > 0.2 and share(bottom, walnut) > 0.04 else 1)
PY
echo "ok"
