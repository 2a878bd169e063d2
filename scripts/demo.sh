#!/usr/bin/env bash
# Runs the program against a private PostgreSQL cluster that holds a demo
# school, through PgBouncer in transaction pooling as on the schools' server.
# The first run creates the cluster and loads the demo; later runs reuse it
# and its data. Both stop when the program exits.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages
[ "${ZQV_NO_BUILD:-}" = 1 ] || build_program

if [ "$(id -u)" -eq 0 ]; then
    DEMO_HOME=${ZQV_DEMO_HOME:-/var/lib/zqv-demo}
else
    DEMO_HOME=${ZQV_DEMO_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/zqv-demo}
fi
PORT=${ZQV_DEMO_PORT:-6432}          # the program's: PgBouncer
PG_PORT=${ZQV_DEMO_PG_PORT:-6433}    # PostgreSQL behind it
DB=demolorvanta2026master
PGDIR=$DEMO_HOME/pg
CONFIG=$DEMO_HOME/xdg

mkdir -p "$DEMO_HOME"
chmod 755 "$DEMO_HOME"
start_cluster "$PGDIR" "$PG_PORT" 127.0.0.1
trap 'stop_pooler "$DEMO_HOME/pgbouncer"; stop_cluster "$PGDIR"' EXIT
# A signal leaves through the EXIT trap too, once the program has ended.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The program's shared folder: config.ini names the school, settings.ini the server.
mkdir -p "$CONFIG/zqv"
[ -f "$CONFIG/zqv/config.ini" ] || printf '[config]\nidproduct=DEMO\n' > "$CONFIG/zqv/config.ini"
if [ ! -f "$CONFIG/zqv/settings.ini" ]; then
    sed -e "s/^host=.*/host=127.0.0.1/" -e "s/^port=.*/port=$PORT/" \
        "$ZQV_ROOT/data/settings-default.ini" > "$CONFIG/zqv/settings.ini"
fi
# It holds the program's password: readable by its owner only.
chmod 600 "$CONFIG/zqv/settings.ini"

# PgBouncer asks for the account and password of settings.ini (kept as an md5
# secret); with no password it trusts the account.
setting() {
    awk -F= -v key="$1" '/^\[/ { section = $0 }
        section == "[database]" && $1 == key { sub(/^[^=]*=/, ""); print; exit }' \
        "$CONFIG/zqv/settings.ini"
}
DB_USER=$(setting user)
DB_PASSWORD=$(setting password)

# The schema runs as its owner; the program logs in as the account of
# settings.ini, which may only read and write rows.
if ! psql -X -h "$PGDIR" -p "$PG_PORT" -U postgres -d postgres -tAc \
        "select 1 from pg_database where datname = '$DB'" | grep -q 1; then
    log "creating the demo database"
    psql -X -q -h "$PGDIR" -p "$PG_PORT" -U postgres -d postgres -c "create database $DB" >/dev/null
    apply_schema "$PGDIR" "$PG_PORT" "$DB" "$DB_USER" "$DB_PASSWORD"
    psql -X -q -h "$PGDIR" -p "$PG_PORT" -U postgres -d "$DB" -v ON_ERROR_STOP=1 \
        -f "$ZQV_ROOT/data/schema/demo-school.sql" >/dev/null
fi

SECRET=
[ -z "$DB_PASSWORD" ] || SECRET=md5$(printf '%s%s' "$DB_PASSWORD" "$DB_USER" | md5sum | cut -d' ' -f1)
start_pooler "$DEMO_HOME/pgbouncer" "$PORT" "$PGDIR" "$PG_PORT" "$DB_USER" "$SECRET"
log "the demo runs through PgBouncer in transaction pooling on 127.0.0.1:$PORT (PostgreSQL on $PG_PORT behind it)"

export XDG_CONFIG_DIRS=$CONFIG
"$ZQV_BUILD/zqv" "$@"
