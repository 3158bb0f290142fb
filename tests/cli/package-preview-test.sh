#!/usr/bin/env bash
# The preview scene of every catalogue package against "zelvar-cli apply ARTICLE": its drawn
# nodes are exactly the drawn renderers of the default state, with the same materials, and its
# variants hold every option of each option group that changes a drawn material. Then the
# preview step twice on copies of the data with the plain packages: the same bytes.
#
#     tests/cli/package-preview-test.sh CLI PACK DATA PACKAGE-BUILD
set -uo pipefail

cli=$1
pack=$2
data=$3
plain=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tool=$cli
tool_args=(apply)
source "$(dirname "$0")/../support/shell-test.sh"

articles=(ArmchairBelvard ChairKestrup ChairMorlind LampGrindvar LampHeddrup LampSvelmo
    ShelfKorvelund ShelfOstravik SideboardLinmarsk SofaTavnesby TableArvelund)

# drawn JSON [all]: "path: material, material" for each enabled renderer of an active object
# (with "all", of every object), sorted.
drawn() {
    jq -r --arg all "${2:-}" '.objects[] | select((.activeInHierarchy or $all != "") and .renderers != null) | . as $o
        | .renderers[] | select(.enabled)
        | "\($o.path): \([.materials[].name // "(none)"] | join(", "))"' <<<"$1" | sort
}

# variant_view PACKAGE VARIANT: "path: material, material" for each drawn node of the preview
# scene as a glTF viewer shows it with the variant selected from the default view, sorted.
variant_view() {
    local length
    length=$(od -An -tu4 -j12 -N4 "$1" | tr -d ' ')
    tail -c +21 "$1" | head -c "$length" | jq -r --arg variant "$2" '
        def nodes($g; $i; $parent): $g.nodes[$i] as $n
            | (if $parent == "" then $n.name else "\($parent)/\($n.name)" end) as $path
            | (if $n.mesh != null then {path: $path, mesh: $n.mesh} else empty end),
              ($n.children // [] | .[] | nodes($g; .; $path));
        . as $g
        | ($g.extensions.KHR_materials_variants.variants | map(.name) | index($variant)) as $v
        | $g.scenes[$g.scene].nodes[] | nodes($g; .; "")
        | "\(.path): \([$g.meshes[.mesh].primitives[]
            | ([.extensions.KHR_materials_variants.mappings[]? | select(.variants | index($v))
                | .material] + [.material])[0]
            | $g.materials[.].name] | join(", "))"' | sort
}

# The text between a heading line of "zelvar-pack info" and the next heading.
section() { # section INFO HEADING
    awk -v heading="$2" '/^[^ ]/ { inside = ($0 == heading); next } inside' <<<"$1"
}

# listed TEXT PREFIX: the items of a "(PREFIX: a, b, c)" in a message, one a line.
listed() {
    sed -n "s/.*($2: \([^)]*\)).*/\1/p" <<<"$1" | tr ',' '\n' | sed 's/^ *//'
}

for article in "${articles[@]}"; do
    package=$data/AssetBundles/Linux/${article,,}.glb
    run 0 "$article" --data "$data"
    default=$out
    expected=$(drawn "$default")
    info=$("$pack" info "$package") || fail "zelvar-pack info $package failed"
    actual=$(section "$info" "preview scene (drawn nodes):" | sed 's/^  //; s/: mesh [^;]*; materials /: /' | sort)
    [ -n "$expected" ] || fail "$article: the default state draws nothing"
    equals "$actual" "$expected" "$article: the preview scene's drawn nodes"
    variants=$(section "$info" "material variants:" | sed 's/^  //; s/: [0-9]* primitive(s)$//')

    # Every group and option, from the messages of unknown ones; a group whose options change a
    # drawn material must have all its options as variants.
    run 1 "$article" --data "$data" --set "no-such-group=x"
    for group in $(listed "$err" groups); do
        run 1 "$article" --data "$data" --set "$group=no-such-option"
        options=$(listed "$err" options)
        changes=no
        for option in $options; do
            "$cli" apply "$article" --data "$data" --set "$group=$option" >"$work/state" 2>/dev/null ||
                continue # not on offer with the default choices
            state=$(drawn "$(cat "$work/state")" all)
            # Where the option is a variant, a viewer shows with it what the option draws.
            if grep -qxF "$group/$option" <<<"$variants"; then
                equals "$(variant_view "$package" "$group/$option")" \
                    "$(join -t '|' -o 2.1,2.2 <(sed 's/: /|/' <<<"$expected" | sort -t '|' -k1,1) \
                        <(sed 's/: /|/' <<<"$state" | sort -t '|' -k1,1) | sed 's/|/: /' | sort)" \
                    "$article: the variant $group/$option"
            fi
            # Paths drawn by default whose materials differ under the option.
            if [ -n "$(join -t '|' <(sed 's/: /|/' <<<"$expected" | sort) <(sed 's/: /|/' <<<"$state" | sort) |
                awk -F'|' '$2 != $3')" ]; then
                changes=yes
            fi
        done
        if [ "$changes" == yes ]; then
            for option in $options; do
                grep -qxF "$group/$option" <<<"$variants" ||
                    fail "$article: no variant $group/$option; the variants are: $variants"
            done
        fi
    done
done

# The same sources give the same bytes.
for copy in a b; do
    mkdir -p "$work/$copy"
    cp -r "$data/." "$work/$copy/"
    for platform in Linux WebGL; do
        cp "$plain/$platform/"* "$work/$copy/AssetBundles/$platform/"
    done
    cp "$plain/Linux/"*.glb "$work/$copy/resources/packages/"
    "$pack" preview "$work/$copy" >/dev/null 2>"$work/err" || fail "preview on a copy: $(cat "$work/err")"
done
diff -r "$work/a/AssetBundles" "$work/b/AssetBundles" >/dev/null ||
    fail "the preview step wrote different packages from the same sources"
cmp -s "$work/a/AssetBundles/Linux/tablearvelund.glb" "$data/AssetBundles/Linux/tablearvelund.glb" ||
    fail "the preview on a copy differs from the build's"
# Run again on its own output, it refuses rather than adding a second preview.
"$pack" preview "$work/a" >/dev/null 2>"$work/err" && fail "a second preview step succeeded"
contains "$(cat "$work/err")" "preview scene already" "the second preview step's error"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all package preview tests passed"
