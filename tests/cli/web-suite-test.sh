#!/usr/bin/env bash
# How the web build's ctest reports its suites (tests/support/web-suite.js and web-case.cmake),
# over a stand-in suite: each case gets its own verdict, output and skip from one run of the
# suite, a crash fails the case it stopped in and every case it kept from running, and a suite
# that went wrong without a failed case to show it fails its run test.
#
#     tests/cli/web-suite-test.sh tests/support/web-suite.js CMAKE CTEST
set -uo pipefail

script=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
cmake=$2
ctest=$3
node=$(command -v node) || {
    echo "node is missing (scripts/install-deps installs it): skipped"
    exit 77
}
suite=$(cd "$(dirname "$0")" && pwd)/fixtures/web-suite/fake-suite.js
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

"$node" "$script" list "$suite" "$work/cases.cmake" "$work/results" fake "$cmake" ||
    fail "listing the stand-in's cases failed"
cat >"$work/CTestTestfile.cmake" <<TESTS
add_test(fake_run "$node" "$script" run "$suite" "$work/results")
set_tests_properties(fake_run PROPERTIES FIXTURES_SETUP fake)
include("$work/cases.cmake")
TESTS

# expect MODE "TEST VERDICT"...: runs ctest over the stand-in run as MODE and compares each
# test's verdict (Passed, Failed, Skipped, Not Run) with the expected ones.
expect() {
    local mode=$1
    shift
    FAKE_SUITE=$mode "$ctest" --test-dir "$work" --output-on-failure >"$work/$mode.log" 2>&1
    local got
    got=$(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) \.*[* ]*\([A-Za-z][A-Za-z ]*[a-z]\) .*/\1 \2/p' \
        "$work/$mode.log")
    local wanted
    wanted=$(printf '%s\n' "$@")
    [ "$got" == "$wanted" ] || fail "$mode: expected
$wanted
got
$got
from
$(cat "$work/$mode.log")"
}

expect cases "fake_run Passed" "Plain.Passes Passed" "Plain.Fails Failed" "Plain.IsSkipped Skipped" \
    "Plain.Crashes Passed" "Cases/Table.Checks/Equals_abc Passed"
# A failed case shows its own lines, not its neighbours'.
grep -q "Expected equality of these values: 1 and 2" "$work/cases.log" || fail "no failure message"
grep -q "no server in the web build" "$work/cases.log" && fail "a skipped case's output shown as a failure's"

expect crash "fake_run Passed" "Plain.Passes Passed" "Plain.Fails Failed" "Plain.IsSkipped Failed" \
    "Plain.Crashes Failed" "Cases/Table.Checks/Equals_abc Failed"
grep -q "the suite stopped during this case (exit status 7)" "$work/crash.log" ||
    fail "the crashed case does not say so"
grep -q "Plain.Fails: no result; the suite stopped before this case" "$work/crash.log" ||
    fail "a case the crash kept from running does not say so"

expect bad-exit "fake_run Failed" "Plain.Passes Not Run" "Plain.Fails Not Run" \
    "Plain.IsSkipped Not Run" "Plain.Crashes Not Run" "Cases/Table.Checks/Equals_abc Not Run"
grep -q "did not end as gtest does (exit status 3)" "$work/bad-exit.log" ||
    fail "the run test does not name the exit status"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "web suite reporting: all checks passed"
