#!/usr/bin/env bash
# Installs what is missing, builds, starts a private PostgreSQL cluster, runs
# every test, and stops the cluster again.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages
[ "${ZQV_NO_BUILD:-}" = 1 ] || build_program

PGDIR=$(mktemp -d /tmp/zqv-test-XXXXXX)
chmod 755 "$PGDIR"
PORT=${ZQV_TEST_PORT:-$((20000 + RANDOM % 20000))}
trap 'stop_cluster "$PGDIR"; rm -rf "$PGDIR"' EXIT
start_cluster "$PGDIR" "$PORT"

export PGHOST=$PGDIR PGPORT=$PORT PGUSER=postgres TEMPLATE_DB=zqv_template
psql -X -q -d postgres -c "create database zqv_template" >/dev/null
apply_schema "$PGHOST" "$PGPORT" zqv_template
psql -X -q -d postgres -c "alter database zqv_template is_template true" >/dev/null

cd "$ZQV_BUILD"
ctest --output-on-failure -j "$(nproc)" "$@"
