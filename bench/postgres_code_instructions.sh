#!/usr/bin/env bash
# Instructions a row of every code of the PostgreSQL extension, net of reading the row,
# counted by callgrind: unlike the time, the count does not change with the load of the
# machine, so two builds can be compared on a shared one. Run by hand, not by CI:
#
#   bench/postgres_code_instructions.sh [BUILD_DIR] [REGEX]
#
# BUILD_DIR (default build/default) holds the built extension; REGEX (default every one)
# picks the functions. The census surname list (bench/data/surnames-1990-census.txt) is
# loaded into a table on the tests' private server (postgres/test/private_server.sh),
# which is then stopped, and its data folder is run by a single-user backend under
# callgrind: for each function that codes a name, count(*) of the rows whose code is NULL
# less count(*) of the rows whose name is NULL, each counted inside ExecutorRun alone,
# over the number of rows. Beside it, the count a name of the code's coder and of
# Table/NAME in phonetic_bench (bench/coder_instructions.sh, the same pairing as
# bench/postgres_extension_bench.sh), when PHONETIC_BENCH or BUILD_DIR/bench holds one.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=$(cd "${1:-$repo/build/default}" && pwd)
filter=${2:-.}
phonetic_bench=${PHONETIC_BENCH:-$build/bench/phonetic_bench}
pg_config=$(grep -m1 '^QUILMARK_PG_CONFIG:' "$build/CMakeCache.txt" | cut -d= -f2-)
[[ -x "$pg_config" ]] || { echo "no pg_config in $build/CMakeCache.txt: build first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

source "$repo/postgres/test/private_server.sh"
private_server_start "$pg_config" "$build/postgres/stage" "$build/postgres/instructions" "jit = off"
cd "$private_scratch"
cp "$repo/bench/data/surnames-1990-census.txt" census.txt
[[ -n "$server_user" ]] && chown "$server_user" census.txt
psql_run() { as_server_user psql -X -q -v ON_ERROR_STOP=1 "$@"; }
psql_run <<SQL
CREATE EXTENSION quilmark;
CREATE TABLE names (name text);
COPY names FROM '$private_scratch/census.txt';
VACUUM ANALYZE names;
SQL
rows=$(psql_run -At -c "SELECT count(*) FROM names")
functions=$(psql_run -At -c "SELECT proname FROM pg_proc WHERE proname LIKE 'qm\\_%'
  AND proargnames[1] = 'name' GROUP BY proname ORDER BY min(oid)" | grep -E -- "$filter" || true)
[[ -n $functions ]] || { echo "no function matches $filter" >&2; exit 1; }
stop_server_in "$private_scratch/data"
postgres=$private_scratch/pg$("$pg_config" --bindir)/postgres
[[ -n "$server_user" ]] && chown "$server_user" "$private_scratch"

# The instructions inside each ExecutorRun of the statements in the arguments, one a line.
executor_counts() {
  local out=$private_scratch/callgrind
  rm -rf "$out" && mkdir -p "$out"
  [[ -n "$server_user" ]] && chown "$server_user" "$out"
  printf '%s\n' "$@" | as_server_user valgrind --tool=callgrind --callgrind-out-file="$out/cg" \
    --collect-atstart=no --toggle-collect=standard_ExecutorRun \
    --dump-after=standard_ExecutorRun "$postgres" --single -D "$private_scratch/data" \
    -c max_parallel_workers_per_gather=0 postgres >"$out/log" 2>&1 ||
    { cat "$out/log" >&2; exit 1; }
  # KEEP_CALLGRIND names a folder to keep the last counts in, to read with callgrind_annotate.
  [[ -n ${KEEP_CALLGRIND:-} ]] && rm -rf "$KEEP_CALLGRIND" && cp -r "$out" "$KEEP_CALLGRIND"
  local dump
  for dump in $(ls "$out"/cg.* | sort -t. -k2 -n); do
    awk '/^summary:/ { print $2 }' "$dump"
  done | grep -v '^0$' || true
}

coder_count() {
  [[ -x $phonetic_bench ]] || { echo "-"; return; }
  "$here/coder_instructions.sh" "$phonetic_bench" "^$1/manual_time\$" |
    awk 'NR > 1 { print $2 }'
}

# The first backend on the data folder does work of its own on the table's first scan:
# done here, uncounted.
executor_counts "SELECT count(*) FROM names WHERE name IS NULL" >/dev/null

listed=
[[ -x $phonetic_bench ]] && listed=$("$phonetic_bench" --benchmark_list_tests | sed 's,/manual_time$,,')
echo "callgrind instructions a row net of reading it, $rows rows; a name of the coder and of the"
echo "table's call (phonetic_bench)"
printf '| %-22s | %9s | %9s | %9s | %8s | %8s |\n' function "SQL net" coder "C call" \
  "/ coder" "/ C call"
printf '|%s|%s|%s|%s|%s|%s|\n' ------------------------ ----------- ----------- ----------- \
  ---------- ----------
for f in $functions; do
  # The first call loads the module and finds the function: made before the two counted.
  mapfile -t counts < <(executor_counts "SELECT $f('Warm') IS NULL" \
    "SELECT count(*) FROM names WHERE name IS NULL" \
    "SELECT count(*) FROM names WHERE $f(name) IS NULL")
  ((${#counts[@]} == 3)) || { echo "$f: ${#counts[@]} counts, not 3" >&2; exit 1; }
  net=$(awk -v b="${counts[1]}" -v c="${counts[2]}" -v n="$rows" 'BEGIN { printf "%.1f", (c - b) / n }')
  camel=$(printf '%s' "${f#qm_}" | sed -E 's/(^|_)([a-z])/\U\2/g')
  grep -qx "$camel" <<<"$listed" || camel=Table/${f#qm_}
  coder=$(coder_count "$camel")
  table=$(coder_count "Table/${f#qm_}")
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > 0) printf "%.2f", a / b; else print "-" }'; }
  printf '| %-22s | %9s | %9s | %9s | %8s | %8s |\n' "$f" "$net" "$coder" "$table" \
    "$(ratio "$net" "$coder")" "$(ratio "$net" "$table")"
done
