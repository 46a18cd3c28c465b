#!/usr/bin/env bash
# Whether two soundex binaries give the same bytes: every algorithm, on the census list
# and the accented and multi-part corpora, plain and with --codes-only, --match,
# --encoding cp437, --no-fold and --alphabet. Run by hand before and after a change to
# the tool or the coders:
#
#   bench/compare_tool_outputs.sh OLD_SOUNDEX NEW_SOUNDEX [LINES]
#
# LINES (default 200000) of each made corpus; the census list is taken whole. Prints each
# run that differs and exits 1 when any does.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
old=${1:?old soundex binary}
new=${2:?new soundex binary}
lines=${3:-200000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$here/data/surnames-1990-census.txt" "$work/census.txt"
"$here/make_corpus.sh" accented "$lines" >"$work/accented.txt"
"$here/make_corpus.sh" multipart "$lines" >"$work/multipart.txt"
# A table that makes é an S and ü a K, and Y a separator.
printf 'Compare\n\xc3\xa9\xc3\xbcY\nSK \n' >"$work/ALPHABET.DAT"

algorithms=(miracode russell daitch-mokotoff cologne refined-soundex nysiis caverphone
  match-rating metaphone double-metaphone)
settings=("" "--codes-only" "--match Smith" "--match Schwarz --codes-only" "--encoding cp437"
  "--no-fold" "--alphabet $work/ALPHABET.DAT" "--no-fold --encoding cp437 --codes-only")
differ=0 runs=0
for corpus in census accented multipart; do
  for algorithm in "${algorithms[@]}"; do
    for setting in "${settings[@]}"; do
      # shellcheck disable=SC2086  # the settings are words
      "$old" --algorithm "$algorithm" $setting <"$work/$corpus.txt" >"$work/old.out" 2>&1 \
        && old_status=0 || old_status=$?
      # shellcheck disable=SC2086
      "$new" --algorithm "$algorithm" $setting <"$work/$corpus.txt" >"$work/new.out" 2>&1 \
        && new_status=0 || new_status=$?
      runs=$((runs + 1))
      if [[ $old_status != "$new_status" ]] || ! cmp -s "$work/old.out" "$work/new.out"; then
        echo "differs: $corpus --algorithm $algorithm $setting (status $old_status, $new_status)"
        differ=1
      fi
    done
  done
done
echo "$runs runs compared"
exit $differ
