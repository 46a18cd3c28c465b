#!/usr/bin/env bash
# Throughput of the soundex tool against the peers a user would otherwise pick, in one run
# on one machine. Run by hand, not by CI:
#
#   bench/soundex_throughput.sh [SOUNDEX_BINARY] [LINES]
#
# SOUNDEX_BINARY defaults to build/default/tools/soundex, LINES to 10000000.
#
# - The names: LINES lines made by repeating the 1990 US Census surname list
#   (bench/data/surnames-1990-census.txt, public-domain census data), plain A-Z.
# - soundex: the whole process (one thread), end to end, from a file to a file; the best
#   of three runs, for Soundex/Miracode and for --russell.
# - PostgreSQL's fuzzystrmatch soundex() (Debian postgresql, postgresql-contrib): a
#   throwaway cluster in a temporary directory on a loopback port, started and stopped
#   here (as the postgres user when run as root), parallel query and JIT off. The names
#   are loaded into a table; soundex()'s own cost is the execution time of
#   sum(length(soundex(name))) less that of sum(length(name)), best of three each.
# - commons-codec's Soundex (Debian libcommons-codec-java), through
#   bench/CommonsCodecBench.java: the encode loop alone, after warm-up.
# - Like with like: on plain A-Z names PostgreSQL's soundex() and US_ENGLISH_SIMPLIFIED
#   code as soundex does by default, US_ENGLISH as soundex --russell. The run checks that
#   on the whole census list and fails when any code differs.
#
# Needs: bash, awk, javac/java (default-jdk), the two Debian packages above. Everything it
# makes goes to a directory from mktemp -d, removed at exit; the cluster is stopped on any
# exit. PG_BIN and COMMONS_CODEC_JAR override where the peers are looked for.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
soundex=${1:-$repo/build/default/tools/soundex}
lines=${2:-10000000}
census=$here/data/surnames-1990-census.txt
pg_bin=${PG_BIN:-/usr/lib/postgresql/15/bin}
codec_jar=${COMMONS_CODEC_JAR:-/usr/share/java/commons-codec.jar}

fail() {
  echo "soundex_throughput: $*" >&2
  exit 1
}

[[ -x $soundex ]] || fail "no soundex binary at $soundex (build it, or name it as the first argument)"
[[ -r $census ]] || fail "no census list at $census"
[[ -x $pg_bin/initdb && -x $pg_bin/pg_ctl ]] || fail "no PostgreSQL in $pg_bin (apt-get install postgresql postgresql-contrib)"
[[ -r $codec_jar ]] || fail "no $codec_jar (apt-get install libcommons-codec-java)"
command -v javac >/dev/null || fail "no javac (apt-get install default-jdk-headless)"
command -v psql >/dev/null || fail "no psql (apt-get install postgresql-client)"

