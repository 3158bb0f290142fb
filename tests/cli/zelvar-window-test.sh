#!/usr/bin/env bash
# zelvar on screen and off: without a display it reports the catalogue on standard output, says
# it has no window and leaves one picture per article; on a virtual display (xvfb-run) it opens
# its window with the start screens (the privacy consent on a first start, answered with the
# keyboard), then the first article (or --article), runs --frames N and exits 0, and real X input
# (XTEST: a drag, keys) orbits the camera, changes an option, steps the article and quits.
# The window part is skipped, with a message, without xvfb-run or python3.
#
#     tests/cli/zelvar-window-test.sh build/debug/apps/zelvar/zelvar build/debug/data
set -uo pipefail

app=$1
data=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tool=$app
tool_args=(--data "$data" --persistent "$work/persistent")
source "$here/../support/shell-test.sh"

# png_size FILE: "WIDTH HEIGHT" from the PNG header, or nothing for another file.
png_size() {
    local header
    header=$(od -An -tx1 -N24 "$1" 2>/dev/null | tr -d ' \n')
    [ "${header:0:16}" == "89504e470d0a1a0a" ] || return
    echo "$((16#${header:32:8})) $((16#${header:40:8}))"
}

report=$(env -u DISPLAY "$app" --data "$data" --persistent "$work/persistent" --headless)
articles=$(grep -c '^\[Catalogue\] [A-Za-z]*: ' <<<"$report")
[ "$articles" -gt 1 ] || fail "the headless report names no articles"

# No display: the catalogue report, a clear message and the pictures, exit 0.
DISPLAY= run 0 --pictures "$work/pictures"
if [[ $err == *"built without GLFW"* ]]; then
    echo "skipped: this build has no window (configured with ZELVAR_GLFW_INPUT=OFF)"
    exit 77
fi
contains "$err" "no window (no display" "the run without a display"
contains "$err" "pictures of the catalogue's articles in $work/pictures" "where the pictures are"
equals "$(grep -c '^\[Catalogue\] [A-Za-z]*: ' <<<"$out")" "$articles" "the report's article lines"
pictures=0
for picture in "$work"/pictures/*.png; do
    [ -e "$picture" ] || continue
    pictures=$((pictures + 1))
    equals "$(png_size "$picture")" "1280 720" "$(basename "$picture")'s size"
    # A plain background compresses to a few kilobytes; a drawn article does not.
    [ "$(stat -c %s "$picture")" -gt 20000 ] || fail "$(basename "$picture") looks empty"
done
equals "$pictures" "$articles" "one picture per article"
# The default folder is a new one in the temporary folder, named on standard error.
TMPDIR=$work DISPLAY= run 0 --frames 1000000
[ -z "$(ls -d "$work"/zelvar-pictures-* 2>/dev/null)" ] ||
    fail "a run cut short by --frames still left pictures"

if ! command -v xvfb-run >/dev/null; then
    echo "SKIP (window part): xvfb-run is missing (scripts/install-deps brings xvfb)"
    [ "$failures" -eq 0 ] || exit 1
    exit 0
fi
# Under AddressSanitizer the X11 and GL client libraries leave a few hundred bytes of their own
# at exit (unsymbolised, outside our code), which the leak check would report as the app's; the
# renderer's own objects are leak-checked by the headless renderer tests.
# The window keeps the user's preferences in $XDG_DATA_HOME/Zelvar: a folder of the test's own,
# where this build ran before (the headless report stored its hash, without which the version
# check starts afresh), the privacy policy was accepted and the warning switched off, so the
# configurator comes up after the loading screen.
hash=$(tr -d ' \n' <"$work/persistent/preferences.json" |
    sed -n 's/.*"BrenvikApplicationHash":{"int":\(-\{0,1\}[0-9]*\)}.*/\1/p')
[ -n "$hash" ] || fail "the headless run stored no application hash"
mkdir -p "$work/xdg/Zelvar"
printf '{"BrenvikApplicationHash": {"int": %s}, "AcceptedPrivacyPolicy": {"int": 1}, "DontShowWarningAgain": {"int": 1}}\n' \
    "$hash" >"$work/xdg/Zelvar/preferences.json"
