# A private PostgreSQL server in a scratch folder, for the extension's tests and its
# benchmark. Sourced by a bash script:
#
#   source private_server.sh
#   private_server_start PG_CONFIG STAGE_DIR SCRATCH_DIR [SETTING...]
#   as_server_user psql -c 'SELECT 1'
#
# The server runs the system's programs on a tree of links in the scratch folder: the
# system's share and library folders, with the extension's files from STAGE_DIR (a
# "make install DESTDIR=STAGE_DIR") beside them, and a copy of the postgres binary, which
# finds both folders relative to where it lies. So nothing is installed into the system,
# and no system cluster is touched. The server listens only on a socket in a folder of its
# own that only its user may enter, and is stopped on every way out of the sourcing
# script: by a trap, and, should the script be killed outright, by a guard that sees it go.
# As root, the server and its clients run as the postgres user.

server_user=
[[ $(id -u) -eq 0 ]] && server_user=postgres
private_port=54329
private_scratch=
private_scratch_temporary=
private_socket_dir=
private_pg_ctl=

as_server_user() {
  if [[ -n "$server_user" ]]; then
    runuser -u "$server_user" -- "$@"
  else
    "$@"
  fi
}

# Stops the server of the data folder in $1 if one runs there.
stop_server_in() {
  [[ -f "$1/postmaster.pid" ]] || return 0
  as_server_user "$private_pg_ctl" -D "$1" -m fast -w -t 30 stop >/dev/null 2>&1 ||
    as_server_user "$private_pg_ctl" -D "$1" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
}

private_server_stop() {
  [[ -n "$private_scratch" ]] || return 0
  stop_server_in "$private_scratch/data"
  [[ -n "$private_socket_dir" ]] && rm -rf "$private_socket_dir"
  private_socket_dir=
  [[ -n "$private_scratch_temporary" ]] && rm -rf "$private_scratch"
  return 0
}

# The system folder $1 as links in $2, with copies of the staged files of $3 in place of
# any link of the same name (replaced, never written through).
link_tree() {
  mkdir -p "$2"
  cp -r --symbolic-link "$1/." "$2/"
  if [[ -d "$3" ]]; then
    cp -r --remove-destination "$3/." "$2/"
  fi
}

private_server_start() {
  local pg_config=$1 stage=$2
  private_scratch=$3
  shift 3
  local bindir sharedir pkglibdir
  bindir=$("$pg_config" --bindir)
  sharedir=$("$pg_config" --sharedir)
  pkglibdir=$("$pg_config" --pkglibdir)
  private_pg_ctl=$bindir/pg_ctl
  stage=$(cd "$stage" && pwd)
  trap private_server_stop EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP

  # A server left running by a run that was killed before its guard could act.
  stop_server_in "$private_scratch/data"
  rm -rf "$private_scratch"
  mkdir -p "$private_scratch"
  private_scratch=$(cd "$private_scratch" && pwd)
  [[ -n "$server_user" ]] && chown "$server_user" "$private_scratch"
  # The server's user must reach the scratch folder; where it cannot (a folder above is
  # closed to others), a temporary folder takes its place, removed at the end.
  if [[ -n "$server_user" ]] && ! runuser -u "$server_user" -- test -x "$private_scratch"; then
    echo "private_server: $server_user cannot enter $private_scratch, using a temporary folder" >&2
    private_scratch=$(mktemp -d "${TMPDIR:-/tmp}/quilmark-pg-scratch.XXXXXX")
    private_scratch_temporary=1
  fi

  local root=$private_scratch/pg
  mkdir -p "$root$bindir"
  cp "$bindir/postgres" "$root$bindir/postgres"
  link_tree "$sharedir" "$root$sharedir" "$stage$sharedir"
  link_tree "$pkglibdir" "$root$pkglibdir" "$stage$pkglibdir"
  # Readable by the server's user whatever the umask; chmod passes over the links.
  chmod -R a+rX "$root"

  private_socket_dir=$(mktemp -d "${TMPDIR:-/tmp}/quilmark-pg.XXXXXX")
  [[ -n "$server_user" ]] && chown "$server_user" "$private_scratch" "$private_socket_dir"

  # The guard holds the read end of a pipe whose write end only this shell keeps: when the
  # shell ends in any way, the read ends and the guard stops the server.
  local guard
  exec {guard}> >(
    read -r _ || true
    stop_server_in "$private_scratch/data"
    rm -rf "$private_socket_dir"
  )

  as_server_user "$bindir/initdb" -D "$private_scratch/data" -E UTF8 --no-locale -A trust -N \
    >"$private_scratch/initdb.log" 2>&1 || {
    cat "$private_scratch/initdb.log" >&2
    return 1
  }
  {
    echo "listen_addresses = ''"
    echo "unix_socket_directories = '$private_socket_dir'"
    echo "unix_socket_permissions = 0700"
    echo "port = $private_port"
    echo "fsync = off"
    echo "synchronous_commit = off"
    echo "full_page_writes = off"
    local setting
    for setting in "$@"; do echo "$setting"; done
  } >>"$private_scratch/data/postgresql.conf"
  # The server must not inherit the guard's pipe, or the guard would wait for it.
  as_server_user "$private_pg_ctl" -D "$private_scratch/data" -p "$root$bindir/postgres" \
    -l "$private_scratch/server.log" -w -t 60 start >/dev/null {guard}>&- || {
    cat "$private_scratch/server.log" >&2
    return 1
  }
  export PGHOST=$private_socket_dir PGPORT=$private_port PGDATABASE=postgres
  unset PGUSER PGPASSWORD PGSERVICE PGOPTIONS
}
