#!/usr/bin/env bash
# The quilmark PostgreSQL extension against fuzzystrmatch, on the same table in the same
# run on one private server. Run by hand, not by CI:
#
#   bench/postgres_extension_bench.sh [BUILD_DIR] [ROWS] [PART]
#
# BUILD_DIR (default build/default) holds the built extension (cmake --build), ROWS
# (default 1000000) is the table's size: the 1990 US Census surname list
# (bench/data/surnames-1990-census.txt, plain A-Z) repeated. PART is peers (the tables
# against fuzzystrmatch below), codes (the cost of every code a row) or all (the default).
#
# The cost of every code (PART codes), with no parallel worker: for each function that
# codes a name (qm_soundex, qm_cologne, ...: every one the extension has), count(*) of the
# rows whose code is NULL, which none is, less count(*) of the rows whose name is NULL,
# the cost of reading a row, over the number of rows: ns a row net of reading it. Beside
# it, on the same names, build/default/bench/phonetic_bench's time a name of the code's
# coder (the benchmark of its name in CamelCase, DaitchMokotoff for daitch_mokotoff; the
# row's coder, Table/NAME, for a code without one) and of Table/NAME, the library's
# table of codes called as the extension calls it, and the ratios. Each round takes every
# code in turn: the baseline and the code, each the best of three runs that take turns in
# one session (whose first call of the function, which loads the module, is made before
# them), then the coder's benchmarks; medians of RUNS rounds (default 5 for
# this part). PHONETIC_BENCH names
# another phonetic_bench binary.
#
# - Soundex: count(*) of the rows whose code is S530, qm_soundex against soundex, so that
#   every row is coded.
# - Similarity: count(*) of the rows whose similarity to Smith is 4, qm_difference
#   against difference.
# - Index build: CREATE INDEX on the Soundex code of the name, dropped after each build.
# Each with 0, 2 and 4 parallel workers (the table's parallel_workers set to 4; for the
# index, max_parallel_maintenance_workers), JIT off; the best and the median of RUNS
# runs (default 9), the two taking turns at going first, wall-clock time of the statement
# as psql's \timing reports it. On a machine that others share, compare rows of one run
# only, and read the medians.
#
# The server is the tests' private one (postgres/test/private_server.sh): a scratch folder
# in BUILD_DIR, a socket of its own, stopped on any exit.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=$(cd "${1:-$repo/build/default}" && pwd)
rows=${2:-1000000}
part=${3:-all}
[[ $part == all || $part == peers || $part == codes ]] ||
  { echo "PART is peers, codes or all, not $part" >&2; exit 1; }
phonetic_bench=${PHONETIC_BENCH:-$build/bench/phonetic_bench}
if [[ $part != peers && ! -x $phonetic_bench ]]; then
  echo "no phonetic_bench at $phonetic_bench: build it (QUILMARK_BENCH) or set PHONETIC_BENCH" >&2
  exit 1
fi
pg_config=$(grep -m1 '^QUILMARK_PG_CONFIG:' "$build/CMakeCache.txt" | cut -d= -f2-)
[[ -x "$pg_config" ]] || { echo "no pg_config in $build/CMakeCache.txt: build first" >&2; exit 1; }

source "$repo/postgres/test/private_server.sh"
private_server_start "$pg_config" "$build/postgres/stage" "$build/postgres/bench" \
  "shared_buffers = 512MB" "max_worker_processes = 16" "max_parallel_workers = 16" \
  "jit = off" "maintenance_work_mem = 256MB"
cd "$private_scratch"
cp "$repo/bench/data/surnames-1990-census.txt" census.txt
[[ -n "$server_user" ]] && chown "$server_user" census.txt

psql_run() { as_server_user psql -X -q -v ON_ERROR_STOP=1 "$@"; }

psql_run <<SQL
CREATE EXTENSION fuzzystrmatch;
CREATE EXTENSION quilmark;
CREATE TABLE census (name text);
COPY census FROM '$private_scratch/census.txt';
CREATE TABLE names AS
  SELECT name FROM census, generate_series(1, ($rows / (SELECT count(*) FROM census))::int + 1)
  LIMIT $rows;
