#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for one test run: Unix socket only, no TCP, trust login for
# the role "basketeer" (a superuser), fsync off. As root the server runs as "nobody", since
# PostgreSQL refuses to run as root.
#
# Usage: pg_test_cluster.sh start DIR   makes DIR (removing what an earlier, stopped run left)
#        pg_test_cluster.sh stop DIR    stops the server and removes DIR
# The tests reach it as postgresql://basketeer@/postgres?host=DIR/socket
set -euo pipefail

action="${1:-}"
dir="${2:-}"
if [ -z "$action" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi
case "$dir" in
  /*) ;;
  *) echo "$0: DIR must be an absolute path" >&2; exit 2 ;;
esac

# The newest installed server's programs (Debian keeps them out of PATH).
bindir=""
for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V); do
  [ -x "$candidate/initdb" ] && bindir="$candidate"
done
if [ -z "$bindir" ] && command -v initdb >/dev/null; then
  bindir="$(dirname "$(command -v initdb)")"
fi
if [ -z "$bindir" ]; then
  echo "$0: no PostgreSQL server found (install the Debian packages postgresql and" \
       "postgresql-contrib); the server tests cannot run." >&2
  exit 1
fi

as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

stop_server() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server_user "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || {
      # A server that pg_ctl cannot reach any more still has its process id in the file.
      pid="$(head -n 1 "$dir/data/postmaster.pid" 2>/dev/null || true)"
      [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
    }
  fi
}

case "$action" in
  start)
    stop_server
    rm -rf "$dir"
    mkdir -p "$dir/socket"
    [ "$(id -u)" -eq 0 ] && chown -R nobody "$dir"
    as_server_user "$bindir/initdb" -D "$dir/data" -U basketeer -A trust -E UTF8 \
      --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || {
      cat "$dir/initdb.log" >&2
      exit 1
    }
    as_server_user "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir/socket' -c fsync=off \
          -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
      start >/dev/null || {
      cat "$dir/server.log" >&2
      exit 1
    }
    echo "PostgreSQL test cluster running in $dir"
    ;;
  stop)
    stop_server
    rm -rf "$dir"
    echo "PostgreSQL test cluster in $dir removed"
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
