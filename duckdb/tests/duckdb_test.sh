#!/usr/bin/env bash
# The DuckDB extension loaded into a real DuckDB (duckdb_sql, linked against DuckDB's
# library):
# - the calls of functions.sql give functions.expected: every function, its overloads,
#   NULL, empty and literal arguments;
# - every code of a whole file of names (more than a data chunk's 2,048 rows, so that a
#   list's offsets must hold across chunks) as the soundex tool codes it;
# - an unsigned extension is refused unless the database allows it, in DuckDB's words;
# - the one file loads into the other DuckDB versions of OTHER_LIBRARIES (folders that
#   hold a libduckdb.so), and codes there as here.
#
#   duckdb_test.sh DUCKDB_SQL EXTENSION SOUNDEX_TOOL TESTS_DIR CENSUS_FILE [OTHER_LIBRARIES...]
set -euo pipefail
sql=$1 extension=$2 tool=$3 tests=$4 census=$5
shift 5
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
load="LOAD '$extension'"

"$sql" --unsigned "$load" - <"$tests/functions.sql" >"$scratch/functions.out" ||
  fail "functions.sql did not run"
diff -u "$tests/functions.expected" "$scratch/functions.out" ||
  fail "functions.sql gave other answers than functions.expected"

if "$sql" --unsigned "$load" "SELECT qm_soundex('Smith', 'no table')" 2>"$scratch/error.txt"; then
  fail "text that is no table was taken as an alphabet"
fi
grep -q 'qm_soundex(): not an alphabet table' "$scratch/error.txt" ||
  fail "text that is no table: $(cat "$scratch/error.txt")"
if "$sql" --unsigned "$load" "SELECT qm_metaphone('Smith', -1)" 2>"$scratch/error.txt"; then
  fail "a negative max_length gave no error"
fi
grep -q 'qm_metaphone(): max_length must not be negative' "$scratch/error.txt" ||
  fail "a negative max_length: $(cat "$scratch/error.txt")"

if "$sql" --unsigned "$load" "SELECT qm_beider_morse('Smith', 'ashkenazy')" 2>"$scratch/error.txt"; then
  fail "an unknown name type was taken"
fi
grep -q "unknown name type 'ashkenazy' (it takes generic, ashkenazi, sephardic)" "$scratch/error.txt" ||
  fail "an unknown name type: $(cat "$scratch/error.txt")"

# The census list, and names with accents, of several parts and of several codes.
names=$scratch/names.txt
cp "$census" "$names"
for ((i = 0; i < 700; ++i)); do
  printf '%s\n' "Müller" "Šotra" "Dąbrowski" "Van Dyke" "D'Souza" "Schwarzenegger" "Æbeltoft" "Weiß"
done >>"$names"
rows=$(wc -l <"$names")
table="read_csv('$names', header = false, columns = {'name': 'VARCHAR'}, delim = '\t', quote = '', escape = '', auto_detect = false)"

# Every function of one name, with what it returns.
"$sql" --unsigned "$load" "SELECT DISTINCT function_name, return_type FROM duckdb_functions()
  WHERE function_name LIKE 'qm\\_%' ESCAPE '\\' AND len(parameters) = 1 ORDER BY 1" \
  >"$scratch/functions.txt" || fail "the functions could not be listed"
coded=0
while IFS=$'\t' read -r function returns; do
  name=${function#qm_}
  case $name in
    soundex) algorithm=miracode ;;
    russell_soundex) algorithm=russell ;;
    *) algorithm=${name//_/-} ;;
  esac
  call="$function(name)"
  [[ $returns == *'[]' ]] && call="array_to_string($function(name), '|')"
  "$sql" --unsigned --threads 2 "$load" "SELECT $call FROM $table" >"$scratch/duckdb.txt" ||
    fail "$function did not run over the file"
  "$tool" --no-alphabet --algorithm "$algorithm" --codes-only <"$names" >"$scratch/tool.txt" ||
    fail "soundex --algorithm $algorithm did not run"
  [[ $(wc -l <"$scratch/duckdb.txt") -eq $rows ]] || fail "$function: not $rows rows"
  cmp -s "$scratch/tool.txt" "$scratch/duckdb.txt" ||
    fail "$function differs from soundex --algorithm $algorithm: $(diff "$scratch/tool.txt" "$scratch/duckdb.txt" | head -5)"
  coded=$((coded + 1))
done <"$scratch/functions.txt"
((coded >= 10)) || fail "only $coded codes were found"

# As the README installs it: INSTALL from the file, then LOAD by name.
installed=$("$sql" --unsigned "SET extension_directory = '$scratch/extensions'" \
  "INSTALL '$extension'" "LOAD quilmark" "SELECT qm_soundex('Ashcraft')") ||
  fail "INSTALL and LOAD quilmark did not work"
[[ $installed == A226 ]] || fail "installed, qm_soundex('Ashcraft') gave $installed"

if "$sql" "$load" 2>"$scratch/refused.txt"; then
  fail "an unsigned extension was loaded without allow_unsigned_extensions"
fi
grep -q 'allow_unsigned_extensions' "$scratch/refused.txt" ||
  fail "the refusal does not name allow_unsigned_extensions: $(cat "$scratch/refused.txt")"
versions=()
for library in "$@"; do
  LD_LIBRARY_PATH=$library "$sql" --unsigned "$load" "SELECT version()" - \
    <"$tests/functions.sql" >"$scratch/other.out" || fail "not loaded by the DuckDB in $library"
  version=$(head -1 "$scratch/other.out")
  tail -n +2 "$scratch/other.out" | diff -u "$tests/functions.expected" - ||
    fail "DuckDB $version gives other answers"
  versions+=("$version")
done
echo "ok: functions.sql, $coded codes over $rows names, an unsigned load refused; also in ${versions[*]:-no other version}"
