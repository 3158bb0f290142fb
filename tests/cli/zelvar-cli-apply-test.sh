#!/usr/bin/env bash
# zelvar-cli apply on the built-in catalogue: a choice changes what the printed model shows
# (variants, materials, transforms, light), and a bad choice exits 1 with a message.
#
#     tests/cli/zelvar-cli-apply-test.sh build/debug/apps/zelvar-cli/zelvar-cli build/debug/data
set -uo pipefail

cli=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tool=$cli
source "$(dirname "$0")/../support/shell-test.sh"

# run EXPECTED_EXIT ARGS...: runs "zelvar-cli apply ARGS", keeping its output in $out and $err.
run() {
    local expected=$1
    shift
    "$cli" apply "$@" --data "$data" >"$work/out" 2>"$work/err"
    local status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    if [ "$status" -ne "$expected" ]; then
        fail "zelvar-cli apply $* exited $status, expected $expected; stderr: $err"
    fi
}

# object PATH: the printed line of one object (one object a line).
object() {
    grep -F "{\"path\":\"$1\"," "$work/out"
}

# has PATH NEEDLE WHAT: the object's line contains the needle.
has() {
    local line
    line=$(object "$1")
    case "$line" in
    *"$2"*) ;;
    *) fail "$3: $1 lacks [$2]; it is: ${line:-<no such object>}" ;;
    esac
}


# ---- the table: top variant, base material, length
T=TableArvelund
run 0 "$T"
contains "$out" '"sku": "ARV-F-160-90-OAK-STR-STL"' "default table"
has "$T/Top/Top_Oak" '"active":true' "default top"
has "$T/Top/Top_Walnut" '"active":false' "default top"
has "$T/Legs/Leg_0" '"name":"SteelBlack"' "default base"
has "$T/Legs/Leg_0" '"position":[-0.71,0.3625,0.38]' "default length"
default=$out

run 0 "$T" --set matTop=WAL --set matBase=BRS --set dilLength=240 --set diwWidth=100
contains "$out" '"sku": "ARV-F-240-100-WAL-STR-BRS"' "chosen table"
has "$T/Top/Top_Oak" '"active":false' "walnut top"
has "$T/Top/Top_Walnut" '"active":true' "walnut top"
has "$T/Legs/Leg_0" '"name":"BrassBrushed"' "brass base"
has "$T/Legs/Leg_0" '"position":[-1.11,0.3625,0.43]' "240 by 100 cm"
has "$T/Top" '"scale":[1.5,1.0,1.1111]' "240 by 100 cm"

run 0 "$T" --configuration ARV-X
has "$T/Extension" '"active":true' "extendable table"

# The same choices always print the same text.
run 0 "$T"
[ "$out" == "$default" ] || fail "two runs of the default table differ"

# ---- the lamp: shade material, height, switch variant and light
L=LampHeddrup
run 0 "$L"
has "$L/Head/Shade/Light" '"intensity":1.0' "default light"
has "$L/Switch/Switch_Dimmer" '"active":false' "default switch"
run 0 "$L" --set matShade=SOC --set dihHeight=170 --set geoSwitch=DIM
has "$L/Head/Shade/ShadeOuter" '"name":"ShadeOchre"' "ochre shade"
has "$L/Head" '"position":[0.0,1.66,0.0]' "170 cm lamp"
has "$L/Switch/Switch_Dimmer" '"active":true' "dimmer"
has "$L/Switch/Switch_Foot" '"active":false' "dimmer"
has "$L/Head/Shade/Light" '"intensity":0.6' "dimmed light"

# ---- bad requests: exit 1, a message, nothing on standard output
run 1 "$T" --set matFoo=OAK
contains "$err" "has no option group 'matFoo'" "unknown group"
[ -z "$out" ] || fail "an unknown group still printed a state"
run 1 "$T" --set matTop=XXX
contains "$err" "has no option 'XXX' (options: OAK, ASH, WAL, BLK)" "unknown option"
run 1 "$T" --set diwWidth=100
contains "$err" "not on offer" "option filtered out at 160 cm"
run 1 "$L" --set geoSwitch=NOPE
contains "$err" "has no option 'NOPE'" "unknown lamp option"
run 1 NoSuchArticle
contains "$err" 'no catalogue article named "NoSuchArticle"; the catalogue has TableArvelund, ChairKestrup, ChairMorlind, SofaTavnesby, ArmchairBelvard, ShelfOstravik, ShelfKorvelund, SideboardLinmarsk, LampHeddrup, LampSvelmo, LampGrindvar' "unknown article"
run 1 "$T" --configuration ARV-Z
contains "$err" "no such configuration" "unknown configuration"

# ---- links: the link of a configuration opens the same configuration in a new run, also when
# read back from its QR code by a real scanner
base=https://shop.example.invalid/configure
"$cli" link "$T" --set matTop=WAL --set geoEdge=BEV --base "$base" --qr "$work/qr.png" \
    --data "$data" >"$work/link" 2>"$work/err" || fail "link exited $?: $(cat "$work/err")"
link=$(cat "$work/link")
case "$link" in
"$base?"*) ;;
*) fail "the link does not start with the base: $link" ;;
esac
run 0 "$T" --set matTop=WAL --set geoEdge=BEV
expected=$(grep -o '"sku": "[^"]*"' "$work/out" | head -n 1)
run 0 "$T" --link "$link"
got=$(grep -o '"sku": "[^"]*"' "$work/out" | head -n 1)
[ -n "$expected" ] && [ "$got" = "$expected" ] || fail "the link opened $got, not $expected"
if command -v zbarimg >/dev/null; then
    scanned=$(zbarimg --raw -q "$work/qr.png" 2>/dev/null)
    [ "$scanned" = "$link" ] || fail "the QR code reads [$scanned], not the link [$link]"
else
    echo "note: zbarimg is missing (scripts/install-deps installs it); the QR code is not read back"
fi
run 1 "$T" --link "$base?NOPE+matTop+WAL"
contains "$err" "the article has no configuration NOPE" "a link of another article"
run 1 "$T" --link "$base?AF+matTop+%ZZ"
contains "$err" "--link:" "a link with a bad escape"
"$cli" link "$T" --data "$data" >/dev/null 2>"$work/err" && fail "link without --base exited 0"
contains "$(cat "$work/err")" "link needs --base URL" "link without a base"
"$cli" link "$T" --base "$base$(head -c 3000 /dev/zero | tr '\0' x)" --qr "$work/long.png" \
    --data "$data" >/dev/null 2>"$work/err" && fail "a link too long for a QR code exited 0"
contains "$(cat "$work/err")" "too long for a QR code" "a link too long for a QR code"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "zelvar-cli apply and link: all checks passed"
