#!/usr/bin/env bash
# The extension in the sqlite3 program, loaded with .load: codes, NULL and empty text,
# options, a national table, an expression index that a query uses, and invalid UTF-8,
# which is an error that the session survives.
#   sqlite_cli_test.sh SQLITE3 EXTENSION
set -euo pipefail
sqlite3=$1
extension=$2
failures=0

# expect NAME WANT SQL: the output of SQL (and its errors) must be WANT.
expect() {
  local got
  got=$(printf '.load %s\n%s\n' "$extension" "$3" | "$sqlite3" -batch :memory: 2>&1 || true)
  if [[ "$got" != "$2" ]]; then
    printf 'FAIL %s\n--- want\n%s\n--- got\n%s\n' "$1" "$2" "$got" >&2
    failures=$((failures + 1))
  fi
}

expect "codes of a table of names" \
"Ashcraft|A226|A261|049730|045973|088732
Müller|M460|M460|689000|657
Łukasz|L220|L220|854000|548
Johnson|J525|J525|164600|464600|0686
Van Dyke|V532|V532|763500|3624" \
"CREATE TABLE people(name TEXT);
INSERT INTO people VALUES ('Ashcraft'), ('Müller'), ('Łukasz'), ('Johnson'), ('Van Dyke');
SELECT name, quilmark_soundex(name), quilmark_soundex(name, 'russell'),
       quilmark_daitch_mokotoff(name), quilmark_cologne(name) FROM people ORDER BY rowid;"

expect "the other codes of a table of names" \
"Thompson|T6081308|TANPSA|TMPSN11111|THMPSN|0MPS|TMPS|TMPS
Schmidt|S30806|SNAD|SKMT111111|SCHMDT|SKMT|XMT|SMT
Łukasz|L703035|LAC|LKS1111111|LKSZ|LKSS|LKS|LKX
Why|W0|WY|WA11111111|WHY||A|A" \
"CREATE TABLE people(name TEXT);
INSERT INTO people VALUES ('Thompson'), ('Schmidt'), ('Łukasz'), ('Why');
SELECT name, quilmark_refined_soundex(name), quilmark_nysiis(name), quilmark_caverphone(name),
       quilmark_match_rating(name), quilmark_metaphone(name), quilmark_double_metaphone(name)
       FROM people ORDER BY rowid;"

expect "alike by the Match Rating Approach" \
"1|1|0|0|0|1|1|0
Boern" \
".nullvalue NULL
SELECT quilmark_match_rating_similar('Byrne', 'Boern'), quilmark_match_rating_similar('Catherine', 'Kathryn'),
       quilmark_match_rating_similar('Smith', 'Jones'), quilmark_match_rating_similar('', ''),
       quilmark_match_rating_similar('Éé', 'Ee', 'no-fold'), quilmark_match_rating_similar('Éé', 'Ee'),
       quilmark_match_rating_similar('Ñuñez', 'Nunez', 'no-fold', 'Spanish' || char(10) || 'ñÑ' || char(10) || 'NN'),
       quilmark_match_rating_similar('Smith', NULL) IS NOT NULL;
CREATE TABLE people(name TEXT);
INSERT INTO people VALUES ('Smith'), ('Boern'), (NULL);
SELECT name FROM people WHERE quilmark_match_rating_similar(name, 'Byrne');"

expect "NULL gives NULL, empty text the empty code" \
"1|1|1|1|1
||||0" \
".nullvalue NULL
SELECT quilmark_soundex(NULL) IS NULL, quilmark_daitch_mokotoff(NULL) IS NULL,
       quilmark_cologne(NULL, 'no-fold') IS NULL, quilmark_difference(NULL, 'a') IS NULL,
       quilmark_soundex('Smith', NULL, NULL) = 'S530';
SELECT quilmark_soundex(''), quilmark_daitch_mokotoff(''), quilmark_cologne(''),
       quilmark_soundex('1234'), quilmark_difference('', '');"

