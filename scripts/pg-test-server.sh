#!/usr/bin/env bash
# A private PostgreSQL server for the tests: `start STATE` makes one in a
# temporary folder (Unix socket only, no TCP port, trust for the local user
# "tly"), `stop STATE` stops it and removes the folder. STATE is a folder of
# the build that keeps the server's folder (dir) and the tests' URI (uri).
# The server refuses to run as root: as root it runs as "nobody".
# `start STATE BUFFERS` gives it BUFFERS of shared buffers (say 1GB) instead
# of the tests' 64MB, to measure a benchmark with an office's setting.
# `down STATE` stops a running server and keeps its folder, `up STATE` starts
# it again there: a test's own server that goes away under a running program.
# `down STATE immediate` stops it at once (after a checkpoint), as a crash
# would: no connection ends its transaction on the way out, so none of its
# locks passes to another.
set -u
cmd=${1:-}
state=${2:-}
buffers=${3:-64MB}
[ -n "$cmd" ] && [ -n "$state" ] || { echo "usage: $0 start|stop|down|up STATE [SHARED_BUFFERS|MODE]" >&2; exit 2; }

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
run=()
if [ "$(id -u)" = 0 ]; then
  run=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

stop() {
  local dir
  dir=$(cat "$state/dir" 2>/dev/null || true)
  if [ -n "$dir" ] && [ -d "$dir/data" ]; then
    (cd "$dir" && "${run[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1)
  fi
  case "$dir" in /tmp/tlypg.*) rm -rf "$dir" ;; esac
  rm -f "$state/dir" "$state/uri"
}

# Starts the server of folder $dir with the tests' settings.
serve() {
  local opts="-c listen_addresses='' -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  opts="$opts -c max_connections=300 -c shared_buffers=$buffers -c max_locks_per_transaction=256"
  (cd "$dir" && "${run[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$opts" start >/dev/null)
}

case "$cmd" in
  down)
    dir=$(cat "$state/dir" 2>/dev/null || true)
    [ -n "$dir" ] && [ -d "$dir/data" ] || { echo "No server of $state to stop." >&2; exit 1; }
    mode=${3:-fast}
    case "$mode" in fast|immediate) ;; *) echo "usage: $0 down STATE [fast|immediate]" >&2; exit 2 ;; esac
    # What was committed stays: the tests' server commits without waiting
    # for its log, which an immediate stop would otherwise drop.
    if [ "$mode" = immediate ]; then
      "$bin/psql" -X -q -h "$dir" -U tly -d postgres -c CHECKPOINT >/dev/null || exit 1
    fi
    (cd "$dir" && "${run[@]}" "$bin/pg_ctl" -D "$dir/data" -m "$mode" -w stop >/dev/null) || exit 1
    ;;
  up)
    dir=$(cat "$state/dir" 2>/dev/null || true)
    [ -n "$dir" ] && [ -d "$dir/data" ] || { echo "No server of $state to start." >&2; exit 1; }
    serve || { echo "The server did not start again:"; cat "$dir/server.log"; exit 1; }
    ;;
  stop)
    stop
    echo "The tests' database server is stopped."
    ;;
  start)
    stop  # one left by an interrupted run
    mkdir -p "$state"
    if [ -z "$bin" ] || [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
      echo "NOTE: the PostgreSQL server is not installed (Debian package postgresql):"
      echo "      the tests on a server company are SKIPPED. Run scripts/install-deps.sh to install it."
      exit 0
    fi
    dir=$(mktemp -d /tmp/tlypg.XXXXXX)
    echo "$dir" > "$state/dir"
    [ "$(id -u)" = 0 ] && chown nobody:nogroup "$dir"
    cd "$dir" || exit 1
    if ! "${run[@]}" "$bin/initdb" -D "$dir/data" -U tly --auth=trust -E UTF8 --locale=C -N >"$dir/initdb.log" 2>&1; then
      echo "The tests' database server could not be made:"; cat "$dir/initdb.log"; stop; exit 1
    fi
    if ! serve; then
      echo "The tests' database server did not start:"; cat "$dir/server.log"; stop; exit 1
    fi
    if ! "$bin/createdb" -h "$dir" -U tly tlytest; then
      echo "The tests' database could not be made."; stop; exit 1
    fi
    # The tests' connections wait as long as a loaded machine may keep a new
    # one (the location's connect_timeout; a user's stays the driver's).
    echo "postgresql:///tlytest?host=$dir&user=tly&connect_timeout=60" > "$state/uri"
    echo "The tests' database server runs in $dir."
    ;;
  *) echo "usage: $0 start|stop|down|up STATE [SHARED_BUFFERS]" >&2; exit 2 ;;
esac
