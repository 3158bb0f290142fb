#!/usr/bin/env bash
# zelvar view FILE: a glTF written here drawn into a PNG, a broken one drawn with one message
# naming the file and the JSON path, --bench-frames' JSON line, and the command's errors.
# Exit 77 (skipped) where the machine cannot render headless.
set -u
zelvar="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

python3 - "$work" <<'PY'
import base64, json, struct, sys
folder = sys.argv[1]
data = (struct.pack('12f', -1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0) +
        struct.pack('12f', *([0, 0, 1] * 4)) + struct.pack('6H', 0, 1, 2, 0, 2, 3) + b'\0\0')
model = {
    "asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2,
                                "material": 0}]}],
    "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.8, 0.05, 0.05, 1],
                                            "metallicFactor": 0}}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3"},
                  {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC3"},
                  {"bufferView": 2, "componentType": 5123, "count": 6, "type": "SCALAR"},
                  {"bufferView": 9, "componentType": 5126, "count": 4, "type": "VEC3"}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48},
                    {"buffer": 0, "byteOffset": 48, "byteLength": 48},
                    {"buffer": 0, "byteOffset": 96, "byteLength": 12}],
    "buffers": [{"uri": "data:application/octet-stream;base64," + base64.b64encode(data).decode(),
                 "byteLength": len(data)}]}
json.dump(model, open(folder + "/red.gltf", "w"))
model["meshes"].append({"primitives": [{"attributes": {"POSITION": 3}}]})
model["nodes"].append({"mesh": 1})
model["scenes"][0]["nodes"].append(1)
json.dump(model, open(folder + "/broken.gltf", "w"))
PY

"$zelvar" view "$work/red.gltf" --screenshot "$work/red.png" --size 64x48 2>"$work/err"
status=$?
[ $status -eq 4 ] && { echo "skipped: $(cat "$work/err")"; exit 77; }
[ $status -eq 0 ] || fail "red.gltf: exit $status: $(cat "$work/err")"
[ "$(head -c 4 "$work/red.png" | tail -c 3)" = "PNG" ] || fail "red.png is no PNG"

out="$(cd "$work" && TMPDIR="$work" "$zelvar" view broken.gltf --size 64x48 2>"$work/err")" ||
    fail "broken.gltf: exit $?"
grep -q 'broken.gltf: \$.accessors\[3\]: bufferView 9 does not exist (POSITION of \$.meshes\[1\].primitives\[0\], which is left out)' "$work/err" ||
    fail "broken.gltf: no message naming the path: $(cat "$work/err")"
[ "$out" = "$work/zelvar-view-broken.png" ] && [ -s "$out" ] || fail "no PNG path printed: '$out'"

line="$("$zelvar" view "$work/red.gltf" --bench-frames 5 --size 64x48 2>/dev/null)" ||
    fail "--bench-frames: exit $?"
echo "$line" | grep -Eq '^\{"frames":5,"width":64,"height":48,"median_ms":[0-9.]+,"p95_ms":[0-9.]+\}$' ||
    fail "--bench-frames printed '$line'"

"$zelvar" view "$work/absent.glb" 2>/dev/null; [ $? -eq 1 ] || fail "a missing file is not exit 1"
"$zelvar" view 2>/dev/null; [ $? -eq 2 ] || fail "no file is not exit 2"
"$zelvar" view "$work/red.gltf" --bench-frames 0 2>/dev/null; [ $? -eq 2 ] || fail "--bench-frames 0"
echo "ok"
