#!/usr/bin/env bash
# Runs one SQL test file in a fresh database cloned from the schema template.
# Usage: run-sql-test.sh FILE.sql
# Environment: PGHOST, PGPORT, PGUSER (the test cluster's superuser, who
# creates the database), TEMPLATE_DB (the database that holds the schema).
# The file runs as the schema's owner zqv_owner. Exits with psql's status.
set -uo pipefail

file=${1:?usage: run-sql-test.sh FILE.sql}
: "${TEMPLATE_DB:?TEMPLATE_DB must name the schema template database}"

db="sqltest_$(basename "$file" .sql)_$$_${RANDOM}${RANDOM}"

if ! createdb -T "$TEMPLATE_DB" -O zqv_owner "$db"; then
    echo "cannot create database $db from $TEMPLATE_DB" >&2
    exit 2
fi
trap 'dropdb --if-exists --force "$db" >/dev/null 2>&1 || true' EXIT

PGOPTIONS="-c role=zqv_owner" psql -X -q -v ON_ERROR_STOP=1 -d "$db" -f "$file"
status=$?
exit "$status"
