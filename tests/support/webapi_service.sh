#!/usr/bin/env bash
# The shared stand-in web back end of a test run (ctest fixture "webapi").
#
#   webapi_service.sh start PROGRAM DIR DATA [DBENV]
#   webapi_service.sh stop DIR
#
# DIR/address then holds "127.0.0.1:port" for tests that need the service;
# tests that arm failure switches start a private one instead.
set -euo pipefail
cmd=$1
case "$cmd" in
  start)
    program=$2 dir=$3 data=$4 dbenv=${5:-}
    mkdir -p "$dir"
    if [ -f "$dir/pid" ] && kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
      kill "$(cat "$dir/pid")" 2>/dev/null || true
    fi
    rm -f "$dir/port" "$dir/address" "$dir/pid"
    args=(--test --port 0 --port-file "$dir/port" --data "$data")
    [ -n "$dbenv" ] && [ -f "$dbenv" ] && args+=(--database-env "$dbenv")
    setsid "$program" "${args[@]}" </dev/null >"$dir/webapi.log" 2>&1 &
    echo $! >"$dir/pid"
    for _ in $(seq 1 200); do
      if [ -s "$dir/port" ]; then
        echo "127.0.0.1:$(cat "$dir/port")" >"$dir/address"
        exit 0
      fi
      kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
      sleep 0.05
    done
    echo "webapi did not start; see $dir/webapi.log" >&2
    cat "$dir/webapi.log" >&2 || true
    exit 1
    ;;
  stop)
    dir=$2
    if [ -f "$dir/pid" ]; then
      pid=$(cat "$dir/pid")
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
      rm -f "$dir/pid" "$dir/address"
    fi
    ;;
  *) echo "usage: $0 start PROGRAM DIR DATA [DBENV] | stop DIR" >&2; exit 2 ;;
esac