work=$(mktemp -d)
pg_data=$work/pg
pg_started=0
pg_user=()
cleanup() {
  if ((pg_started)); then
    "${pg_user[@]}" "$pg_bin/pg_ctl" -D "$pg_data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

now() { date +%s.%N; }
per_second() { awk -v n="$1" -v s="$2" 'BEGIN { printf "%.1f", n / s / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
best() { printf '%s\n' "$@" | sort -g | head -n 1; }

echo "Making $lines names from the census surname list..."
awk -v n="$lines" '{ name[NR] = $0 } END { for (i = 0; i < n; i++) print name[i % NR + 1] }' \
  "$census" >"$work/names.txt"

# --- soundex -------------------------------------------------------------------------
time_tool() {
  local runs=() start end
  for _ in 1 2 3; do
    start=$(now)
    "$soundex" --no-alphabet "$@" <"$work/names.txt" >"$work/tool_out.txt"
    end=$(now)
    runs+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
  done
  best "${runs[@]}"
}
echo "Timing soundex..."
tool_seconds=$(time_tool)
tool_russell_seconds=$(time_tool --russell)
[[ $(wc -l <"$work/tool_out.txt") -eq $lines ]] || fail "soundex printed the wrong number of lines"
"$soundex" --no-alphabet --codes-only <"$census" >"$work/tool_codes.txt"
"$soundex" --no-alphabet --codes-only --russell <"$census" >"$work/tool_codes_russell.txt"

# --- PostgreSQL ----------------------------------------------------------------------
echo "Starting a PostgreSQL cluster..."
mkdir "$pg_data"
if ((EUID == 0)); then
  # The server refuses to run as root.
  chmod 755 "$work"
  chown postgres: "$pg_data"
  pg_user=(runuser -u postgres --)
fi
"${pg_user[@]}" "$pg_bin/initdb" -D "$pg_data" -U postgres --auth=trust --no-sync >"$work/initdb.log" 2>&1 ||
  fail "initdb failed: $(tail -n 5 "$work/initdb.log")"
port=0
for candidate in $(seq $((40000 + RANDOM % 20000)) 60100); do
  if ! (: </dev/tcp/127.0.0.1/"$candidate") 2>/dev/null; then
    port=$candidate
    break
  fi
done
((port)) || fail "no free loopback port"
pg_started=1
"${pg_user[@]}" "$pg_bin/pg_ctl" -D "$pg_data" -l "$pg_data/server.log" -w -o \
  "-p $port -c listen_addresses=127.0.0.1 -k $pg_data -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c shared_buffers=1GB -c max_parallel_workers_per_gather=0 -c jit=off" \
  start >/dev/null || fail "the cluster did not start: $(tail -n 5 "$pg_data/server.log")"
sql() { psql -X -q -A -t -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U postgres -d postgres "$@"; }

sql -c "CREATE EXTENSION fuzzystrmatch" \
  -c "CREATE TABLE names (name text)" \
  -c "CREATE TABLE census (id serial, name text)"
sql -c "\\copy names FROM '$work/names.txt'"
sql -c "\\copy census (name) FROM '$census'"
sql -c "VACUUM ANALYZE names" -c "SELECT count(*) FROM names" >/dev/null

# Execution time in seconds of one query, from EXPLAIN ANALYZE without per-row timing.
query_seconds() {
  sql -c "EXPLAIN (ANALYZE, TIMING OFF) $1" | awk '/Execution Time/ { print $3 / 1000 }'
}
best_query_seconds() {
  local runs=()
  for _ in 1 2 3; do runs+=("$(query_seconds "$1")"); done
  best "${runs[@]}"
}
echo "Timing PostgreSQL soundex()..."
pg_base=$(best_query_seconds "SELECT sum(length(name)) FROM names")
pg_query=$(best_query_seconds "SELECT sum(length(soundex(name))) FROM names")
pg_seconds=$(awk -v a="$pg_query" -v b="$pg_base" 'BEGIN { print a - b }')
sql -c "\\copy (SELECT soundex(name) FROM census ORDER BY id) TO '$work/pg_codes.txt'"
"${pg_user[@]}" "$pg_bin/pg_ctl" -D "$pg_data" -m fast stop >/dev/null
pg_started=0

# --- commons-codec -------------------------------------------------------------------
echo "Timing commons-codec Soundex..."
javac -d "$work" -cp "$codec_jar" "$here/CommonsCodecBench.java"
java -Xmx4g -cp "$work:$codec_jar" CommonsCodecBench "$work/names.txt" "$census" \
  "$work/codec_simplified.txt" "$work/codec_us.txt" >"$work/codec.txt"
codec_simplified_seconds=$(awk '$1 == "US_ENGLISH_SIMPLIFIED" { print $3 }' "$work/codec.txt")
codec_us_seconds=$(awk '$1 == "US_ENGLISH" { print $3 }' "$work/codec.txt")

# --- Report --------------------------------------------------------------------------
ours=$(per_second "$lines" "$tool_seconds")
ours_russell=$(per_second "$lines" "$tool_russell_seconds")
pg=$(per_second "$lines" "$pg_seconds")
pg_whole=$(per_second "$lines" "$pg_query")
simplified=$(per_second "$lines" "$codec_simplified_seconds")
us=$(per_second "$lines" "$codec_us_seconds")

agree() {  # label, our codes, their codes
  local differ
  differ=$(paste "$2" "$3" | awk -F'\t' '$1 != $2' | wc -l)
  printf '  %-52s %s of %s codes differ\n' "$1" "$differ" "$(wc -l <"$2")"
  ((differ == 0))
}

echo
echo "$lines names (the census surname list repeated), million names per second:"
printf '  %-52s %8s\n' "soundex (whole process, file to file)" "$ours"
printf '  %-52s %8s\n' "soundex --russell (whole process, file to file)" "$ours_russell"
printf '  %-52s %8s   (whole query: %s)\n' "PostgreSQL fuzzystrmatch soundex() (computation)" "$pg" "$pg_whole"
printf '  %-52s %8s\n' "commons-codec Soundex.US_ENGLISH_SIMPLIFIED (loop)" "$simplified"
printf '  %-52s %8s\n' "commons-codec Soundex.US_ENGLISH (loop)" "$us"
echo
echo "Ratios, soundex to peer:"
printf '  %-52s %8s\n' "soundex / PostgreSQL soundex()" "$(ratio "$ours" "$pg")"
printf '  %-52s %8s\n' "soundex / commons-codec US_ENGLISH_SIMPLIFIED" "$(ratio "$ours" "$simplified")"
printf '  %-52s %8s\n' "soundex --russell / commons-codec US_ENGLISH" "$(ratio "$ours_russell" "$us")"
echo
echo "Agreement on the $(wc -l <"$census") census surnames:"
ok=0
agree "soundex vs PostgreSQL soundex()" "$work/tool_codes.txt" "$work/pg_codes.txt" || ok=1
agree "soundex vs commons-codec US_ENGLISH_SIMPLIFIED" "$work/tool_codes.txt" "$work/codec_simplified.txt" || ok=1
agree "soundex --russell vs commons-codec US_ENGLISH" "$work/tool_codes_russell.txt" "$work/codec_us.txt" || ok=1
exit "$ok"
