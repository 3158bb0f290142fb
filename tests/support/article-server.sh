# Shared by the shell tests that run scripts/serve-articles: skipping without nginx and starting
# the server on a free port of 127.0.0.1. Source it; it uses $work (a temporary folder) and sets
# $server_pid and $port.
#
#     source "$(dirname "$0")/../support/article-server.sh"
#     require_nginx
#     start_article_server "$serve" "$data" "$work/server.log"   # exits 1 when it cannot start
#     stop_article_server

server_pid=""

# Exits with ctest's skip status when nginx is not installed.
require_nginx() {
    if ! command -v nginx >/dev/null && [ ! -x /usr/sbin/nginx ]; then
        echo "SKIPPED: nginx is missing (scripts/install-deps installs it)"
        exit 77
    fi
}

# A port nothing listens on; another start is tried if it is taken in the meantime.
start_article_server() {
    local serve=$1 data=$2 log=$3
    for _ in 1 2 3 4 5; do
        port=$((20000 + RANDOM % 20000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue
        "$serve" --port "$port" --data "$data" >"$log" 2>&1 &
        server_pid=$!
        for _ in $(seq 100); do
            grep -q "^ready on" "$log" && return 0
            kill -0 "$server_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
        server_pid=""
    done
    echo "FAIL: serve-articles did not start: $(cat "$log")"
    exit 1
}

stop_article_server() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
    fi
    server_pid=""
}
