#!/usr/bin/env bash
# Names per second of the soundex tool, end to end, for 1, 2, 4, 8 and all jobs, on
# plain, accented and multi-part corpora, beside cat and wc -l of the same file in the
# same run as floors, and through a pipe from cat. Run by hand, not by CI:
#
#   bench/tool_throughput.sh [SOUNDEX_BINARY] [LINES] [ALGORITHM] [KINDS]
#
# SOUNDEX_BINARY defaults to build/default/tools/soundex, LINES to 10000000; an ALGORITHM
# (daitch-mokotoff, cologne ...) is passed on as --algorithm, none (or "") times the
# default. KINDS picks among "plain accented multipart lengths" (all by default):
# "lengths" times lines of 16, 32 and 64 bytes on one job, runs of each length taking
# turns, each beside the cost of a 16-byte line. The
# corpora come from bench/make_corpus.sh (into a directory from mktemp -d, removed at exit); each
# figure is the best of five runs of the whole process from the file to /dev/null, with
# the file in the page cache. "all" is the number of cores this process may run on. A
# binary without --jobs (an older build) is timed for one job only.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
soundex=${1:-$repo/build/default/tools/soundex}
lines=${2:-10000000}
algorithm=()
if [[ -n ${3:-} ]]; then algorithm=(--algorithm "$3"); fi
kinds=${4:-plain accented multipart lengths}
runs=5

[[ -x $soundex ]] || { echo "tool_throughput: no soundex binary at $soundex" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

all=$(nproc)
job_counts=(1)
if "$soundex" --help | grep -q -- '--jobs'; then job_counts=(1 2 4 8 "$all"); fi

now() { date +%s.%N; }
# Best wall-clock seconds of RUNS runs of the command, reading FILE as its standard input
# and writing to /dev/null, as every command here does.
best_seconds() {
  local input=$1 best="" start end took
  shift
  for ((r = 0; r < runs; r++)); do
    start=$(now)
    "$@" <"$input" >/dev/null
    end=$(now)
    took=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    best=$(awk -v a="$best" -v b="$took" 'BEGIN { print (a == "" || b < a) ? b : a }')
  done
  echo "$best"
}
row() {  # label, seconds, [seconds of one job]
  awk -v label="$1" -v s="$2" -v one="${3:-}" -v n="$lines" 'BEGIN {
    line = sprintf("  %-22s %9.1f M/s %8.1f ns/name", label, n / s / 1e6, s / n * 1e9)
    if (one != "") line = line sprintf("  %5.2fx one job", one / s)
    print line
  }'
}

echo "$("$soundex" --version) ${algorithm[*]}, $lines lines a corpus, $all cores available, best of $runs"
for kind in plain accented multipart; do
  [[ " $kinds " == *" $kind "* ]] || continue
  file=$work/$kind.txt
  "$here/make_corpus.sh" "$kind" "$lines" >"$file"
  cat "$file" >/dev/null  # into the page cache
  echo
  echo "$kind ($(wc -c <"$file") bytes):"
  row "cat" "$(best_seconds "$file" cat)"
  row "wc -l" "$(best_seconds "$file" wc -l)"
  one=""
  for jobs in "${job_counts[@]}"; do
    if ((${#job_counts[@]} == 1)); then
      seconds=$(best_seconds "$file" "$soundex" --no-alphabet "${algorithm[@]}")
      row "soundex" "$seconds"
    else
      seconds=$(best_seconds "$file" "$soundex" --no-alphabet "${algorithm[@]}" --jobs "$jobs")
      [[ -n $one ]] || one=$seconds
      row "soundex --jobs $jobs" "$seconds" "$one"
    fi
  done
  # Through a pipe, as from another program: the tool then answers whenever its input
  # runs dry, which must not slow a fast writer down.
  for jobs in 1 "$all"; do
    seconds=$(best_seconds "$file" sh -c 'cat | "$@"' sh "$soundex" --no-alphabet \
      "${algorithm[@]}" --jobs "$jobs")
    row "cat | soundex --jobs $jobs" "$seconds"
  done
done

# The cost of a line by its length: lines of 16, 32 and 64 bytes (census names joined by
# blanks), coded on one job in turns, so that a change in the machine's load meets each.
if [[ " $kinds " == *" lengths "* ]]; then
  widths=(16 32 64)
  declare -A best
  for width in "${widths[@]}"; do
    "$here/make_corpus.sh" "bytes$width" "$lines" >"$work/bytes$width.txt"
    cat "$work/bytes$width.txt" >/dev/null
  done
  for ((r = 0; r < runs; r++)); do
    for width in "${widths[@]}"; do
      start=$(now)
      "$soundex" --no-alphabet "${algorithm[@]}" --jobs 1 <"$work/bytes$width.txt" >/dev/null
      end=$(now)
      took=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
      best[$width]=$(awk -v a="${best[$width]:-}" -v b="$took" 'BEGIN { print (a == "" || b < a) ? b : a }')
    done
  done
  echo
  echo "line lengths (one job, best of $runs):"
  for width in "${widths[@]}"; do
    awk -v w="$width" -v s="${best[$width]}" -v base="${best[16]}" -v n="$lines" 'BEGIN {
      printf "  %2d-byte lines %12.1f ns/line  %5.2fx the 16-byte cost\n", w, s / n * 1e9, s / base
    }'
  done
fi
