# Shared by the command-line tool tests: failure counting, running the tool under test and
# checking its output. Source it after setting $work (a temporary folder) and $tool (the program;
# $tool_args, an array, goes before the test's own arguments).
#
#     tool=$cli; tool_args=(apply)
#     source "$(dirname "$0")/../support/shell-test.sh"
#     run 0 TableArvelund --set matTop=WAL
#     contains "$out" '"sku":' "the table's SKU"

failures=0
tool_args=(${tool_args[@]+"${tool_args[@]}"})

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# run EXPECTED_EXIT ARGS...: runs the tool, keeping its output in $out and $err.
run() {
    local expected=$1
    shift
    "$tool" ${tool_args[@]+"${tool_args[@]}"} "$@" >"$work/out" 2>"$work/err"
    local status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    if [ "$status" -ne "$expected" ]; then
        fail "$(basename "$tool") ${tool_args[*]+${tool_args[*]} }$* exited $status, expected $expected; stdout: $out; stderr: $err"
    fi
}

contains() { # contains TEXT NEEDLE WHAT
    case "$1" in
    *"$2"*) ;;
    *) fail "$3 lacks [$2]; it is: $1" ;;
    esac
}

equals() { # equals ACTUAL EXPECTED WHAT
    [ "$1" == "$2" ] || fail "$3: expected [$2], got [$1]"
}
