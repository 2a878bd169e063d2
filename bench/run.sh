#!/usr/bin/env bash
# Times the views on a generated shared server: starts a private PostgreSQL
# cluster, loads the schema and the scale data of generate.sql, builds and
# runs viewbench, prints its table and stops the cluster again.
#
# Environment: BENCH_PORT (default 5493), BENCH_DIR (cluster folder, default
# a fresh one under /tmp), BENCH_SCHOOLS (schools generated, default 100),
# ZQV_BENCH_BUILD (where viewbench is built, default
# build-bench), BENCH_KEEP=1 to leave the cluster running for a look with psql.
# Extra arguments go to viewbench (for example --runs 51).
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
source "$ZQV_ROOT/bench/servers.sh"

PORT=${BENCH_PORT:-5493}
DIR=${BENCH_DIR:-$(mktemp -d /tmp/zqv-bench-XXXXXX)}
OUT=${ZQV_BENCH_BUILD:-$ZQV_ROOT/build-bench}
DB=zqv_bench

if [ "${BENCH_KEEP:-0}" != 1 ]; then
    trap 'stop_cluster "$DIR"; [ -n "${BENCH_DIR:-}" ] || rm -rf "$DIR"' EXIT
fi

mkdir -p "$OUT"
log "building viewbench"
g++ -O2 -std=c++20 -Wall -Wextra -o "$OUT/viewbench" "$ZQV_ROOT/bench/viewbench.cpp" \
    -I"$(pg_config --includedir)" -lpq

start_cluster "$DIR" "$PORT"
export PGHOST=$DIR PGPORT=$PORT PGUSER=postgres PGDATABASE=$DB

load_generated "$DB"

# Other work on the machine shows in the times; say how busy it was.
log "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
"$OUT/viewbench" "$@"
