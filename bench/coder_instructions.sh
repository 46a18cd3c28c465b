#!/usr/bin/env bash
# Instructions a name of each coder benchmark, counted by callgrind: unlike the time, the
# count does not change with the load of the machine, so two builds (or two kernels) can
# be compared on a shared one. Run by hand, not by CI:
#
#   bench/coder_instructions.sh [SOUNDEX_BENCH_BINARY] [BENCHMARK_REGEX]
#
# The binary defaults to build/default/bench/soundex_bench, the regex to every benchmark.
# Each benchmark runs twice for one iteration, a pass over the census list; callgrind
# zeroes its counts where a run starts its loop and dumps them where it ends, so that the
# second count holds one pass alone, with the list read and every table made before it.
# The benchmarks with manual time also make each block of names inside the loop: their
# counts include that.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
bench=${1:-$repo/build/default/bench/soundex_bench}
filter=${2:-.}
surnames=$here/data/surnames-1990-census.txt

[[ -x $bench ]] || { echo "coder_instructions: no benchmark binary at $bench" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "coder_instructions: valgrind is not installed" >&2; exit 1; }
names=$(wc -l <"$surnames")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "callgrind instructions a name, $names names, $(basename "$bench")"
for benchmark in $("$bench" --benchmark_list_tests | grep -E -- "$filter"); do
  rm -f "$work"/out.*
  # Anchored, with the regex's own characters escaped: the names hold "/" and "<".
  pattern="^$(printf '%s' "$benchmark" | sed 's/[][\.*^$(){}+?|]/\\&/g')\$"
  valgrind --tool=callgrind --callgrind-out-file="$work/out" \
    --zero-before='benchmark::State::StartKeepRunning()' \
    --dump-before='benchmark::State::FinishKeepRunning()' \
    "$bench" --benchmark_filter="$pattern" --benchmark_min_time=0 --benchmark_repetitions=2 >/dev/null 2>"$work/log" ||
    { cat "$work/log" >&2; exit 1; }
  second=$(ls "$work"/out.* 2>/dev/null | sort -t. -k2 -n | sed -n 2p)
  [[ -n $second ]] || { echo "  $benchmark: no count (skipped?)"; continue; }
  instructions=$(awk '/^summary:/ { print $2 }' "$second")
  awk -v label="$benchmark" -v ir="$instructions" -v n="$names" \
    'BEGIN { printf "  %-26s %8.1f\n", label, ir / n }'
done
