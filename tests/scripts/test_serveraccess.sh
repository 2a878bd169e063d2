#!/usr/bin/env bash
# Who gets into the demo's server (scripts/demo.sh) and into the tests' own:
# over TCP no one without a password, neither straight to PostgreSQL nor
# through PgBouncer, and the program's account only with its password; the
# socket, which trusts, lies in a folder only the cluster's owner may enter.
# The demo makes its own password for the program's account at its first
# run, keeps it, and replaces the shipped one left in an older folder; that
# account reaches the demo's database and no other. No password or verifier
# is ever on a command line, where any local user reads it.
#
# The demo runs in a folder and on ports of its own and is stopped again.
# The tests' cluster is checked when scripts/test.sh runs this (PGHOST,
# PGPORT, ZQV_POOLER_PORT, ZQV_APP_PASSWORD).
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"

TESTS_PGHOST=${PGHOST:-} TESTS_PGPORT=${PGPORT:-}
unset PGHOST PGPORT PGUSER PGDATABASE PGPASSWORD PGOPTIONS PGSERVICE
export PGCONNECT_TIMEOUT=5

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# ask PASSWORD CONNINFO SQL: the server's answer (never a prompt: without
# PASSWORD, libpq has none to give).
ask() {
    if [ -n "$1" ]; then
        PGPASSWORD=$1 psql -X -w -At -v ON_ERROR_STOP=1 "$2" -c "$3" 2>&1
    else
        psql -X -w -At -v ON_ERROR_STOP=1 "$2" -c "$3" 2>&1
    fi
}

# refused WHAT PATTERN PASSWORD CONNINFO [SQL]: the server refuses, with an
# answer that matches PATTERN (a server that is simply not there does not pass).
refused() {
    local what=$1 pattern=$2 answer
    if answer=$(ask "$3" "$4" "${5:-select current_user}"); then
        fail "$what: let in ($answer)"
    elif ! grep -Eq "$pattern" <<<"$answer"; then
        fail "$what: refused for another reason: $answer"
    else
        echo "refused, $what: $(tr '\n' ' ' <<<"$answer")"
    fi
}

# admitted WHAT USER PASSWORD CONNINFO: the login works as USER.
admitted() {
    local answer
    answer=$(ask "$3" "$4" 'select current_user') || true
    if [ "$answer" = "$2" ]; then echo "let in, $1"; else fail "$1: not let in as $2: $answer"; fi
}

# socket_closed WHAT DIR PORT: only the cluster's owner (postgres, as root)
# may enter the socket folder; as root, another local user is shown the door.
socket_closed() {
    local owner answer
    owner=$(id -un)
    [ "$(id -u)" -ne 0 ] || owner=postgres
    if [ "$(stat -c %a:%U "$2")" = "700:$owner" ]; then
        echo "closed, $1: socket folder $(stat -c '%A %U' "$2")"
    else
        fail "$1: socket folder $2 is $(stat -c '%A %U' "$2"), not drwx------ $owner"
    fi
    if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
        if answer=$(runuser -u nobody -- psql -X -w -At "host=$2 port=$3 user=postgres dbname=postgres" -c 'select 1' 2>&1); then
            fail "$1: another local user got in through the socket"
        elif ! grep -q 'Permission denied' <<<"$answer"; then
            fail "$1: another local user refused at the socket for another reason: $answer"
        else
            echo "refused, $1, another local user (nobody) through the socket: $answer"
        fi
    fi
}

NO_PASSWORD='fe_sendauth: no password supplied'
# PgBouncer says only that the SCRAM exchange failed.
WRONG_PASSWORD='password authentication failed for user|SASL authentication failed'

# server_closed WHAT SOCKETDIR PGPORT POOLERPORT DB USER PASSWORD: the checks
# above on a cluster with its PgBouncer, USER being the program's account.
server_closed() {
    local what=$1 dir=$2 db=$5 user=$6 password=$7
    local direct="host=127.0.0.1 port=$3 dbname=$db" pooled="host=127.0.0.1 port=$4 dbname=$db"
    socket_closed "$what" "$dir" "$3"
    refused "$what, superuser over TCP without a password" "$NO_PASSWORD" "" "$direct user=postgres"
    refused "$what, superuser over TCP with a guessed password" "$WRONG_PASSWORD" postgres \
        "$direct user=postgres"
    refused "$what, $user over TCP without a password" "$NO_PASSWORD" "" "$direct user=$user"
    refused "$what, $user over TCP with a wrong password" "$WRONG_PASSWORD" "x$password" "$direct user=$user"
    refused "$what, superuser through PgBouncer without a password" "$NO_PASSWORD" "" "$pooled user=postgres"
    refused "$what, superuser through PgBouncer with a guessed password" "$WRONG_PASSWORD" postgres \
        "$pooled user=postgres"
    refused "$what, $user through PgBouncer without a password" "$NO_PASSWORD" "" "$pooled user=$user"
    refused "$what, $user through PgBouncer with a wrong password" "$WRONG_PASSWORD" "x$password" \
        "$pooled user=$user"
    admitted "$what, $user over TCP with its password" "$user" "$password" "$direct user=$user"
    admitted "$what, $user through PgBouncer with its password" "$user" "$password" "$pooled user=$user"
}

