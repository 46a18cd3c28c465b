#!/usr/bin/env bash
# Builds the Debian packages with scripts/package, installs them on this machine, uses
# the programs, manual pages, library and bindings from their installed paths (the
# PostgreSQL extension in a cluster of its own, the Python module in Debian's
# interpreter, the SQLite extension in sqlite3), and removes the packages again on every
# way out. Installing needs root: otherwise the test builds and
# checks the packages only, and reports itself skipped (77).
#   deb_package_test.sh SOURCE_DIR WORK_DIR C_CONSUMER
set -euo pipefail
source_dir=$1 work=$2 consumer=$3
packages=(quilmark libquilmark-soundex2 libquilmark-dev postgresql-15-quilmark python3-quilmark
  libsqlite3-mod-quilmark)

"$source_dir/scripts/package" "$work/packages"
if [[ $(id -u) -ne 0 ]]; then
  echo "not root: the packages are built and checked, not installed" >&2
  exit 77
fi
# One run at a time on a machine: two runs from two build trees would install, and
# remove, each other's packages.
lock_dir=/run/lock
[[ -d $lock_dir && -w $lock_dir ]] || lock_dir=/tmp
exec 9>"$lock_dir/quilmark-deb-package-test.lock"
flock --timeout 1100 9 || { echo "another package test holds the machine" >&2; exit 1; }
for p in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    echo "$p is installed on this machine already; not touching it" >&2
    exit 1
  fi
done

# Removing waits out another dpkg (an apt run of a set-up script) rather than leave the
# packages installed.
remove() {
  local try
  for try in $(seq 30); do
    dpkg --purge "${packages[@]}" >/dev/null 2>&1 && return
    sleep 2
  done
  echo "could not remove the packages: dpkg --purge ${packages[*]}" >&2
}
trap remove EXIT
debs=()
for p in "${packages[@]}"; do debs+=("$work/packages/${p}_"*.deb); done
dpkg -i "${debs[@]}" >/dev/null

fail() {
  echo "$*" >&2
  exit 1
}
[[ $(/usr/bin/soundex Smith) == $'S530\tSmith' ]] || fail "installed soundex Smith: $(/usr/bin/soundex Smith)"
[[ $(/usr/bin/quilmark --version) == *2.0* ]] || fail "installed quilmark --version: $(/usr/bin/quilmark --version)"
for page in "1 soundex" "1 quilmark" "3 quilmark"; do
  # shellcheck disable=SC2086
  [[ $(man -w $page) == /usr/share/man/* ]] || fail "man finds no page $page"
done
[[ -f /usr/share/bash-completion/completions/soundex ]] || fail "no bash completion installed"
# The C consumer against the installed library, with the flags pkg-config gives.
cc "$consumer" $(pkg-config --cflags --libs quilmark) -o "$work/consumer_c"
out=$("$work/consumer_c" Ashcraft)
[[ $out == "A226 A261 4 "* ]] || fail "consumer_c Ashcraft: $out"
# And linked with the shared library only: it runs from the installed path.
ldd "$work/consumer_c" | grep -Eq 'libquilmark_soundex.so.2 => /(usr/)?lib/' || fail "consumer_c: $(ldd "$work/consumer_c")"

# The bindings, each from where its package put it, away from the source tree.
cd "$work"
out=$(/usr/bin/python3 -c 'import quilmark, sys; print(quilmark.soundex("Ashcraft"), quilmark.__file__)')
[[ $out == "A226 /usr/lib/python3/dist-packages/quilmark/__init__.py" ]] || fail "python3 -c 'import quilmark': $out"
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
out=$(sqlite3 :memory: ".load /usr/lib/$triplet/quilmark/quilmark" "SELECT quilmark_soundex('Ashcraft');")
[[ $out == A226 ]] || fail "sqlite3 .load of the installed extension: $out"
# A new cluster of the system's PostgreSQL 15, with nothing staged beside its own folders.
mkdir -p "$work/no-stage"
out=$(
  # shellcheck source=../postgres/test/private_server.sh
  source "$source_dir/postgres/test/private_server.sh"
  private_server_start /usr/lib/postgresql/15/bin/pg_config "$work/no-stage" "$work/cluster" >&2
  as_server_user psql -X -q -At -v ON_ERROR_STOP=1 \
    -c 'CREATE EXTENSION quilmark' -c "SELECT qm_soundex('Ashcraft')"
) || fail "CREATE EXTENSION quilmark in a new cluster failed"
[[ $out == A226 ]] || fail "the installed PostgreSQL extension: $out"

remove
trap - EXIT
for p in "${packages[@]}"; do
  ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || fail "$p still installed"
done
[[ ! -e /usr/bin/soundex ]] || fail "/usr/bin/soundex left behind"
