# Shared by the tests that drive Debian's headless Chromium with the npm package playwright-core:
# finds the browser and the npm packages, and skips (exit 77) with the reason when something is
# missing. Source it after setting $modules_argument (a node_modules folder or empty); it sets
# $modules, $chromium and $here (the calling script's folder).
#
#     modules_argument=${2:-}
#     source "$(dirname "$0")/../support/browser-test.sh"
#     require_browser playwright-core                      # npm packages the test needs
#     require_files "$web" index.html zelvar.js zelvar.wasm zelvar.data
#
# node_modules comes from $ZELVAR_MODEL_VIEWER, else $modules_argument, else
# ~/.cache/zelvar/model-viewer/node_modules (where scripts/test-all installs it); Chromium from
# $ZELVAR_CHROMIUM, else /usr/bin/chromium.

here=$(cd "$(dirname "$0")" && pwd)
chromium=${ZELVAR_CHROMIUM:-/usr/bin/chromium}

# require_browser PACKAGE...: node, Chromium and the npm packages, else exit 77.
require_browser() {
    modules=${ZELVAR_MODEL_VIEWER:-${modules_argument:-}}
    local package
    for package in "$@"; do
        if [ -z "$modules" ] || [ ! -d "$modules/$package" ]; then
            modules=$HOME/.cache/zelvar/model-viewer/node_modules
            break
        fi
    done
    if ! command -v node >/dev/null; then
        echo "SKIPPED: node is missing"
        exit 77
    fi
    if [ ! -x "$chromium" ]; then
        echo "SKIPPED: Chromium is missing at $chromium (scripts/install-deps installs it)"
        exit 77
    fi
    for package in "$@"; do
        if [ ! -d "$modules/$package" ]; then
            echo "SKIPPED: the npm package $package is missing" \
                "(set ZELVAR_MODEL_VIEWER; scripts/test-all installs it)"
            exit 77
        fi
    done
}

# require_files FOLDER FILE...: the built web page's files, else exit 77.
require_files() {
    local folder=$1 file
    shift
    for file in "$@"; do
        if [ ! -f "$folder/$file" ]; then
            echo "SKIPPED: the web page is not built ($folder/$file is missing)"
            exit 77
        fi
    done
}