# own_database_only WHAT USER PASSWORD: the demo's account, with its
# password, gets into no database of the cluster but the demo's: PgBouncer
# serves no other, pg_hba.conf admits to no other over TCP, and the account
# may connect to no other.
own_database_only() {
    local what=$1 user=$2 password=$3 other connectable
    for other in postgres template1; do
        refused "$what, $user with its password into $other through PgBouncer" 'no such database' \
            "$password" "host=127.0.0.1 port=$ZQV_DEMO_PORT dbname=$other user=$user"
        refused "$what, $user with its password into $other over TCP" 'no pg_hba.conf entry' \
            "$password" "host=127.0.0.1 port=$ZQV_DEMO_PG_PORT dbname=$other user=$user"
    done
    refused "$what, $user into PgBouncer's console" 'not allowed' \
        "$password" "host=127.0.0.1 port=$ZQV_DEMO_PORT dbname=pgbouncer user=$user" 'show pools'
    connectable=$(psql -X -At -h "$DEMO_PGDIR" -p "$ZQV_DEMO_PG_PORT" -U postgres -d postgres \
        -v ON_ERROR_STOP=1 -v role="$user" 2>&1 <<'SQL'
select string_agg(datname, ' ' order by datname) from pg_database
 where datallowconn and has_database_privilege(:'role', oid, 'connect')
SQL
    )
    [ "$connectable" = "$DEMO_DB" ] || fail "$what: $user may connect to: $connectable"
}

# The demo's starts run psql, awk, PgBouncer (and sed, tee, runuser) through
# these shims in SHIMS, which log every argument list (what ps shows anyone)
# to ARGLOG and run the real tool. PgBouncer runs as postgres when we are
# root: the log is its (another user's tools go unlogged).
shims() {
    local tool real
    chmod 755 "$SHIMS"
    (umask 077; : > "$ARGLOG")
    [ "$(id -u)" -ne 0 ] || chown postgres "$ARGLOG"
    for tool in psql awk pgbouncer sed tee runuser; do
        real=$(command -v "$tool" || true)
        [ -n "$real" ] || real=/usr/sbin/$tool
        if [ ! -x "$real" ]; then
            case $tool in psql|awk|pgbouncer) fail "no $tool to record" ;; esac
            continue
        fi
        printf '#!/bin/sh\n{ printf "%%s\\n" "%s $*" >> "%s"; } 2>/dev/null\nexec "%s" "$@"\n' \
            "$tool" "$ARGLOG" "$real" > "$SHIMS/$tool"
        chmod 755 "$SHIMS/$tool"
    done
}

# note_secrets: the secrets of the demo as it is now, for no_secret_in_args:
# every password of its settings.ini and the verifier of the program's account.
SECRETS=()
note_secrets() {
    local verifier value
    while IFS= read -r value; do
        [ -z "$value" ] || SECRETS+=("$value")
    done < <(sed -n 's/^[a-z_]*password=//p' "$DEMO_CONFIG/zqv/settings.ini")
    verifier=$(scram_verifier "$DEMO_PGDIR" "$ZQV_DEMO_PG_PORT" "$(demo_user)")
    [ -n "$verifier" ] || fail "no SCRAM verifier of $(demo_user)"
    # The keys, after the last $, are what a client's proof is checked against.
    SECRETS+=("$verifier" "${verifier##*\$}")
}

# no_secret_in_args: none of SECRETS (and no verifier at all) in ARGLOG; the
# failure names the tools, never the secret.
no_secret_in_args() {
    local tool secret i=0 before=$failures
    for tool in psql awk pgbouncer; do
        grep -q "^$tool " "$ARGLOG" || fail "no argument list of $tool recorded"
    done
    for secret in "${SECRETS[@]}"; do
        i=$((i + 1))
        if grep -qF -- "$secret" "$ARGLOG"; then
            fail "secret $i of ${#SECRETS[@]} on the command line of: $(grep -F -- "$secret" "$ARGLOG" | cut -d' ' -f1 | sort -u | tr '\n' ' ')"
        fi
    done
    if grep -q 'SCRAM-SHA-256\$' "$ARGLOG"; then fail "a SCRAM verifier on a command line"; fi
    [ "$failures" -ne "$before" ] ||
        echo "no secret in $(wc -l < "$ARGLOG") recorded argument lists (${#SECRETS[@]} secrets looked for)"
}

