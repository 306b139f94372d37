#!/bin/sh
# pg_cluster.sh start|stop DIR: a PostgreSQL cluster of its own for the hall's tests, made by
# Debian's pg_virtualenv and kept running between the two calls (a CTest fixture). Its connection
# address goes to DIR/url once it accepts connections; stop ends it and pg_virtualenv removes it.
set -eu
what=$1
dir=$2
case "$what" in
  start)
    rm -rf "$dir"
    mkdir -p "$dir"
    # The cluster lives as long as the command pg_virtualenv runs in it: a wait for DIR/stop.
    setsid pg_virtualenv sh -c '
      printf "postgresql://%s:%s@%s:%s/%s\n" "$PGUSER" "$PGPASSWORD" "$PGHOST" "$PGPORT" \
        "$PGDATABASE" > "$0/url.new" && mv "$0/url.new" "$0/url"
      while [ ! -e "$0/stop" ]; do sleep 0.2; done' "$dir" > "$dir/log" 2>&1 < /dev/null &
    echo $! > "$dir/pid"
    for _ in $(seq 600); do
      [ -s "$dir/url" ] && { echo "PostgreSQL for the hall's tests is up"; exit 0; }
      kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
      sleep 0.1
    done
    echo "pg_virtualenv did not start a cluster:" >&2
    cat "$dir/log" >&2
    exit 1
    ;;
  stop)
    [ -f "$dir/pid" ] || exit 0
    touch "$dir/stop"
    pid=$(cat "$dir/pid")
    for _ in $(seq 600); do
      kill -0 "$pid" 2>/dev/null || { rm -f "$dir/url"; exit 0; }
      sleep 0.1
    done
    echo "the hall's PostgreSQL did not stop" >&2
    exit 1
    ;;
esac
