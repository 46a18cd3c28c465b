#!/usr/bin/env bash
# scripts/run installs only the program's packages: they are among the tests' (so a
# machine set up for the tests runs the program too), and none is a server, a database's
# or an X one.
#   setup_split_test.sh SOURCE_DIR
set -euo pipefail
setup=$1/scripts/setup
unset QUILMARK_FUZZ_SETUP QUILMARK_STYLE_SETUP
fail() {
  echo "$*" >&2
  exit 1
}
program=$("$setup" --program --list) || fail "scripts/setup --program --list failed"
all=$("$setup" --list) || fail "scripts/setup --list failed"
[[ -n $program ]] || fail "scripts/setup --program lists no packages"
only_program=$(comm -23 <(sort -u <<<"$program") <(sort -u <<<"$all"))
[[ -z $only_program ]] || fail "installed for the program but not for the tests: $only_program"
servers=$(grep -E '^(postgresql(-[0-9]+)?|xvfb|xserver-.*|xorg)$' <<<"$program") || true
[[ -z $servers ]] || fail "the program's set-up installs a server: $servers"
