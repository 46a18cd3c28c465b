#!/usr/bin/env bash
# Times the DuckDB extension against DuckDB's own upper() on 10 M names (the census list
# repeated), on one thread and on all: the cost a row of qm_soundex and of upper(), net of
# reading the names (sum(length(name))), each the best of three runs.
#
#   bench/duckdb_bench.sh [BUILD_DIR]      (default build/default, built with the tests)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/default}
sql=$build/duckdb/duckdb_sql
extension=$build/duckdb/quilmark.duckdb_extension
census=$here/data/surnames-1990-census.txt
[[ -x "$sql" && -f "$extension" ]] || {
  echo "build the tests first: $sql" >&2
  exit 1
}
repeats=113 # 88,799 names a time: about 10 M rows
rows=$(($(wc -l <"$census") * repeats))

# The best of three, in seconds, of STATEMENT on THREADS threads.
best() {
  local threads=$1 statement=$2 out
  out=$("$sql" --unsigned --threads "$threads" --time "LOAD '$extension'" \
    "CREATE TABLE names AS SELECT name FROM read_csv('$census', header = false,
       columns = {'name': 'VARCHAR'}, delim = '\t', quote = '', escape = '', auto_detect = false),
       range($repeats)" \
    "$statement" "$statement" "$statement" 2>&1 >/dev/null | tail -3 | cut -f1 | sort -n | head -1)
  echo "$out"
}

all=$(nproc)
printf '%-8s %-36s %12s %14s\n' threads statement seconds "ns a row, net"
for threads in 1 "$all"; do
  base=$(best "$threads" "SELECT sum(length(name)) FROM names")
  printf '%-8s %-36s %12s %14s\n' "$threads" "sum(length(name))" "$base" "-"
  for f in upper qm_soundex qm_metaphone qm_cologne; do
    t=$(best "$threads" "SELECT sum(length($f(name))) FROM names")
    net=$(awk -v t="$t" -v b="$base" -v n="$rows" 'BEGIN { printf "%.2f", (t - b) * 1e9 / n }')
    printf '%-8s %-36s %12s %14s\n' "$threads" "sum(length($f(name)))" "$t" "$net"
  done
done