on_screen() {
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 XDG_DATA_HOME="$work/xdg" \
        xvfb-run -a -s "-screen 0 1280x800x24" "$@"
}

# The first start asks for the privacy consent, and only an answer lets the configurator up:
# the keyboard reaches the consent's buttons (Tab to the first, Enter presses it).
on_screen bash -c '
    "$1" --data "$2" --persistent "$3/fresh" --frames 5 --log info >"$3/out" 2>"$3/err" &
    app=$!
    for _ in $(seq 400); do grep -q "First frame" "$3/err" && break; sleep 0.05; done
    python3 "'"$here"'/x-input.py" wait 1.0 key Tab wait 0.3 key Return wait 1.0
    kill "$app" 2>/dev/null
    wait "$app"' first "$app" "$data" "$work"
err=$(cat "$work/err")
contains "$err" "[PrivacyGUI] Privacy policy hasn't been accepted yet" "the consent on a first start"
contains "$err" "[PrivacyGUI] Accepted Privacy Policy" "the consent accepted with the keyboard"
[[ $err != *"The configurator is shown"* ]] ||
    fail "the configurator came up before the warning was answered"

# The window: the first article, N frames, exit 0.
on_screen "$app" --data "$data" --frames 10 --log info >"$work/out" 2>"$work/err"
equals "$?" 0 "the window run's exit status"
out=$(cat "$work/out")
err=$(cat "$work/err")
contains "$out" "drag to orbit" "the help line"
first=$(grep -m1 '^[A-Z][A-Za-z]*: ' <<<"$out")
contains "$(grep -m1 '^\[Catalogue\]' <<<"$report")" "] ${first%%:*}: " \
    "the window's article, the catalogue's first"
contains "$err" "First frame in the window" "the window's first frame"
contains "$err" "The configurator is shown after" "the configurator after the start screens"
on_screen "$app" --data "$data" --frames 5 --article LampSvelmo >"$work/out" 2>"$work/err"
equals "$?" 0 "the run with --article"
contains "$(cat "$work/out")" "LampSvelmo: " "the article asked for"
on_screen "$app" --data "$data" --frames 5 --article NoSuchThing >"$work/out" 2>"$work/err"
equals "$?" 2 "an unknown article's exit status"
contains "$(cat "$work/err")" "no catalogue article named 'NoSuchThing'" "an unknown article"

# The AR view on a scenario: the simulated camera with its hints, where the loading screen waited
# for the AR engine; a refused camera gives its message and the 3D view; a broken scenario one
# message and exit 2, before any window opens.
on_screen "$app" --data "$data" --ar living-room --frames 20 --log info >"$work/out" 2>"$work/err"
equals "$?" 0 "the AR view's exit status"
contains "$(cat "$work/out")" "the AR view on 'Halvorsen living room" "the AR view's line"
contains "$(cat "$work/err")" "[ArSessionManager] The AR engine is initialised" "the AR engine up"
on_screen "$app" --data "$data" --ar camera-denied --frames 30 >"$work/out" 2>"$work/err"
equals "$?" 0 "the refused camera's exit status"
contains "$(cat "$work/out")" "permission denied). Showing the 3D view instead." \
    "the refused camera's message"
contains "$(cat "$work/out")" "TableArvelund: " "the 3D view after the refused camera"
printf '{"timeline": [{"at": 0, "status": "tracked"}], "flor": {}}' >"$work/broken.json"
on_screen "$app" --data "$data" --ar "$work/broken.json" >"$work/out" 2>"$work/err"
equals "$?" 2 "a broken scenario's exit status"
equals "$(grep -c '^\[error\]' "$work/err")" 1 "one message for a broken scenario"
contains "$(cat "$work/err")" "broken.json: \$.flor: unknown member" "the broken scenario's fault"

if ! command -v python3 >/dev/null; then
    echo "SKIP (input part): python3 is missing"
    [ "$failures" -eq 0 ] || exit 1
    exit 0
