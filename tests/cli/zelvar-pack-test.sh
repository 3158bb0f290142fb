#!/usr/bin/env bash
# Runs zelvar-pack on the stool fixture and on broken copies of it in a fresh temporary folder:
# the same sources give the same bytes, a bad source fails with the file and JSON path and
# writes nothing, a rebuild drops packages whose source is gone, and the output passes the glTF
# validator (when installed).
#
#     tests/cli/zelvar-pack-test.sh build/debug/apps/zelvar-pack/zelvar-pack \
#         tests/cli/fixtures/packages [VALIDATOR_NODE_MODULES]
set -uo pipefail

pack=$1
fixtures=$2
modules=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tool=$pack
source "$here/../support/shell-test.sh"

# --- arguments
run 2
contains "$err" "no command" "no arguments"
run 2 build "$fixtures"
contains "$err" "build needs SOURCES-FOLDER and OUT-FOLDER" "one folder"
run 1 build "$work/missing" "$work/never"
contains "$err" "$work/missing" "missing sources folder"
[ -e "$work/never" ] && fail "a failed build created its output folder"

# --- the same sources give the same bytes
run 0 build "$fixtures" "$work/first"
contains "$out" "stoolvendra.glb" "build summary"
run 0 build "$fixtures" "$work/second"
diff -r "$work/first" "$work/second" >/dev/null || fail "two builds of the same sources differ"
cmp -s "$work/first/Linux/stoolvendra.glb" "$work/first/WebGL/stoolvendra.glb" ||
    fail "the Linux and WebGL packages differ"
for platform in Linux WebGL; do
    [ -f "$work/first/$platform/$platform" ] || fail "no manifest $platform/$platform"
done
hash=$(sha1sum <"$work/first/Linux/stoolvendra.glb")
run 0 info "$work/first/Linux/stoolvendra.glb"
contains "$out" "templates:
  StoolVendra
  StoolVendraData" "info templates"
