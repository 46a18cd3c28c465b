#!/usr/bin/env bash
# The phonetic coders beside Soundex against commons-codec 1.15 (Debian
# libcommons-codec-java), the independent peer, and Metaphone and Double Metaphone against
# PostgreSQL's fuzzystrmatch too. Run by hand, not by CI:
#
#   bench/phonetic_peer_check.sh [PHONETIC_CODES_BINARY]
#
# PHONETIC_CODES_BINARY defaults to build/default/bench/phonetic_codes.
#
# - The census surname list (bench/data/surnames-1990-census.txt, plain A-Z): every code
#   of every coder must equal the peer's, Daitch-Mokotoff codes in the same order, but
#   for the Daitch-Mokotoff codes that differ on purpose, each listed with its reason in
#   bench/data/daitch-mokotoff-peer-differences.txt, the Metaphone codes listed so in
#   bench/data/metaphone-peer-differences.txt, and the names listed in KNOWN below,
#   where our reading of the rules is a choice documented in the README. The run fails
#   when any other differs, or a listed code no longer does.
# - The same at the peers' length settings: Metaphone and Double Metaphone of up to 32
#   characters (commons-codec's maxCodeLen, fuzzystrmatch's metaphone(name, 32)), longer
#   than any census code, and NYSIIS without its six-letter limit (commons-codec's
#   non-strict form). A name listed above differs so at any length; the names whose
#   codes differ only past their fourth character are listed, each with its rule, in
#   bench/data/metaphone-longer-peer-differences.txt and
#   bench/data/metaphone-longer-postgresql-differences.txt.
# - Beider-Morse in each name type and rule type, and with each word apart, on the census
#   list and on European names with diacritics (bench/data/european-names.txt): the
#   tokens compared as sets (the runs of characters between "(", ")", "|" and "-" that
#   the peer writes), but for the names listed with the reason in
#   bench/data/beider-morse-peer-differences.txt. The run fails when any other differs, or
#   a listed one no longer does.
# - The census list against fuzzystrmatch's metaphone(name, 4) and dmetaphone and
#   dmetaphone_alt, on a private server (postgres/test/private_server.sh) in a scratch
#   folder: Double Metaphone must agree on every name, Metaphone but for the codes listed
#   with their reasons in bench/data/metaphone-postgresql-differences.txt.
# - Names with each letter of code page 437 beyond A-Z, and names with blanks, hyphens,
#   apostrophes and digits: where the two read a name differently. Listed, not judged.
# - The peer's time per name over the census list: the encode loop alone, after warm-up
#   (bench/CommonsCodecPhonetic.java), then ours from bench/phonetic_bench (built beside
#   PHONETIC_CODES_BINARY with QUILMARK_BENCH), run right after it so that both see the
#   same machine, and how many times the peer's rate ours is.
#
# Needs: bash, awk, iconv, javac/java (default-jdk), libcommons-codec-java, and the
# PostgreSQL server with its contrib modules (postgresql). Everything it makes goes to a
# directory from mktemp -d, removed at exit. COMMONS_CODEC_JAR overrides where the peer is
# looked for, PG_CONFIG the PostgreSQL to run.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
ours=${1:-$repo/build/default/bench/phonetic_codes}
census=$here/data/surnames-1990-census.txt
intended=$here/data/daitch-mokotoff-peer-differences.txt
intended_metaphone=$here/data/metaphone-peer-differences.txt
intended_postgresql=$here/data/metaphone-postgresql-differences.txt
intended_longer=$here/data/metaphone-longer-peer-differences.txt
intended_longer_postgresql=$here/data/metaphone-longer-postgresql-differences.txt
longer=32
european=$here/data/european-names.txt
bm_intended=$here/data/beider-morse-peer-differences.txt
codec_jar=${COMMONS_CODEC_JAR:-/usr/share/java/commons-codec.jar}
pg_config=${PG_CONFIG:-$(command -v pg_config || true)}

fail() {
  echo "phonetic_peer_check: $*" >&2
  exit 1
}

[[ -x $ours ]] || fail "no phonetic_codes binary at $ours (build the default preset, or name it)"
[[ -r $census ]] || fail "no census list at $census"
[[ -r $european ]] || fail "no European names at $european"
for list in "$intended" "$intended_metaphone" "$intended_postgresql" "$bm_intended" \
  "$intended_longer" "$intended_longer_postgresql"; do
  [[ -r $list ]] || fail "no list of intended differences at $list"
