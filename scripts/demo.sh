#!/usr/bin/env bash
# Runs the program against a private PostgreSQL cluster that holds a demo
# school, through PgBouncer in transaction pooling as on the schools' server.
# The first run creates the cluster and loads the demo; later runs reuse it
# and its data. Both stop when the program exits.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages
[ "${ZQV_NO_BUILD:-}" = 1 ] || build_program

trap stop_demo EXIT
# A signal leaves through the EXIT trap too, once the program has ended.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
start_demo

export XDG_CONFIG_DIRS=$DEMO_CONFIG
"$ZQV_BUILD/zqv" "$@"
