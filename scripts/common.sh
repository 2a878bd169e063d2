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

# start_cluster DIR PORT [LISTEN [DATABASES]]: creates the cluster on first
# use, starts it. The socket lives in DIR, a folder only the cluster's owner
# may enter (root passes anyway), so a session through it is trusted. LISTEN
# is a TCP address ('' for sockets only) where every account logs in with its
# SCRAM password (the superuser has none, so it cannot log in there), into
# DATABASES only (comma-separated; default all).
start_cluster() {
    local dir=$1 port=$2 listen=${3:-} databases=${4:-all}
    local bin; bin=$(pg_bin)
    mkdir -p "$dir"
    chmod 700 "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    if [ ! -f "$dir/data/PG_VERSION" ]; then
        as_pg "$bin/initdb" -D "$dir/data" -U postgres --auth-local=trust --auth-host=reject \
            -E UTF8 --no-sync --locale=C.UTF-8 >/dev/null
    fi
    # Written at every start: a cluster of an earlier version trusted TCP too.
    printf '%s\n' 'local all all trust' "host $databases all 127.0.0.1/32 scram-sha-256" \
        "host $databases all ::1/128 scram-sha-256" | as_pg tee "$dir/data/pg_hba.conf" >/dev/null
    if ! as_pg "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
        as_pg "$bin/pg_ctl" -D "$dir/data" -w -l "$dir/server.log" \
            -o "-p $port -k $dir -c listen_addresses='$listen' -c password_encryption=scram-sha-256 -c fsync=off -c max_connections=200" \
            start >/dev/null
    else
        as_pg "$bin/pg_ctl" -D "$dir/data" reload >/dev/null
    fi
}

stop_cluster() {
    local dir=$1
    as_pg "$(pg_bin)/pg_ctl" -D "$dir/data" -m fast stop >/dev/null 2>&1 || true
}

