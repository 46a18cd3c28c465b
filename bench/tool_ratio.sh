#!/usr/bin/env bash
# What a code costs in the soundex tool against the default code, on the plain, accented
# and multi-part corpora (bench/make_corpus.sh): one job, the whole process from the file
# to /dev/null, the two runs of a round side by side (default, then the code), so that a
# loaded machine slows both alike. Run by hand, not by CI:
#
#   bench/tool_ratio.sh ALGORITHM [SOUNDEX_BINARY] [LINES] [ROUNDS]
#
# SOUNDEX_BINARY defaults to build/default/tools/soundex, LINES to 2000000, ROUNDS to 9.
# Prints, for each corpus, the median nanoseconds a name of each and the median of the
# rounds' ratios.
set -euo pipefail

algorithm=${1:?an algorithm, such as caverphone}
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
soundex=${2:-$repo/build/default/tools/soundex}
lines=${3:-2000000}
rounds=${4:-9}

[[ -x $soundex ]] || { echo "tool_ratio: no soundex binary at $soundex" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s%N; }
# Nanoseconds of one run of the tool with the given options on FILE.
run() {
  local file=$1 start end
  shift
  start=$(now)
  "$soundex" --no-alphabet --jobs 1 "$@" <"$file" >/dev/null
  end=$(now)
  echo $((end - start))
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "$("$soundex" --version) --algorithm $algorithm against the default, $lines lines a corpus, median of $rounds rounds"
for kind in plain accented multipart; do
  file=$work/$kind.txt
  "$here/make_corpus.sh" "$kind" "$lines" >"$file"
  cat "$file" >/dev/null  # into the page cache
  defaults=() codes=() ratios=()
  for ((r = 0; r < rounds; r++)); do
    d=$(run "$file")
    c=$(run "$file" --algorithm "$algorithm")
    defaults+=("$d") codes+=("$c")
    ratios+=("$(awk -v c="$c" -v d="$d" 'BEGIN { print c / d }')")
  done
  awk -v kind="$kind" -v n="$lines" -v d="$(median "${defaults[@]}")" \
    -v c="$(median "${codes[@]}")" -v ratio="$(median "${ratios[@]}")" -v code="$algorithm" 'BEGIN {
      printf "  %-10s default %7.1f ns/name  %s %7.1f ns/name  %5.1fx\n", kind, d / n, code, c / n, ratio
    }'
done
