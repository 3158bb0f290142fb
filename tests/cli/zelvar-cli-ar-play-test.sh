#!/usr/bin/env bash
# zelvar-cli ar-play: the shipped AR scenarios played headless, their notifications in order,
# the frames written as pictures, and a faulty scenario named with its JSON path.
#
#     tests/cli/zelvar-cli-ar-play-test.sh build/debug/apps/zelvar-cli/zelvar-cli build/debug/data
set -uo pipefail

cli=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tool=$cli
tool_args=(ar-play)
source "$(dirname "$0")/../support/shell-test.sh"

# The living room: initialised, started, searching, then tracked with the floor found.
run 0 living-room --frames 30 --fps 15 --data "$data"
order=$(printf '%s\n' "$out" | sed -E 's/^frame [0-9]+ t=[0-9.]+ //' | grep -E \
    '^(initialised|started|device pose|floor found)' | cut -c1-40)
equals "$order" "initialised
started
device pose limited, initialising
device pose limited, no detection (guida
device pose tracked, normal
floor found under the view centre at -0." "the living room's notifications"
contains "$out" "light estimate 950, 5600 K" "the living room's light"

# The hallway: poor tracking spells before the floor is found late.
run 0 shaky-hallway --frames 60 --fps 15 --data "$data"
contains "$out" "device pose limited, excessive motion" "the hallway"
contains "$out" "device pose limited, insufficient light" "the hallway"
contains "$out" "device pose no pose, relocalising" "the hallway"

# The reading nook: no floor tracking, an image target seen and lost.
run 0 poster-nook --frames 75 --fps 15 --data "$data"
contains "$out" "no terrain tracker: image targets only" "the nook"
contains "$out" "image target CatalogueCover: no pose -> detected" "the nook"
contains "$out" "image target CatalogueCover: extended tracked -> no pose" "the nook"

# Pictures, where the machine can draw headless.
"$cli" ar-play living-room --frames 20 --fps 10 --size 64x48 --out "$work/frames" \
    --data "$data" >/dev/null 2>"$work/err"
status=$?
if grep -q "no pictures without a GPU context" "$work/err"; then
    echo "no headless GPU context: the pictures are not checked"
else
    equals "$status" 0 "ar-play --out exit status ($(cat "$work/err"))"
    equals "$(ls "$work/frames" | wc -l | tr -d ' ')" 20 "frames written"
    equals "$(head -c 4 "$work/frames/frame-0020.png" | tail -c 3)" "PNG" "a frame is a PNG file"
fi

# Placing: a scripted tap puts each article down once the floor (or the target) is found.
run 0 living-room --frames 60 --fps 15 --place ChairKestrup --place LampHeddrup --data "$data"
contains "$out" "placing ChairKestrup: it follows the view centre" "placing on the floor"
contains "$out" "placed ChairKestrup at" "the chair placed"
contains "$out" "placed LampHeddrup at" "the lamp placed after the chair"
run 0 poster-nook --frames 45 --fps 15 --place LampSvelmo --data "$data"
contains "$out" "placed LampSvelmo at" "placing on the image target"
run 2 living-room --place Stool
contains "$err" "--place needs a catalogue article: TableArvelund" "an unknown article"

# Faults: one message with the file and the JSON path; bad arguments exit 2.
printf '{"timeline": [{"at": 0, "status": "trakced", "detail": "normal"}]}' >"$work/bad.json"
run 1 "$work/bad.json"
contains "$err" "$work/bad.json: \$.timeline[0].status: unknown value \"trakced\"" "a bad status"
equals "$(printf '%s\n' "$err" | grep -c .)" 1 "one line for a bad scenario"
run 1 no-such-room --data "$data"
contains "$err" "no-such-room.json: \$: cannot read the scenario" "an unknown scenario"
run 2 living-room --frames zero
contains "$err" "--frames needs a number" "a bad frame count"
run 2
contains "$err" "no scenario" "no scenario"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "zelvar-cli ar-play: all checks passed"
