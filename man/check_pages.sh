#!/usr/bin/env bash
# Checks the manual pages: each is clean under mandoc's lint and man's warnings, every
# option that a program's --help lists (and every --algorithm it names) is described
# in its page, and every function the C headers export is in the library's page.
#   check_pages.sh MAN_DIR INCLUDE_DIR SOUNDEX QUILMARK
set -euo pipefail
man_dir=$1 include_dir=$2 soundex=$3 quilmark=$4
failed=0
fail() {
  echo "$*" >&2
  failed=1
}

for page in "$man_dir"/*.[0-9]; do
  if ! out=$(mandoc -Tlint -Wwarning "$page" 2>&1); then fail "$out"; fi
  if command -v man >/dev/null; then
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
    [[ -z "$out" ]] || fail "$page: $out"
  fi
done

# The page's source with roff's escaped hyphens as plain ones.
plain() { sed 's/\\-/-/g' "$1"; }

# OPTIONS: every --option in the output of --help.
check_options() {
  local program=$1 page=$2 text
  text=$(plain "$page")
  while read -r option; do
    grep -Eq -- "(^|[^a-z-])${option}([^a-z-]|$)" <<<"$text" || fail "$page: $option is not described"
  done < <("$program" --help | grep -Eo -- '--[a-z][a-z0-9-]*' | sort -u)
}
check_options "$soundex" "$man_dir/soundex.1"
check_options "$quilmark" "$man_dir/quilmark.1"

# Every algorithm in the help's list of them has its entry.
soundex_page=$(plain "$man_dir/soundex.1")
while read -r algorithm; do
  grep -Fxq ".B $algorithm" <<<"$soundex_page" || fail "soundex.1: algorithm $algorithm has no entry"
done < <("$soundex" --help | sed -n '/^Algorithms/,/^[^ ]/p' | grep -Eo '^  [a-z][a-z0-9-]+' | tr -d ' ')

# Every exported C function is named and described in quilmark.3.
library_page=$(cat "$man_dir/quilmark.3")
while read -r function; do
  grep -Fq "$function" <<<"$(sed -n '/^\.SH NAME/,/^\.SH LIBRARY/p' <<<"$library_page")" ||
    fail "quilmark.3: $function is not in NAME"
  grep -Fq ".BR $function ()" <<<"$library_page" ||
    grep -Fq ".BR $function (void)" <<<"$library_page" ||
    grep -Eq "\\.BI? \"?[a-z_ *]*\\*?$function\\(" <<<"$library_page" ||
    fail "quilmark.3: $function is not in the SYNOPSIS"
done < <(cat "$include_dir"/quilmark/*.h | grep -Eo 'QUILMARK_API [^(]*\(' | grep -Eo 'quilmark_[a-z0-9_]+\($' | tr -d '(' | sort -u)
# The library page's example compiles as C89, as the headers promise.
if command -v cc >/dev/null; then
  example=$(mktemp --suffix=.c)
  sed -n '/^\.SH EXAMPLES/,/^\.SH/p' "$man_dir/quilmark.3" | sed -n '/^\.EX/,/^\.EE/p' |
    sed '1d;$d; s/\\e/\\/g' >"$example"
  out=$(cc -std=c89 -pedantic-errors -Wall -Wextra -Werror -I"$include_dir" -c "$example" \
    -o /dev/null 2>&1) || fail "quilmark.3: the example does not compile as C89: $out"
  rm -f "$example"
fi
exit $failed
