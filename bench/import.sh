#!/usr/bin/env bash
# Times the student import of 3,000 rows directly and across a link of
# 40 ms round trip (bench/latencyproxy on loopback), beside the row-by-row
# way, on a private cluster with the demo school; stops everything again.
# Environment: BENCH_PORT (default 5495), BENCH_RTT_MS (default 40).
# Extra arguments go to importbench (for example --rows 1000).
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
source "$ZQV_ROOT/bench/servers.sh"

ensure_packages
build_program
cmake --build "$ZQV_BUILD" --target importbench >/dev/null

PORT=${BENCH_PORT:-5495}
RTT=${BENCH_RTT_MS:-40}
PROXY_PORT=$((PORT + 1))
DIR=$(mktemp -d /tmp/zqv-import-XXXXXX)
PROXY_PID=
trap '[ -n "$PROXY_PID" ] && kill "$PROXY_PID" 2>/dev/null; stop_cluster "$DIR"; rm -rf "$DIR"' EXIT

start_cluster "$DIR" "$PORT" 127.0.0.1
tcp_password "$DIR" "$PORT"
DB=zqv_import
psql -X -q -h "$DIR" -p "$PORT" -U postgres -d postgres -c "create database $DB" >/dev/null
apply_schema "$DIR" "$PORT" "$DB"
psql -X -q -h "$DIR" -p "$PORT" -U postgres -d "$DB" -v ON_ERROR_STOP=1 \
    -f "$ZQV_ROOT/data/schema/demo-school.sql" >/dev/null

start_slow_link "$PROXY_PORT" "$PORT" "$RTT"
log "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
"$ZQV_BUILD/importbench" --direct "127.0.0.1:$PORT" --slow "127.0.0.1:$PROXY_PORT" \
    --db "$DB" --rtt-ms "$RTT" "$@"
