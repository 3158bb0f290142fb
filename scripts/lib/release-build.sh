# Sourced by scripts/run and scripts/zelvar-cli: sets the machine up and brings the release build
# of the configurator and its tools up to date (zelvar, zelvar-cli, zelvar-pack and the staged
# data). Everything it says goes to standard error, so the program's own output, which follows on
# standard output, stays clean:
#
#     source "$(dirname "$0")/lib/release-build.sh"
#     build_release run        # "run" prefixes its messages
#     exec "$zelvar_release/apps/zelvar/zelvar" "$@"

zelvar_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
zelvar_release=$zelvar_repo/build/release

# Ninja's output, shown compactly: on a terminal each progress line replaces the one before, in a
# log every one shows. A failed step shows with everything it said; the compiler's warnings are
# counted, and the whole output is kept in $zelvar_release/last-build.log. A build with nothing
# to compile, which still stages the data, says nothing. Sets _build_worked when the build did
# more.
_show_build() {
    local who=$1 announce=$2 tty=0 cols=80 line progress=0 failing=0 warnings=0
    local log=$zelvar_release/last-build.log
    _build_worked=0
    : >"$log"
    if [[ -t 2 ]]; then
        tty=1
        cols=$({ stty size </dev/tty | cut -d' ' -f2; } 2>/dev/null || true)
        [[ $cols =~ ^[0-9]+$ ]] || cols=80
    fi
    while IFS= read -r line; do
        echo "$line" >>"$log"
        if [[ $line =~ ^\[[0-9]+/[0-9]+\]\  ]]; then
            failing=0
            case $line in
            *"Re-checking globbed directories"* | *"Staging shipped data"*) continue ;;
            esac
            if ((!_build_worked)); then
                _build_worked=1
                if [[ -n $announce ]]; then echo "$who: $announce" >&2; fi
            fi
            if ((tty)); then
                printf '\r\033[K%s' "${line:0:cols-1}" >&2
                progress=1
            else
                echo "$line" >&2
            fi
            continue
        fi
        case $line in
        "FAILED: "* | "CMake Error"*) failing=1 ;;
        "ninja: no work to do.") continue ;;
        "ninja: "*) ;;
        *)
            if ((!failing)); then
                if [[ $line == *": warning: "* ]]; then warnings=$((warnings + 1)); fi
                continue
            fi
            ;;
        esac
        if ((progress)); then
            printf '\r\033[K' >&2
            progress=0
        fi
        echo "$line" >&2
    done
    if ((progress)); then printf '\r\033[K' >&2; fi
    if ((warnings)); then
        echo "$who: the compiler warned $warnings times (${log#"$zelvar_repo"/} has them)" >&2
    fi
}

# build_release WHO: exits with a message when setting up or building fails.
build_release() {
    local who=$1 started=$SECONDS announce="rebuilding after changes…" log
    (cd "$zelvar_repo" && ./scripts/install-deps --quiet) >&2 || {
        echo "$who: setting the machine up failed (scripts/install-deps)" >&2
        exit 1
    }
    if [[ ! -f $zelvar_release/build.ninja ]]; then
        echo "$who: building the configurator (first run takes a few minutes)…" >&2
        announce=""
    fi
    log=$(mktemp)
    if ! (cd "$zelvar_repo" && cmake --preset release) >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "$who: configuring the build failed" >&2
        exit 1
    fi
    rm -f "$log"
    local jobs restore
    jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
    # The filter runs in this shell (lastpipe), so _build_worked outlives the pipeline.
    restore=$(shopt -p lastpipe || true)
    shopt -s lastpipe
    if ! (cd "$zelvar_repo" && cmake --build --preset release -j "$jobs" \
        --target zelvar zelvar-cli zelvar-pack zelvar_data) 2>&1 |
        _show_build "$who" "$announce"; then
        echo "$who: the build failed; its messages are above (all of them in ${zelvar_release#"$zelvar_repo"/}/last-build.log)" >&2
        exit 1
    fi
    eval "$restore"
    if ((_build_worked)); then
        echo "$who: built in $((SECONDS - started)) s" >&2
    fi
}