# --- the demo -------------------------------------------------------------
DEMO_DIR=$(mktemp -d /tmp/zqv-serveraccess-XXXXXX)
SHIMS=$(mktemp -d /tmp/zqv-shims-XXXXXX)
trap 'stop_demo; rm -rf "$DEMO_DIR" "$SHIMS"' EXIT
ARGLOG=$SHIMS/args.log
shims
PLAIN_PATH=$PATH
PATH=$SHIMS:$PATH
export PGPASSFILE=$DEMO_DIR/no-pgpass   # no saved password helps
export ZQV_DEMO_HOME=$DEMO_DIR
ZQV_DEMO_PORT=$(free_port $((30000 + RANDOM % 20000)))
ZQV_DEMO_PG_PORT=$(free_port $((ZQV_DEMO_PORT + 1)))
export ZQV_DEMO_PORT ZQV_DEMO_PG_PORT
DEMO_DB=demolorvanta2026master
SHIPPED=$(ini_value "$ZQV_ROOT/data/settings-default.ini" database password)
[ -n "$SHIPPED" ] || fail "no password in data/settings-default.ini"

demo_password() { ini_value "$DEMO_CONFIG/zqv/settings.ini" database password; }
demo_user() { ini_value "$DEMO_CONFIG/zqv/settings.ini" database user; }

start_demo
note_secrets
first=$(demo_password)
if [ -z "$first" ] || [ "$first" = "$SHIPPED" ]; then
    fail "the demo's first run kept the password of settings.ini (empty or the shipped one)"
fi
mode=$(stat -c %a "$DEMO_CONFIG/zqv/settings.ini")
[ "$mode" = 600 ] || fail "the demo's settings.ini has mode $mode, not 600"
server_closed demo "$DEMO_PGDIR" "$ZQV_DEMO_PG_PORT" "$ZQV_DEMO_PORT" "$DEMO_DB" "$(demo_user)" "$first"
refused "demo, a temporary table as $(demo_user)" 'permission denied to create temporary tables' "$first" \
    "host=127.0.0.1 port=$ZQV_DEMO_PG_PORT dbname=$DEMO_DB user=$(demo_user)" 'create temp table t (x int)'
own_database_only demo "$(demo_user)" "$first"
# As every database of an earlier demo's cluster, postgres and template1 let
# everyone connect again; the next start closes them.
psql -X -q -h "$DEMO_PGDIR" -p "$ZQV_DEMO_PG_PORT" -U postgres -d postgres \
    -c 'grant connect on database postgres, template1 to public' >/dev/null
stop_demo

# A second run keeps the password.
start_demo
note_secrets
[ "$(demo_password)" = "$first" ] || fail "the demo's second run changed the password"
admitted "demo, second run, through PgBouncer with the first run's password" "$(demo_user)" "$first" \
    "host=127.0.0.1 port=$ZQV_DEMO_PORT dbname=$DEMO_DB user=$(demo_user)"
admitted "demo, second run, over TCP with the first run's password" "$(demo_user)" "$first" \
    "host=127.0.0.1 port=$ZQV_DEMO_PG_PORT dbname=$DEMO_DB user=$(demo_user)"
own_database_only "demo, second run" "$(demo_user)" "$first"
stop_demo

# A folder whose settings.ini still holds the shipped password gets its own.
set_ini_value "$DEMO_CONFIG/zqv/settings.ini" database password "$SHIPPED"
start_demo
note_secrets
renewed=$(demo_password)
if [ -z "$renewed" ] || [ "$renewed" = "$SHIPPED" ] || [ "$renewed" = "$first" ]; then
    fail "the shipped password in settings.ini was not replaced by a new one"
fi
admitted "demo, renewed password, through PgBouncer" "$(demo_user)" "$renewed" \
    "host=127.0.0.1 port=$ZQV_DEMO_PORT dbname=$DEMO_DB user=$(demo_user)"
refused "demo, renewed password, $(demo_user) with the shipped one through PgBouncer" "$WRONG_PASSWORD" \
    "$SHIPPED" "host=127.0.0.1 port=$ZQV_DEMO_PORT dbname=$DEMO_DB user=$(demo_user)"
refused "demo, renewed password, $(demo_user) with the shipped one over TCP" "$WRONG_PASSWORD" \
    "$SHIPPED" "host=127.0.0.1 port=$ZQV_DEMO_PG_PORT dbname=$DEMO_DB user=$(demo_user)"
stop_demo
no_secret_in_args
PATH=$PLAIN_PATH

# --- the tests' own cluster (scripts/test.sh) -------------------------------
if [ -n "$TESTS_PGHOST" ] && [ -n "${ZQV_POOLER_PORT:-}" ] && [ -n "${ZQV_APP_PASSWORD:-}" ]; then
    # Not a template: a session there would stop the other tests' copies.
    server_closed tests "$TESTS_PGHOST" "$TESTS_PGPORT" "$ZQV_POOLER_PORT" postgres zqv_app "$ZQV_APP_PASSWORD"
else
    echo "the tests' cluster is not checked: not run by scripts/test.sh"
fi

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "all checks passed"
