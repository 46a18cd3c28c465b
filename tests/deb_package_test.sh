#!/usr/bin/env bash
# Builds the Debian packages with scripts/package, installs them on this machine, uses
# the programs, manual pages and library from their installed paths, and removes the
# packages again on every way out. Installing needs root: otherwise the test builds and
# checks the packages only, and reports itself skipped (77).
#   deb_package_test.sh SOURCE_DIR WORK_DIR C_CONSUMER
set -euo pipefail
source_dir=$1 work=$2 consumer=$3
packages=(quilmark libquilmark-soundex2 libquilmark-dev)

"$source_dir/scripts/package" "$work/packages"
if [[ $(id -u) -ne 0 ]]; then
  echo "not root: the packages are built and checked, not installed" >&2
  exit 77
fi
for p in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    echo "$p is installed on this machine already; not touching it" >&2
    exit 1
  fi
done

remove() { dpkg --purge "${packages[@]}" >/dev/null 2>&1 || true; }
trap remove EXIT
dpkg -i "$work"/packages/{quilmark,libquilmark-soundex2,libquilmark-dev}_*.deb >/dev/null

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
remove
trap - EXIT
for p in "${packages[@]}"; do
  ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || fail "$p still installed"
done
[[ ! -e /usr/bin/soundex ]] || fail "/usr/bin/soundex left behind"