done
[[ -x $pg_config ]] || fail "no pg_config (apt-get install postgresql), or name it in PG_CONFIG"
[[ -r $codec_jar ]] || fail "no $codec_jar (apt-get install libcommons-codec-java)"
command -v javac >/dev/null || fail "no javac (apt-get install default-jdk-headless)"
command -v iconv >/dev/null || fail "no iconv"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

javac -d "$work" -cp "$codec_jar" "$here/CommonsCodecPhonetic.java"
peer() { java -Xmx2g -cp "$work:$codec_jar" CommonsCodecPhonetic "$@"; }

# --- The census list ----------------------------------------------------------------
echo "Coding the census list..."
peer "$census" "$work/peer_census.txt" >"$work/peer_times.txt"
"$ours" <"$census" >"$work/ours_census.txt"
peer "$census" "$work/peer_census_longer.txt" --no-times --max-length "$longer"
"$ours" --max-length "$longer" <"$census" >"$work/ours_census_longer.txt"

# The codes in the order both programs write them.
labels=("Daitch-Mokotoff (all codes, in order)" "Cologne phonetics" "Refined Soundex" "NYSIIS"
  "Caverphone 2" "Match Rating Approach codex"
  "Metaphone" "Double Metaphone (primary|alternate)")
# Then Beider-Morse, in these modes, compared as sets.
bm_modes=(generic-approx generic-exact ashkenazi-approx ashkenazi-exact sephardic-approx
  sephardic-exact generic-approx-words-apart ashkenazi-approx-words-apart
  sephardic-approx-words-apart)