ALTER TABLE names SET (parallel_workers = 4);
VACUUM ANALYZE names;
SQL

# The time in ms of the statement in $2 after the settings in $1.
time_ms() {
  printf '%s\n\\timing on\n%s\n' "$1" "$2" | psql_run | sed -n 's/^Time: \([0-9.]*\) ms.*/\1/p' |
    tail -n 1
}
# The least times in ms of the statements in $2 and $3, as "FIRST SECOND", each run $4
# times in one session after the settings in $1, taking turns: the load of a shared
# machine, which moves from second to second, then weighs on both alike.
best_pair_ms() {
  local i statements=
  for ((i = 0; i < $4; i++)); do statements+=$2$'\n'$3$'\n'; done
  printf '%s\n\\timing on\n%s' "$1" "$statements" | psql_run |
    sed -n 's/^Time: \([0-9.]*\) ms.*/\1/p' |
    awk 'NR % 2 { if (a == "" || $1 < a) a = $1; next } { if (b == "" || $1 < b) b = $1 }
      END { print a, b }'
}
# The best and the median of the numbers in the arguments, as "BEST MEDIAN".
best_and_median() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print v[1], m }'
}

peers() {
local runs=${RUNS:-9}
# Both counts must agree, or the comparison is of unlike work.
soundex_counts=$(psql_run -At -c "SELECT count(*) FILTER (WHERE soundex(name) = 'S530') || ' ' || count(*) FILTER (WHERE qm_soundex(name) = 'S530') FROM names")
difference_counts=$(psql_run -At -c "SELECT count(*) FILTER (WHERE difference(name, 'Smith') = 4) || ' ' || count(*) FILTER (WHERE qm_difference(name, 'Smith') = 4) FROM names")
read -r a b <<<"$soundex_counts"
[[ "$a" == "$b" ]] || { echo "Soundex counts differ: $soundex_counts" >&2; exit 1; }
read -r a b <<<"$difference_counts"
[[ "$a" == "$b" ]] || { echo "similarity counts differ: $difference_counts" >&2; exit 1; }

echo "$rows names; both count the same rows" >&2
echo "ms: best and median of $runs runs; ratio: quilmark / fuzzystrmatch"
printf '| %-11s | %7s | %8s | %8s | %8s | %8s | %5s | %5s |\n' what workers \
  "fuzzy" "median" "quilmark" "median" "best" "median"
printf '|%s|%s|%s|%s|%s|%s|%s|%s|\n' ------------- --------- ---------- ---------- ---------- \
  ---------- ------- -------
row() {
  local what=$1 workers=$2 settings=$3 theirs=$4 ours=$5
  local t=() o=()
  for ((run = 0; run < runs; run++)); do
    if ((run % 2 == 0)); then
      t+=("$(time_ms "$settings" "$theirs")")
      o+=("$(time_ms "$settings" "$ours")")
    else
      o+=("$(time_ms "$settings" "$ours")")
      t+=("$(time_ms "$settings" "$theirs")")
    fi
  done
  local tb tm ob om
  read -r tb tm <<<"$(best_and_median "${t[@]}")"
  read -r ob om <<<"$(best_and_median "${o[@]}")"
  printf '| %-11s | %7s | %8.1f | %8.1f | %8.1f | %8.1f | %5.2f | %5.2f |\n' "$what" "$workers" \
    "$tb" "$tm" "$ob" "$om" "$(awk -v o="$ob" -v t="$tb" 'BEGIN { print o / t }')" \
    "$(awk -v o="$om" -v t="$tm" 'BEGIN { print o / t }')"
}
for workers in 0 2 4; do
  query_settings="SET max_parallel_workers_per_gather = $workers;"
  row Soundex "$workers" "$query_settings" \
    "SELECT count(*) FROM names WHERE soundex(name) = 'S530';" \
    "SELECT count(*) FROM names WHERE qm_soundex(name) = 'S530';"
  row Similarity "$workers" "$query_settings" \
    "SELECT count(*) FROM names WHERE difference(name, 'Smith') = 4;" \
    "SELECT count(*) FROM names WHERE qm_difference(name, 'Smith') = 4;"
done
for workers in 0 2 4; do
  index_settings="SET client_min_messages = warning; SET max_parallel_maintenance_workers = $workers; DROP INDEX IF EXISTS names_code;"
  row "Index build" "$workers" "$index_settings" \
    "CREATE INDEX names_code ON names (soundex(name));" \
    "CREATE INDEX names_code ON names (qm_soundex(name));"
done
}