expect "difference, options and a national table" \
"4|2|4
M200|M520|N520" \
"SELECT quilmark_difference('Smith', 'Smyth'), quilmark_difference('Smith', 'Jones'),
       quilmark_difference('Ashcraft', 'Ashcroft', 'russell');
SELECT quilmark_soundex('Muñoz', 'no-fold'),
       quilmark_soundex('Muñoz', 'no-fold', 'Spanish' || char(10) || 'ñÑ' || char(10) || 'NN'),
       quilmark_soundex('Ñuñez', 'russell, no-fold', 'Spanish' || char(10) || 'ñÑ' || char(10) || 'NN');"

expect "an expression index used by a search by sound" \
"QUERY PLAN
\`--SEARCH people USING INDEX people_sound (<expr>=?)
Smith
Smyth
Schmidt" \
"CREATE TABLE people(name TEXT);
INSERT INTO people VALUES ('Smith'), ('Jones'), ('Smyth'), ('Schmidt');
CREATE INDEX people_sound ON people(quilmark_soundex(name));
.eqp on
SELECT name FROM people WHERE quilmark_soundex(name) = quilmark_soundex('Smith') ORDER BY rowid;"

expect "invalid UTF-8 is an error, and the session goes on" \
"Runtime error near line 2: quilmark_soundex(): the name is not valid UTF-8 (byte 2)
Runtime error near line 3: quilmark_daitch_mokotoff(): the name is not valid UTF-8 (byte 1)
Runtime error near line 4: quilmark_difference(): the name is not valid UTF-8 (byte 0)
Runtime error near line 5: quilmark_double_metaphone(): the name is not valid UTF-8 (byte 3)
Runtime error near line 6: quilmark_match_rating_similar(): the name is not valid UTF-8 (byte 1)
still here" \
"SELECT quilmark_soundex(CAST(X'4D61FF' AS TEXT));
SELECT quilmark_daitch_mokotoff(CAST(X'4DC3' AS TEXT));
SELECT quilmark_difference('Smith', X'C0AF');
SELECT quilmark_double_metaphone(CAST(X'536D69FF' AS TEXT));
SELECT quilmark_match_rating_similar(CAST(X'4DC3' AS TEXT), 'Smith');
SELECT 'still here';"

expect "wrong options and tables" \
"Runtime error near line 2: quilmark_cologne(): unknown option 'russell' (it takes fold, no-fold)
Runtime error near line 3: quilmark_soundex(): unknown option 'loud' (it takes miracode, simplified-soundex, russell, american, american-soundex, fold, no-fold)
Runtime error near line 4: quilmark_soundex(): no alphabet table in the text (three lines: a name, the characters to replace, their replacements)" \
"SELECT quilmark_cologne('Smith', 'russell');
SELECT quilmark_soundex('Smith', 'loud');
SELECT quilmark_soundex('Smith', NULL, 'German');"

expect "Beider-Morse tokens, under a name type, a rule type and languages" \
"svYrts|svarts|svorts|Svarts|mark|katS|kats
Runtime error near line 4: quilmark_beider_morse(): the options name a setting it cannot take" \
"SELECT quilmark_beider_morse('Schwarz'), quilmark_beider_morse('Schwarz', 'ashkenazi exact languages=german'),
       quilmark_beider_morse('Mark Katz', 'exact, words-apart');
SELECT quilmark_beider_morse('Schwarz', 'languages=german+klingon');"

expect "the names never clash with SQLite's own" \
"quilmark_beider_morse
quilmark_caverphone
quilmark_cologne
quilmark_daitch_mokotoff
quilmark_difference
quilmark_double_metaphone
quilmark_match_rating
quilmark_match_rating_similar
quilmark_metaphone
quilmark_nysiis
quilmark_refined_soundex
quilmark_soundex
quilmark_version" \
"SELECT DISTINCT name FROM pragma_function_list WHERE name LIKE 'quilmark%' ORDER BY name;"

if ((failures > 0)); then
  echo "$failures failed" >&2
  exit 1
fi
echo "all passed"
