#!/usr/bin/env bash
# Times the cashier's actions (scan, post a month, reopen, settle, cancel),
# the saves of the savings and cash desks (a savings movement, a cash-book
# entry, a deposit to the treasurer) and the reads the cashier's actions
# make for one student, on a generated shared server,
# directly and across a link of 40 ms round trip (bench/latencyproxy on
# loopback); stops everything again.
#
# Environment: BENCH_PORT (default 5601; the proxy listens on the next port),
# BENCH_SCHOOLS (schools generated, default 100), BENCH_RTT_MS (default 40),
# BENCH_DIR (cluster folder, default a fresh one under /tmp; a kept one with
# the data already generated is used as it is, BENCH_KEEP=1 keeps it).
# Extra arguments go to cashierbench (for example --runs 31).
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
source "$ZQV_ROOT/bench/servers.sh"

ensure_packages
build_program
cmake --build "$ZQV_BUILD" --target cashierbench >/dev/null

PORT=${BENCH_PORT:-5601}
RTT=${BENCH_RTT_MS:-40}
PROXY_PORT=$((PORT + 1))
DIR=${BENCH_DIR:-$(mktemp -d /tmp/zqv-cashier-XXXXXX)}
DB=zqv_cashier_${BENCH_SCHOOLS:-100}
PROXY_PID=
cleanup() {
    [ -n "$PROXY_PID" ] && kill "$PROXY_PID" 2>/dev/null
    if [ "${BENCH_KEEP:-0}" != 1 ]; then
        stop_cluster "$DIR"
        [ -n "${BENCH_DIR:-}" ] || rm -rf "$DIR"
    fi
}
trap cleanup EXIT

start_cluster "$DIR" "$PORT" 127.0.0.1
export PGHOST=$DIR PGPORT=$PORT PGUSER=postgres
tcp_password "$DIR" "$PORT"
if [ "$(psql -X -At -d postgres -c "select count(*) from pg_database where datname = '$DB'")" != 1 ]; then
    load_generated "$DB"
fi

start_slow_link "$PROXY_PORT" "$PORT" "$RTT"
log "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
"$ZQV_BUILD/cashierbench" --direct "127.0.0.1:$PORT" --slow "127.0.0.1:$PROXY_PORT" \
    --db "$DB" --rtt-ms "$RTT" "$@"