# The median of the numbers in the arguments.
median() { best_and_median "$@" | cut -d' ' -f2; }

# The ns a name of phonetic_bench's benchmark $1 (anchored, with /manual_time after it).
coder_ns() {
  "$phonetic_bench" --benchmark_filter="^$1/manual_time\$" --benchmark_min_time=0.2 2>/dev/null |
    sed -n 's/.*ns_per_name=\([0-9.]*\)\([mun]*\)s.*/\1 \2/p' | awk '{
      f = $2 == "u" ? 1e3 : $2 == "m" ? 1e6 : 1; printf "%.2f", $1 * f }'
}

codes() {
  local runs=${RUNS:-5}
  local functions camel listed
  # Every function that codes a name, in the order the extension made them.
  functions=$(psql_run -At -c "SELECT proname FROM pg_proc WHERE proname LIKE 'qm\\_%'
    AND proargnames[1] = 'name' GROUP BY proname ORDER BY min(oid)")
  listed=$("$phonetic_bench" --benchmark_list_tests | sed 's,/manual_time$,,')
  local base="SELECT count(*) FROM names WHERE name IS NULL;"
  declare -A net coder table
  local f round b c settings code
  for ((round = 0; round < runs; round++)); do
    for f in $functions; do
      # The module loaded and the function called once before the clock runs: a session's
      # first call loads the module, which is no cost of a row.
      settings="SET max_parallel_workers_per_gather = 0; SELECT $f('Warm') IS NULL;"
      code="SELECT count(*) FROM names WHERE $f(name) IS NULL;"
      if ((round % 2 == 0)); then
        read -r b c <<<"$(best_pair_ms "$settings" "$base" "$code" 3)"
      else
        read -r c b <<<"$(best_pair_ms "$settings" "$code" "$base" 3)"
      fi
      net[$f]+=" $(awk -v b="$b" -v c="$c" -v n="$rows" 'BEGIN { printf "%.2f", (c - b) * 1e6 / n }')"
      camel=$(printf '%s' "${f#qm_}" | sed -E 's/(^|_)([a-z])/\U\2/g')
      grep -qx "$camel" <<<"$listed" || camel=Table/${f#qm_}
      coder[$f]+=" $(coder_ns "$camel")"
      table[$f]+=" $(coder_ns "Table/${f#qm_}")"
    done
    echo "round $((round + 1)) of $runs done" >&2
  done
  echo "ns a row net of reading it (count(*) of the rows with a NULL name), and ns a name of"
  echo "the coder and of the table's call (phonetic_bench); medians of $runs rounds"
  printf '| %-22s | %8s | %8s | %8s | %8s | %8s |\n' function "SQL net" coder "C call" \
    "/ coder" "/ C call"
  printf '|%s|%s|%s|%s|%s|%s|\n' ------------------------ ---------- ---------- ---------- \
    ---------- ----------
  local n k t
  for f in $functions; do
    # shellcheck disable=SC2086
    n=$(median ${net[$f]}) k=$(median ${coder[$f]}) t=$(median ${table[$f]})
    printf '| %-22s | %8.1f | %8.1f | %8.1f | %8.2f | %8.2f |\n' "$f" "$n" "$k" "$t" \
      "$(awk -v a="$n" -v b="$k" 'BEGIN { print a / b }')" \
      "$(awk -v a="$n" -v b="$t" 'BEGIN { print a / b }')"
  done
}

[[ $part == codes ]] || peers
[[ $part == peers ]] || codes
