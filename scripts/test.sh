#!/usr/bin/env bash
# Installs what is missing, builds, starts a private PostgreSQL cluster (unix
# socket and 127.0.0.1) with PgBouncer in transaction pooling in front of it,
# runs every test, and stops both again.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages
[ "${ZQV_NO_BUILD:-}" = 1 ] || build_program

PGDIR=$(mktemp -d /tmp/zqv-test-XXXXXX)
PORT=${ZQV_TEST_PORT:-$(free_port $((20000 + RANDOM % 20000)))}
trap 'stop_pooler "$PGDIR/pgbouncer"; stop_cluster "$PGDIR"; rm -rf "$PGDIR"' EXIT
start_cluster "$PGDIR" "$PORT" 127.0.0.1

# PGUSER, the superuser, creates and drops the tests' databases through the
# socket; the tests' sessions log in as zqv_app, with a password of this run
# (ZQV_APP_PASSWORD, tests/fixture/testdb.h) where they go over TCP.
export PGHOST=$PGDIR PGPORT=$PORT PGUSER=postgres
export TEMPLATE_DB=zqv_template DEMO_TEMPLATE_DB=zqv_demo_template
ZQV_APP_PASSWORD=$(random_password)
export ZQV_APP_PASSWORD
psql -X -q -d postgres -c "create database zqv_template" >/dev/null
apply_schema "$PGHOST" "$PGPORT" zqv_template zqv_app "$ZQV_APP_PASSWORD"
psql -X -q -d postgres -c "alter database zqv_template is_template true" >/dev/null
# Tests that need the demo school clone this one instead of loading it each time.
psql -X -q -d postgres -c "create database zqv_demo_template template zqv_template owner zqv_owner" >/dev/null
PGOPTIONS="-c role=zqv_owner" psql -X -q -d zqv_demo_template -v ON_ERROR_STOP=1 \
    -f "$ZQV_ROOT/data/schema/demo-school.sql" >/dev/null
psql -X -q -d postgres -c "alter database zqv_demo_template is_template true" >/dev/null

# The pooler/* tests reach their databases through it (tests/fixture/testdb.h)
# as the program's account, with its password.
ZQV_POOLER_PORT=${ZQV_POOLER_PORT:-$(free_port $((PORT + 1)))}
start_pooler "$PGDIR/pgbouncer" "$ZQV_POOLER_PORT" "$PGDIR" "$PORT" zqv_app \
    "$(scram_verifier "$PGDIR" "$PORT" zqv_app)"
export ZQV_POOLER_PORT

cd "$ZQV_BUILD"
ctest --output-on-failure -j "$(nproc)" "$@"
