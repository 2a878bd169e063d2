# Shared steps of the two commands: packages, build, private PostgreSQL cluster.
# Sourced, not run.
set -euo pipefail

ZQV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ZQV_BUILD=${ZQV_BUILD:-$ZQV_ROOT/build}
ZQV_PACKAGES=(cmake g++ ninja-build pkg-config qt6-base-dev libgl-dev libpq-dev postgresql
              libfreexl-dev libsodium-dev poppler-utils fonts-dejavu-core fonts-urw-base35 qt6-l10n-tools pgbouncer)

log() { printf '== %s\n' "$*" >&2; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"
    elif command -v sudo >/dev/null 2>&1; then sudo "$@"
    else log "need root to run: $*"; return 1
    fi
}

ensure_packages() {
    local missing=()
    for p in "${ZQV_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        log "installing ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
}

build_program() {
    local gen=()
    command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
    if [ ! -f "$ZQV_BUILD/CMakeCache.txt" ]; then
        cmake -S "$ZQV_ROOT" -B "$ZQV_BUILD" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$ZQV_BUILD" -j "$(nproc)"
}

pg_bin() {
    ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1
}

# Runs a PostgreSQL tool as the cluster's owner (postgres when we are root).
as_pg() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

# start_cluster DIR PORT [LISTEN]: creates the cluster on first use, starts it.
# The socket lives in DIR; LISTEN is a TCP address ('' for sockets only).
start_cluster() {
    local dir=$1 port=$2 listen=${3:-}
    local bin; bin=$(pg_bin)
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    if [ ! -f "$dir/data/PG_VERSION" ]; then
        as_pg "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
    fi
    if ! as_pg "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
        as_pg "$bin/pg_ctl" -D "$dir/data" -w -l "$dir/server.log" \
            -o "-p $port -k $dir -c listen_addresses='$listen' -c fsync=off -c max_connections=200" \
            start >/dev/null
    fi
}

stop_cluster() {
    local dir=$1
    as_pg "$(pg_bin)/pg_ctl" -D "$dir/data" -m fast stop >/dev/null 2>&1 || true
}

# apply_schema HOST PORT DB [APP_USER [APP_PASSWORD]]: the two accounts
# (data/schema/accounts.sql, as the superuser; an existing role is kept),
# then the numbered schema files in order as the owner zqv_owner, the last
# of which grants the program's account (default zqv_app) its rows.
apply_schema() {
    shopt -s nullglob
    local host=$1 port=$2 db=$3 app=${4:-zqv_app} password=${5:-}
    psql -X -q -h "$host" -p "$port" -U postgres -d "$db" -v ON_ERROR_STOP=1 \
        -v app_user="$app" -v app_password="$password" -f "$ZQV_ROOT/data/schema/accounts.sql" >/dev/null
    for f in "$ZQV_ROOT"/data/schema/[0-9]*.sql; do
        PGOPTIONS="-c role=zqv_owner" psql -X -q -h "$host" -p "$port" -U postgres -d "$db" \
            -v ON_ERROR_STOP=1 -v app_user="$app" -f "$f" >/dev/null
    done
}

# The first port from $1 on that nothing listens to on 127.0.0.1.
free_port() {
    local p=$1
    while (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; do p=$((p + 1)); done
    echo "$p"
}

# start_pooler DIR PORT PGSOCKET PGPORT [USER SECRET]: PgBouncer in transaction
# pooling on 127.0.0.1:PORT in front of the cluster whose socket is in
# PGSOCKET, every database under its own name (the `*` entry), four server
# connections per database and user. Its config, log and pid live in DIR.
# With a SECRET (plain or md5...) USER logs in with that password, else USER
# is trusted. PgBouncer refuses to run as root: it runs as postgres then.
start_pooler() {
    local dir=$1 port=$2 pgsocket=$3 pgport=$4 user=${5:-postgres} secret=${6:-}
    local bin i
    bin=$(command -v pgbouncer || echo /usr/sbin/pgbouncer)
    stop_pooler "$dir"   # left running by a killed run
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        # On a machine with systemd, installing the package starts its own
        # PgBouncer on 6432.
        log "port $port is taken (the system's PgBouncer? systemctl stop pgbouncer)"
        return 1
    fi
    mkdir -p "$dir"
    (umask 077; printf '"%s" "%s"\n' "$user" "$secret" > "$dir/userlist.txt")
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir" "$dir/userlist.txt"; fi
    cat > "$dir/pgbouncer.ini" <<EOF
[databases]
* = host=$pgsocket port=$pgport

[pgbouncer]
listen_addr = 127.0.0.1
listen_port = $port
unix_socket_dir =
auth_type = $([ -n "$secret" ] && echo md5 || echo trust)
auth_file = $dir/userlist.txt
pool_mode = transaction
default_pool_size = 4
max_client_conn = 400
logfile = $dir/pgbouncer.log
pidfile = $dir/pgbouncer.pid
EOF
    as_pg "$bin" -d -q "$dir/pgbouncer.ini"
    for i in $(seq 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
        sleep 0.1
    done
    log "PgBouncer did not start on port $port (see $dir/pgbouncer.log)"
    return 1
}

# Stops the PgBouncer of DIR, if its pid file names one that runs DIR's config
# (a pid file left by a killed run may name another process by now).
stop_pooler() {
    local dir=$1 pid i
    pid=$(cat "$dir/pgbouncer.pid" 2>/dev/null) || return 0
    tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -qF "$dir/pgbouncer.ini" || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    for i in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
}