# psql_set NAME VALUE: a \set line for psql's standard input. Any local user
# may read a process's arguments, so a secret reaches psql this way, never
# as -v NAME=VALUE.
psql_set() {
    local v=${2//\\/\\\\}
    v=${v//\'/\\\'}
    printf "\\\\set %s '%s'\\n" "$1" "$v"
}

# apply_schema HOST PORT DB [APP_USER [APP_PASSWORD]]: the two accounts
# (data/schema/accounts.sql, as the superuser; an existing role is kept),
# then the numbered schema files in order as the owner zqv_owner, the last
# of which grants the program's account (default zqv_app) its rows.
apply_schema() {
    shopt -s nullglob
    local host=$1 port=$2 db=$3 app=${4:-zqv_app} password=${5:-}
    psql_set app_password "$password" |
        psql -X -q -h "$host" -p "$port" -U postgres -d "$db" -v ON_ERROR_STOP=1 \
            -v app_user="$app" -f - -f "$ZQV_ROOT/data/schema/accounts.sql" >/dev/null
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

# 36 hex digits from the kernel's random source: a password no one typed.
random_password() {
    od -An -vtx1 -N18 /dev/urandom | tr -d ' \n'
}

# scram_verifier SOCKETDIR PORT ROLE: ROLE's SCRAM verifier, which PgBouncer
# checks a password against without keeping the password itself.
scram_verifier() {
    psql -X -At -h "$1" -p "$2" -U postgres -d postgres -v ON_ERROR_STOP=1 -v role="$3" <<'SQL'
select rolpassword from pg_authid where rolname = :'role' and rolpassword like 'SCRAM-SHA-256$%'
SQL
}

# start_pooler DIR PORT PGSOCKET PGPORT USER SECRET [DB]: PgBouncer in
# transaction pooling on 127.0.0.1:PORT in front of the cluster whose socket
# is in PGSOCKET, serving DB only or, without DB, every database under its
# own name (the `*` entry), four server connections per database and user.
# Its config, log and pid live in DIR. Only USER logs in, with the password
# whose SECRET (the password itself or its SCRAM verifier) the pooler keeps.
# PgBouncer refuses to run as root: it runs as postgres then.
start_pooler() {
    local dir=$1 port=$2 pgsocket=$3 pgport=$4 user=$5 secret=$6 db=${7:-}
    local bin i entry="* = host=$pgsocket port=$pgport"
    bin=$(command -v pgbouncer || echo /usr/sbin/pgbouncer)
    if [ -z "$secret" ]; then
        log "PgBouncer needs a password for $user"
        return 1
    fi
    stop_pooler "$dir"   # left running by a killed run
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        # On a machine with systemd, installing the package starts its own
        # PgBouncer on 6432.
        log "port $port is taken (the system's PgBouncer? systemctl stop pgbouncer)"
        return 1
    fi
    [ -z "$db" ] || entry="$db = host=$pgsocket port=$pgport dbname=$db"
    mkdir -p "$dir"
    chmod 700 "$dir"
    (umask 077; printf '"%s" "%s"\n' "$user" "$secret" > "$dir/userlist.txt")
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir" "$dir/userlist.txt"; fi
    cat > "$dir/pgbouncer.ini" <<EOF
[databases]
$entry

[pgbouncer]
listen_addr = 127.0.0.1
listen_port = $port
unix_socket_dir =
auth_type = scram-sha-256
auth_file = $dir/userlist.txt
pool_mode = transaction
; after a restart of the server the next client gets in at once (the default waits 15 s)
server_login_retry = 1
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

# ini_value FILE SECTION KEY: the value of KEY in [SECTION] of an ini file.
ini_value() {
    awk -F= -v want="[$2]" -v key="$3" '/^\[/ { section = $0 }
        section == want && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$1"
}

# set_ini_value FILE SECTION KEY VALUE: sets KEY of [SECTION] (which has it);
# the file stays readable by its owner only. VALUE, a password maybe, reaches
# awk through the environment, not its arguments.
set_ini_value() {
    (umask 077
     ZQV_INI_VALUE=$4 awk -v want="[$2]" -v key="$3" '/^\[/ { section = $0 }
         section == want && index($0, key "=") == 1 { $0 = key "=" ENVIRON["ZQV_INI_VALUE"] }
         { print }' "$1" > "$1.new")
    mv "$1.new" "$1"
}

# start_demo: the demo of scripts/demo.sh up to the program: its cluster
# (created with the demo school on first use), its config.ini and
# settings.ini in DEMO_CONFIG (the program's XDG_CONFIG_DIRS) and PgBouncer
# in front of the cluster. Sets DEMO_HOME, DEMO_PGDIR and DEMO_CONFIG;
# stop_demo stops what it started.
start_demo() {
    if [ "$(id -u)" -eq 0 ]; then
        DEMO_HOME=${ZQV_DEMO_HOME:-/var/lib/zqv-demo}
    else
        DEMO_HOME=${ZQV_DEMO_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/zqv-demo}
    fi
    DEMO_PGDIR=$DEMO_HOME/pg
    DEMO_CONFIG=$DEMO_HOME/xdg
    local port=${ZQV_DEMO_PORT:-6432}          # the program's: PgBouncer
    local pg_port=${ZQV_DEMO_PG_PORT:-6433}    # PostgreSQL behind it
    local db=demolorvanta2026master settings=$DEMO_CONFIG/zqv/settings.ini
    local user password shipped

    mkdir -p "$DEMO_HOME"
    chmod 755 "$DEMO_HOME"   # as root the cluster runs as postgres, who passes through
    # Over TCP the cluster admits to the demo's database only.
    start_cluster "$DEMO_PGDIR" "$pg_port" 127.0.0.1 "$db"

    # config.ini names the school, settings.ini the server; it holds the
    # program's password: readable by its owner only.
    mkdir -p "$DEMO_CONFIG/zqv"
    [ -f "$DEMO_CONFIG/zqv/config.ini" ] || printf '[config]\nidproduct=DEMO\n' > "$DEMO_CONFIG/zqv/config.ini"
    if [ ! -f "$settings" ]; then
        (umask 077; sed -e "s/^host=.*/host=127.0.0.1/" -e "s/^port=.*/port=$port/" \
            "$ZQV_ROOT/data/settings-default.ini" > "$settings")
    fi
    chmod 600 "$settings"
    # Everyone knows the shipped password: the demo's account gets its own.
    user=$(ini_value "$settings" database user)
    password=$(ini_value "$settings" database password)
    shipped=$(ini_value "$ZQV_ROOT/data/settings-default.ini" database password)
    if [ -z "$password" ] || [ "$password" = "$shipped" ]; then
        password=$(random_password)
        set_ini_value "$settings" database password "$password"
    fi

    # The schema runs as its owner; the program logs in as the account of
    # settings.ini, which may only read and write rows.
    if ! psql -X -h "$DEMO_PGDIR" -p "$pg_port" -U postgres -d postgres -tAc \
            "select 1 from pg_database where datname = '$db'" | grep -q 1; then
        log "creating the demo database"
        psql -X -q -h "$DEMO_PGDIR" -p "$pg_port" -U postgres -d postgres -c "create database $db" >/dev/null
        apply_schema "$DEMO_PGDIR" "$pg_port" "$db" "$user" "$password"
        psql -X -q -h "$DEMO_PGDIR" -p "$pg_port" -U postgres -d "$db" -v ON_ERROR_STOP=1 \
            -f "$ZQV_ROOT/data/schema/demo-school.sql" >/dev/null
    fi
    # The account's password is the one of settings.ini, also after a new
    # one replaced the shipped password in a folder of an earlier run. No
    # account but the superuser connects to the cluster's own databases
    # (pg_hba.conf, above, admits over TCP to the demo's database only).
    { psql_set password "$password"
      cat <<'SQL'
select format('alter role %I password %L', :'role', :'password') \gexec
revoke connect on database postgres, template1 from public;
SQL
    } | psql -X -q -h "$DEMO_PGDIR" -p "$pg_port" -U postgres -d postgres -v ON_ERROR_STOP=1 \
        -v role="$user" >/dev/null
    start_pooler "$DEMO_HOME/pgbouncer" "$port" "$DEMO_PGDIR" "$pg_port" "$user" \
        "$(scram_verifier "$DEMO_PGDIR" "$pg_port" "$user")" "$db"
    log "the demo runs through PgBouncer in transaction pooling on 127.0.0.1:$port (PostgreSQL on $pg_port behind it)"
}

stop_demo() {
    [ -n "${DEMO_HOME:-}" ] || return 0
    stop_pooler "$DEMO_HOME/pgbouncer"
    stop_cluster "$DEMO_PGDIR"
}
