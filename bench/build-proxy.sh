#!/usr/bin/env bash
# Builds bench/latencyproxy (a TCP forwarder between loopback addresses that
# adds a delay each way) into ZQV_BENCH_BUILD (default build-bench), e.g. to
# time the program as if its server were across a network:
#   build-bench/latencyproxy --listen 127.0.0.1:6543 --to 127.0.0.1:5493 --delay-ms 20
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

OUT=${ZQV_BENCH_BUILD:-$ZQV_ROOT/build-bench}
mkdir -p "$OUT"
g++ -O2 -std=c++20 -Wall -Wextra -pthread -o "$OUT/latencyproxy" "$ZQV_ROOT/bench/latencyproxy.cpp"
log "built $OUT/latencyproxy"