fi
# driven STEPS...: the window on the first article until Escape (or 3000 frames), with the
# steps sent as real X input once the first frame is shown.
driven() {
    on_screen bash -c '
        "$1" --data "$2" --frames 3000 --log info >"$3/out" 2>"$3/err" &
        app=$!
        for _ in $(seq 400); do grep -q "configurator is shown" "$3/err" && break; sleep 0.05; done
        folder=$3
        shift 3
        python3 "'"$here"'/x-input.py" wait 0.3 "$@" 2>"$folder/input"
        wait "$app"' driven "$app" "$data" "$work" "$@"
    status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    cat "$work/input" >&2
}
# The same, once more when an awaited effect never came: under a heavily loaded X server a
# synthetic key press can be lost before the window sees it (the app's own handling of keys is
# what the effect shows, and it is checked by the second run).
driven_again() {
    driven "$@"
    if grep -q "gave up waiting" "$work/input"; then
        echo "x-input: an awaited effect did not come; the run is repeated once"
        driven "$@"
    fi
}
# A key's effect is waited for (x-input.py until) rather than a fixed time, which a loaded
# machine may overrun: the lines the app writes for an article shown, an option chosen and the
# in-app log shown or hidden. The log takes the pointer a frame or two after it is shown, so a
# drag waits a little longer.
article_line='^[A-Z][A-Za-z]*: '
option_line='^[A-Z][A-Za-z]*: [A-Za-z]* = '
log_shown='The in-app log is shown'
log_hidden='The in-app log is hidden'
# The camera's azimuth when the window closed.
azimuth() { sed -n 's/.*orbit azimuth \([-0-9.]*\),.*/\1/p' <<<"$err"; }

driven wait 0.5 key Escape
equals "$status" 0 "Escape's exit status"
start=$(azimuth)
[ -n "$start" ] || fail "no camera line after Escape: $err"

# 400 px of the 1280 px window to the left turns the azimuth by about +56°.
driven drag 700 360 300 360 1 wait 1.5 key space until "$work/out" 1 "$option_line" key Escape
echo "drag: azimuth $start -> $(azimuth); $(grep -m1 " = " <<<"$out")"
equals "$status" 0 "the driven run's exit status"
turned=$(azimuth)
awk -v a="$start" -v b="$turned" 'BEGIN { d = b - a; exit !(d > 30 && d < 70) }' ||
    fail "a drag did not turn the camera by about 56° (from $start to $turned)"
grep -q '^[A-Z][A-Za-z]*: [A-Za-z]* = ' <<<"$out" || fail "Space changed no option: $out"

# Back-quote opens the in-app log over the whole view: the same drag on it leaves the camera
# where it was; back-quote again closes it and the drag turns the camera once more.
driven_again key grave until "$work/err" 1 "$log_shown" wait 0.5 drag 700 360 300 360 1 wait 1.0 \
    key Escape
equals "$status" 0 "the run with the in-app log's exit status"
held=$(azimuth)
echo "drag on the in-app log: azimuth $start -> $held"
awk -v a="$start" -v b="$held" 'BEGIN { d = b - a; exit !(d > -3 && d < 3) }' ||
    fail "a drag on the open in-app log turned the camera (from $start to $held)"
driven_again key grave until "$work/err" 1 "$log_shown" wait 0.3 key grave \
    until "$work/err" 1 "$log_hidden" wait 0.5 drag 700 360 300 360 1 wait 1.5 key Escape
awk -v a="$start" -v b="$(azimuth)" 'BEGIN { d = b - a; exit !(d > 30 && d < 70) }' ||
    fail "after closing the in-app log a drag did not turn the camera (to $(azimuth))"

driven_again key Right until "$work/out" 2 "$article_line" key Escape
second=$(grep '^[A-Z][A-Za-z]*: ' <<<"$out" | sed -n '2s/:.*//p')
echo "Right: ${first%%:*} -> $second"
[ -n "$second" ] && [ "$second" != "${first%%:*}" ] || fail "Right did not step the article: $out"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "zelvar window: all checks passed"
