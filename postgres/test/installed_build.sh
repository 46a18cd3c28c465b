#!/usr/bin/env bash
# The extension built as a user builds it: make with PG_CONFIG, against the library
# installed into a scratch prefix and found by pkg-config. The module must carry the coder
# itself, export nothing but its SQL functions into the server, and name in its control
# file the version of the headers it was built with.
#   installed_build.sh BUILD_DIR PG_CONFIG SOURCE_DIR WORK_DIR
set -euo pipefail
build=$1 pg_config=$2 source_dir=$(cd "$3" && pwd)

fail() {
  echo "installed_build: $*" >&2
  exit 1
}

rm -rf "$4"
mkdir -p "$4/pgxs"
work=$(cd "$4" && pwd)
cmake --install "$build" --prefix "$work/prefix" >/dev/null
pc_dir=$(dirname "$(find "$work/prefix" -name quilmark.pc | head -n 1)")
[[ -f "$pc_dir/quilmark.pc" ]] || fail "no quilmark.pc in the installed prefix"
version=$(PKG_CONFIG_PATH=$pc_dir pkg-config --modversion quilmark)

# As the README has it: the path given on make's command line, for the build and the install.
MAKEFLAGS= make -s -C "$work/pgxs" -f "$source_dir/Makefile" PG_CONFIG="$pg_config" \
  PKG_CONFIG_PATH="$pc_dir"
MAKEFLAGS= make -s -C "$work/pgxs" -f "$source_dir/Makefile" PG_CONFIG="$pg_config" \
  PKG_CONFIG_PATH="$pc_dir" install DESTDIR="$work/stage" >/dev/null
module=$work/pgxs/quilmark.so

stage_share=$work/stage$("$pg_config" --sharedir)/extension
stage_lib=$work/stage$("$pg_config" --pkglibdir)
for f in "$stage_share/quilmark.control" "$stage_share/quilmark--1.0.sql" "$stage_share/quilmark--1.1.sql" \
  "$stage_share/quilmark--1.0--1.1.sql" "$stage_lib/quilmark.so"; do
  [[ -f "$f" ]] || fail "not installed: ${f#"$work/stage"}"
done
grep -q "(quilmark library $version)'" "$stage_share/quilmark.control" ||
  fail "the control file does not name library version $version: $(grep comment "$stage_share/quilmark.control")"

if readelf -d "$module" | grep NEEDED | grep -q quilmark; then
  fail "the module needs the shared quilmark library"
fi
exported=$(nm -D --defined-only "$module" | awk '{ print $3 }' |
  grep -Ev '^(Pg_magic_func|pg_finfo_qm_pg_[a-z_]+|qm_[a-z0-9_]+)$' || true)
[[ -z "$exported" ]] || fail "the module exports more than its functions:"$'\n'"$exported"
echo "built against the installed library $version"