contains "$out" "assets:
  StoolVendraMaterials (\"SOArticlePrefabMaterialData\")" "info assets"
contains "$out" "0 Seat: 2 primitive(s)" "info meshes (parts of one material share a primitive)"
contains "$out" "Ash: base colour #e0cfb1, metallic 0, roughness 0.65, texture ash_grain" \
    "info materials (the colour survives the linear round trip)"
content_hash=$(sed -n 's/^package stoolvendra.glb: [0-9]* bytes, hash \([0-9a-f]*\)$/\1/p' <<<"$out")
contains "$(cat "$work/first/Linux/Linux")" "\"stoolvendra.glb\": \"$content_hash\"" "manifest hash"
grep -q '"WebGL"' "$work/first/Linux/Linux" && fail "the Linux manifest lists another platform"

# --- broken sources: exit 1, every message names the file and the JSON path, nothing written
broken() { # broken NAME: a fresh copy of the fixtures in $work/NAME
    rm -rf "$work/$1"
    cp -r "$fixtures" "$work/$1"
    stool=$work/$1/StoolVendra
}
expect_failure() { # expect_failure NAME NEEDLE...
    local name=$1
    shift
    run 1 build "$work/$name" "$work/first"
    for needle in "$@"; do
        contains "$err" "$needle" "$name"
    done
    [ "$(sha1sum <"$work/first/Linux/stoolvendra.glb")" == "$hash" ] ||
        fail "$name: a failed build changed the earlier output"
}

broken unknown-mesh
sed -i 's/"mesh": "Knob"/"mesh": "Knobb"/' "$stool/StoolVendra.template.json"
expect_failure unknown-mesh \
    "$stool/StoolVendra.template.json: \$.children[2].mesh: no mesh \"Knobb\""

broken bad-colour
sed -i 's/"#5a6b7c"/"#5a6b7"/' "$stool/package.json"
expect_failure bad-colour "$stool/package.json: \$.materials[1].baseColor: expected a colour"

broken missing-file
rm "$stool/felt.png" "$stool/StoolVendra.materials.json"
expect_failure missing-file \
    "$stool/package.json: \$.textures[1].file: cannot read '$stool/felt.png'" \
    "$stool/package.json: \$.assets[0].file: cannot read '$stool/StoolVendra.materials.json'"

broken several
sed -i 's/"shape": "torus"/"shape": "donut"/; s/"segments": 12, "rings"/"segments": 2, "rings"/' \
    "$stool/package.json"
sed -i 's/"texture": "ash_grain"/"texture": "ash_grian"/; s/"roughness": 0.95/"roughnes": 0.95/' \
    "$stool/package.json"
sed -i 's|"file": "StoolVendra.materials.json"|"file": "../StoolVendra/StoolVendra.materials.json"|' \
    "$stool/package.json"
expect_failure several \
    "\$.meshes[2].parts[0].shape: unknown shape \"donut\"" \
    "\$.meshes[3].parts[0].segments: expected a whole number from 3 to 512, got 2" \
    "\$.materials[0].texture: no texture \"ash_grian\"" \
    "\$.materials[1].roughnes: unknown member" \
    "\$.assets[0].file: \"../StoolVendra/StoolVendra.materials.json\": expected a path inside"

broken not-json
echo '{"name": "StoolVendra",' >"$stool/StoolVendra.template.json"
expect_failure not-json "$stool/StoolVendra.template.json: line 2"

broken twice
cp -r "$stool" "$work/twice/StoolCopy"
expect_failure twice \
    "$stool/package.json: \$.package: \"stoolvendra.glb\" is also built from $work/twice/StoolCopy"

broken huge-box
sed -i 's/"radius": 0.18, "height": 0.03/"radius": 0.18, "height": 1e308/' "$stool/package.json"
expect_failure huge-box \
    "$stool/package.json: \$.meshes[0].parts[0].height: expected a number from 1e-06 to 10000 metres, got 1e+308"

broken linked-out
echo "not the package's" >"$work/outside.png"
ln -sf "$work/outside.png" "$stool/felt.png"
expect_failure linked-out \
    "$stool/package.json: \$.textures[1].file: \"felt.png\" leads outside the package folder"

broken nul-name
sed -i 's/"stoolvendra.glb"/"stool\\u0000vendra.glb"/' "$stool/package.json"
expect_failure nul-name "\$.package: \"stool\\u0000vendra.glb\": expected a file name"

run 1 build --max-package-size 16K "$fixtures" "$work/first"
contains "$err" "the package \"stoolvendra.glb\" grows past its size limit of 16 KiB" "size limit"
[ "$(sha1sum <"$work/first/Linux/stoolvendra.glb")" == "$hash" ] ||
    fail "a build over the size limit changed the earlier output"
run 2 build --max-package-size 12X "$fixtures" "$work/first"
contains "$err" "--max-package-size: \"12X\" is not a size" "a bad size"
run 0 build --max-package-size=1G "$fixtures" "$work/third"
cmp -s "$work/first/Linux/stoolvendra.glb" "$work/third/Linux/stoolvendra.glb" ||
    fail "a higher size limit changed the package"

# --- info: a package with a broken piece is described, and fails
cp "$work/first/Linux/stoolvendra.glb" "$work/damaged.glb"
png_at=$(LC_ALL=C grep -obUaP '\x89PNG' "$work/damaged.glb" | head -n 1 | cut -d: -f1)
printf 'X' | dd of="$work/damaged.glb" bs=1 seek="$png_at" conv=notrunc status=none
run 1 info "$work/damaged.glb"
contains "$out" "1 piece(s) could not be read" "info on a damaged package"
contains "$err" "is not a PNG or JPEG image" "info names the broken piece"
cp "$work/first/Linux/stoolvendra.glb" "$work/nul-name.glb"
LC_ALL=C sed -i 's/ash_grain/\\u0000ain/g' "$work/nul-name.glb" # same length: a NUL in a name
run 0 info "$work/nul-name.glb"
contains "$out" "texture \\u0000ain" "info shows a name with a NUL whole"

# --- a rebuild replaces the platform folders whole: a package whose source is gone goes too
broken renamed
sed -i 's/"stoolvendra.glb"/"stoolvendra2.glb"/' "$stool/package.json"
run 0 build "$work/renamed" "$work/first"
[ -e "$work/first/Linux/stoolvendra.glb" ] && fail "the package of a removed source is still there"
[ -f "$work/first/WebGL/stoolvendra2.glb" ] || fail "the renamed package is missing"
ls "$work/first" | grep -qv '^Linux$\|^WebGL$' && fail "temporary folders left: $(ls "$work/first")"

# --- the glTF validator
if [ -n "${ZELVAR_GLTF_VALIDATOR:-$modules}" ]; then
    ZELVAR_GLTF_VALIDATOR=${ZELVAR_GLTF_VALIDATOR:-$modules} \
        bash "$here/validate-packages.sh" "$work/second/Linux" >"$work/validator" 2>&1
    status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || fail "glTF validator: $(cat "$work/validator")"
    [ "$status" -eq 77 ] && echo "note: $(cat "$work/validator")"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "zelvar-pack: all checks passed"