columns=$((${#labels[@]} + ${#bm_modes[@]}))
# Census names where we differ from the peer on purpose: "column name", one a line.
# NYSIIS: the key keeps the name's first letter, where the peer's last-A rule takes it.
# Double Metaphone: as the original reads WITZ after a first W and GIER not at the end.
known="4 Ash
4 Asch
4 Aus
4 Aas
8 Witz
8 Witzel
8 Witzke
8 Mangieri
8 Magierski
8 Malgieri"
known_census=$known
# Double Metaphone: for a J at the end, silent in the alternate, the peer writes a space
# into the code (Raj: RJ|"R "); ours writes nothing. Every such name is counted as known.
space_column=8

ok=0
agree() {  # label, column, [the differences intended: "name<TAB>ours<TAB>peer" lines]
  local differ unintended
  paste "$census" "$work/ours_census.txt" "$work/peer_census.txt" |
    awk -F'\t' -v c="$2" -v n_codes="$columns" -v known="$known" -v space="$space_column" '
      BEGIN { split(known, k, "\n"); for (i in k) skip[k[i]] = 1 }
      $(1 + c) "" != $(1 + n_codes + c) "" {
        if ((c " " $1) in skip || (c == space && $(1 + n_codes + c) == $(1 + c) " ")) next
        print $1 "\t" $(1 + c) "\t" $(1 + n_codes + c)
      }' | sort >"$work/differ.txt"
  differ=$(wc -l <"$work/differ.txt")
  unintended=$(comm -3 "$work/differ.txt" "${3:-/dev/null}" | wc -l)
  comm -3 "$work/differ.txt" "${3:-/dev/null}" | head -10 |
    awk -F'\t' '{ print "    unlisted or no longer so: " $0 }' >&2
  printf '  %-40s %s of %s names differ, %s not as listed\n' "$1" "$differ" \
    "$(wc -l <"$census")" "$unintended"
  ((unintended == 0)) || ok=1
}
listed() { grep -v '^#' "$1" | cut -f1-3 | sort; }
listed "$intended" >"$work/intended.txt"
listed "$intended_metaphone" >"$work/intended_metaphone.txt"
echo
echo "Agreement with commons-codec 1.15 on the census surnames:"
agree "${labels[0]}" 1 "$work/intended.txt"
for ((c = 2; c <= ${#labels[@]}; c++)); do
  if [[ ${labels[c - 1]} == Metaphone ]]; then
    agree "${labels[c - 1]}" "$c" "$work/intended_metaphone.txt"
  else
    agree "${labels[c - 1]}" "$c"
  fi
done

# --- The census list in PostgreSQL's fuzzystrmatch ----------------------------------
# Its codes in the columns of ours, Metaphone and Double Metaphone, the rest empty.
echo
echo "Coding the census list in PostgreSQL's fuzzystrmatch..."
source "$repo/postgres/test/private_server.sh"
mkdir -p "$work/no_extension"
chmod go+x "$work"  # for the server's user to reach its scratch folder there
private_server_start "$pg_config" "$work/no_extension" "$work/postgres" >/dev/null || {
  private_server_stop
  rm -rf "$work"
  fail "the private PostgreSQL server did not start"
}
trap 'private_server_stop; rm -rf "$work"' EXIT
{
  echo 'CREATE EXTENSION fuzzystrmatch;'
  echo 'CREATE TEMP TABLE census (id serial, name text);'
  echo 'COPY census (name) FROM STDIN;'
  cat "$census"
  echo '\.'
  echo "SELECT '', '', '', '', '', '', metaphone(name, 4),
               dmetaphone(name) || '|' || dmetaphone_alt(name), metaphone(name, $longer)
        FROM census ORDER BY id;"
} | as_server_user psql -q -X -A -t -F $'\t' -v ON_ERROR_STOP=1 >"$work/postgresql_all.txt"
private_server_stop
cut -f1-8 "$work/postgresql_all.txt" >"$work/postgresql_census.txt"
# Metaphone at the longer length in its column, the others empty (fuzzystrmatch's Double
# Metaphone has no length setting).
awk -F'\t' -v OFS='\t' '{ print "", "", "", "", "", "", $9, "" }' "$work/postgresql_all.txt" \
  >"$work/postgresql_census_longer.txt"
listed "$intended_postgresql" >"$work/intended_postgresql.txt"
cp "$work/peer_census.txt" "$work/codec_census.txt"
cp "$work/postgresql_census.txt" "$work/peer_census.txt"
known=""
echo "Agreement with PostgreSQL's fuzzystrmatch on the census surnames:"
agree "Metaphone: metaphone(name, 4)" 7 "$work/intended_postgresql.txt"
agree "Double Metaphone: dmetaphone, _alt" 8
cp "$work/codec_census.txt" "$work/peer_census.txt"

# --- The census list at the peers' length settings ----------------------------------
# The names listed for a code at its own length are known to differ at any length.
names_known() { grep -v '^#' "$2" | cut -f1 | sed "s/^/$1 /"; }
cp "$work/ours_census.txt" "$work/ours_census_default.txt"
cp "$work/ours_census_longer.txt" "$work/ours_census.txt"
cp "$work/peer_census_longer.txt" "$work/peer_census.txt"
known="$known_census
$(names_known 7 "$intended_metaphone")"
listed "$intended_longer" >"$work/intended_longer.txt"
echo
echo "Agreement with commons-codec 1.15 at up to $longer characters (NYSIIS non-strict):"
agree "NYSIIS (non-strict)" 4
agree "Metaphone (maxCodeLen $longer)" 7 "$work/intended_longer.txt"
agree "Double Metaphone (maxCodeLen $longer)" 8
cp "$work/postgresql_census_longer.txt" "$work/peer_census.txt"
known="$(names_known 7 "$intended_postgresql")"
listed "$intended_longer_postgresql" >"$work/intended_longer_postgresql.txt"
echo "Agreement with PostgreSQL's fuzzystrmatch at up to $longer characters:"
agree "Metaphone: metaphone(name, $longer)" 7 "$work/intended_longer_postgresql.txt"
known=$known_census
cp "$work/ours_census_default.txt" "$work/ours_census.txt"
cp "$work/codec_census.txt" "$work/peer_census.txt"

# Beider-Morse: for each list and mode, the names whose token sets differ, as "mode<TAB>name".
bm_differ() {  # names, ours, peer
  paste "$1" "$2" "$3" |
    awk -F'\t' -v first="$((${#labels[@]} + 1))" -v n_codes="$columns" \
      -v modes="${bm_modes[*]}" '
      function tokens(s, set,   n, parts, i) {
        delete set
        n = split(s, parts, /[()|-]/)
        for (i = 1; i <= n; i++) if (parts[i] != "") set[parts[i]] = 1
      }
      function same(a, b,   x, y, t) {
        tokens(a, x); tokens(b, y)
        for (t in x) if (!(t in y)) return 0
        for (t in y) if (!(t in x)) return 0
        return 1
      }
      BEGIN { split(modes, mode, " ") }
      {
        for (m = 1; m in mode; m++) {
          c = first + m - 1
          if (!same($(1 + c), $(1 + n_codes + c))) print mode[m] "\t" $1
        }
      }'
}
peer "$european" "$work/peer_european.txt" --no-times
"$ours" <"$european" >"$work/ours_european.txt"
{
  bm_differ "$census" "$work/ours_census.txt" "$work/peer_census.txt"
  bm_differ "$european" "$work/ours_european.txt" "$work/peer_european.txt"
} | sort -u >"$work/bm_differ.txt"
{ grep -v "^#" "$bm_intended" || true; } | cut -f1-2 | sort -u >"$work/bm_intended.txt"
echo
echo "Beider-Morse token sets against commons-codec 1.15, on the census and European names:"
for mode in "${bm_modes[@]}"; do
  differ=$(awk -F'\t' -v m="$mode" '$1 == m' "$work/bm_differ.txt" | wc -l)
  unintended=$(comm -3 "$work/bm_differ.txt" "$work/bm_intended.txt" |
    awk -F'\t' -v m="$mode" '{ sub(/^\t/, "") } $1 == m' | wc -l)
  printf '  %-40s %s of %s names differ, %s not as listed\n' "$mode" "$differ" \
    "$(($(wc -l <"$census") + $(wc -l <"$european")))" "$unintended"
  ((unintended == 0)) || ok=1
done
comm -3 "$work/bm_differ.txt" "$work/bm_intended.txt" | head -10 |
  awk '{ print "    unlisted or no longer so: " $0 }' >&2

# --- Beyond A-Z ---------------------------------------------------------------------
# Codes compare as strings: as numbers, 056 would equal 56.
# Each character of code page 437's upper half at the start of a name and inside one,
# then names of several parts and names with digits.
for code in $(seq 128 255); do
  ch=$(printf "\\x$(printf %x "$code")" | iconv -f CP437 -t UTF-8)
  printf '%sLAN\nBO%sTA\n' "$ch" "$ch"
done >"$work/probe.txt"
printf '%s\n' "Van Dyke" "Smith-Jones" "D'Souza" "O'Brien" "Al-Lee" "Mc_Donald" "Smith2" "123" \
  "Hcr" "Amnn" "Sjs" >>"$work/probe.txt"
peer "$work/probe.txt" "$work/peer_probe.txt" --no-times
"$ours" <"$work/probe.txt" >"$work/ours_probe.txt"
echo
echo "Names beyond plain A-Z that the two code differently (name: ours / peer):"
paste "$work/probe.txt" "$work/ours_probe.txt" "$work/peer_probe.txt" |
  awk -F'\t' -v names="$(IFS=';'; echo "${labels[*]}")" -v n_codes="$columns" '
    BEGIN { n_labels = split(names, label, ";") }
    {
      for (c = 1; c <= n_labels; c++) {
        ours = $(1 + c); peer = $(1 + n_codes + c)
        if (ours "" != peer "")
          printf "  %-22.22s %-14s %-22s / %s\n", label[c], $1, (ours == "" ? "(none)" : ours), peer
      }
    }'

# --- The peer's time, and ours beside it --------------------------------------------
echo
echo "ns per name over the census list: commons-codec 1.15 (encode loop, best of 5) and"
echo "bench/phonetic_bench (the coder alone), timed one after the other:"
bench=$(dirname "$ours")/phonetic_bench
if [[ -x $bench ]]; then
  # Our benchmark by the peer's encoder, in the order the peer times them.
  ours_names=(DaitchMokotoffJoined Cologne RefinedSoundex Nysiis Caverphone MatchRating Metaphone
    DoubleMetaphone BeiderMorseGenericApprox BeiderMorseGenericExact BeiderMorseAshkenaziApprox
    BeiderMorseAshkenaziExact BeiderMorseSephardicApprox BeiderMorseSephardicExact
    BeiderMorseGenericApproxWordsApart BeiderMorseAshkenaziApproxWordsApart
    BeiderMorseSephardicApproxWordsApart)
  "$bench" --benchmark_filter="^($(IFS='|'; echo "${ours_names[*]}"))/" 2>/dev/null |
    awk '/\/manual_time/ {
      split($1, name, "/")
      for (i = 2; i <= NF; i++) {
        if ($i !~ /^ns_per_name=/) continue
        v = substr($i, 13); unit = v; sub(/^[0-9.]+/, "", unit); sub(/[a-z]+$/, "", v)
        print name[1], v * (unit == "us" ? 1e3 : unit == "ms" ? 1e6 : 1)
      }
    }' >"$work/ours_times.txt"
fi
awk -v names="${ours_names[*]:-}" '
  BEGIN { n = split(names, name, " ") }
  NR == FNR { ours[$1] = $2; next }
  {
    peer = $3 / $2 * 1e9
    mine = ours[name[FNR]]
    if (mine > 0) printf "  %-28s %9.1f  ours %7.1f  %5.1f times the rate\n", $1, peer, mine, peer / mine
    else printf "  %-28s %9.1f\n", $1, peer
  }' "${work}/ours_times.txt" "$work/peer_times.txt" 2>/dev/null ||
  awk '{ printf "  %-28s %9.1f\n", $1, $3 / $2 * 1e9 }' "$work/peer_times.txt"
exit "$ok"
