# Sourced by the benchmarks, after scripts/common.sh.

# load_generated DB: loads the schema and the scale data of generate.sql
# (BENCH_SCHOOLS schools, 100 by default) into a new database DB of the
# cluster that PGHOST and PGPORT name, and analyzes it.
load_generated() {
    local db=$1 start f
    psql -X -q -d postgres -c "set client_min_messages = warning" \
        -c "drop database if exists $db" -c "create database $db" >/dev/null
    log "loading the schema and generating the data"
    start=$(date +%s)
    # The indexes come after the rows: building them once is faster than
    # keeping them up to date through a million inserts. The benchmarks log
    # in as the superuser, so the program's account and its grants are left out.
    for f in "$ZQV_ROOT"/data/schema/[0-9]*.sql; do
        case $(basename "$f") in 40-*|90-grants.sql) continue ;; esac
        psql -X -q -v ON_ERROR_STOP=1 -d "$db" -f "$f" >/dev/null
    done
    psql -X -q -v ON_ERROR_STOP=1 -d "$db" -v schools="${BENCH_SCHOOLS:-100}" \
        -f "$ZQV_ROOT/bench/generate.sql" >/dev/null
    for f in "$ZQV_ROOT"/data/schema/40-*.sql; do
        psql -X -q -v ON_ERROR_STOP=1 -d "$db" -f "$f" >/dev/null
    done
    psql -X -q -d "$db" -c "vacuum analyze" >/dev/null
    log "generated in $(( $(date +%s) - start )) s: $(psql -X -At -d "$db" -c "select format('%s schools, %s placements, %s receipts, %s receipt lines', (select count(*) from tmsekolah), (select count(*) from tperiode), (select count(*) from tmtransaksi), (select count(*) from tdtransaksi))")"
}

# start_slow_link LISTEN_PORT TARGET_PORT RTT_MS: builds bench/latencyproxy and
# starts it on 127.0.0.1:LISTEN_PORT, forwarding to 127.0.0.1:TARGET_PORT with
# half the round trip added each way; its pid in PROXY_PID.
start_slow_link() {
    bash "$ZQV_ROOT/bench/build-proxy.sh"
    "${ZQV_BENCH_BUILD:-$ZQV_ROOT/build-bench}/latencyproxy" --listen "127.0.0.1:$1" \
        --to "127.0.0.1:$2" --delay-ms $(($3 / 2)) --seconds 900 &
    PROXY_PID=$!
    sleep 0.5
}

# tcp_password SOCKETDIR PORT: the benchmarks reach the server over TCP
# (directly and through the slow link) as the superuser, who logs in there
# with a password: a new one each run, in PGPASSWORD for libpq.
tcp_password() {
    PGPASSWORD=$(random_password)
    export PGPASSWORD
    { psql_set password "$PGPASSWORD"
      echo "alter role postgres password :'password';"
    } | psql -X -q -h "$1" -p "$2" -U postgres -d postgres -v ON_ERROR_STOP=1 >/dev/null
}
