#!/usr/bin/env bash
# Runs the program against a private PostgreSQL cluster that holds a demo
# school. The first run creates the cluster and loads the demo; later runs
# reuse it and its data.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages
[ "${ZQV_NO_BUILD:-}" = 1 ] || build_program

if [ "$(id -u)" -eq 0 ]; then
    DEMO_HOME=${ZQV_DEMO_HOME:-/var/lib/zqv-demo}
else
    DEMO_HOME=${ZQV_DEMO_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/zqv-demo}
fi
PORT=${ZQV_DEMO_PORT:-6432}
DB=demolorvanta2026master
PGDIR=$DEMO_HOME/pg
CONFIG=$DEMO_HOME/xdg

mkdir -p "$DEMO_HOME"
chmod 755 "$DEMO_HOME"
start_cluster "$PGDIR" "$PORT" 127.0.0.1
trap 'stop_cluster "$PGDIR"' EXIT

if ! psql -X -h "$PGDIR" -p "$PORT" -U postgres -d postgres -tAc \
        "select 1 from pg_database where datname = '$DB'" | grep -q 1; then
    log "creating the demo database"
    psql -X -q -h "$PGDIR" -p "$PORT" -U postgres -d postgres -c "create database $DB" >/dev/null
    apply_schema "$PGDIR" "$PORT" "$DB"
    psql -X -q -h "$PGDIR" -p "$PORT" -U postgres -d "$DB" -v ON_ERROR_STOP=1 \
        -f "$ZQV_ROOT/data/schema/demo-school.sql" >/dev/null
fi

# The program's shared folder: config.ini names the school, settings.ini the server.
mkdir -p "$CONFIG/zqv"
[ -f "$CONFIG/zqv/config.ini" ] || printf '[config]\nidproduct=DEMO\n' > "$CONFIG/zqv/config.ini"
if [ ! -f "$CONFIG/zqv/settings.ini" ]; then
    sed -e "s/^host=.*/host=127.0.0.1/" -e "s/^port=.*/port=$PORT/" \
        "$ZQV_ROOT/data/settings-default.ini" > "$CONFIG/zqv/settings.ini"
fi

export XDG_CONFIG_DIRS=$CONFIG
"$ZQV_BUILD/zqv" "$@"
