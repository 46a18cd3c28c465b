#!/usr/bin/env bash
# The Daitch-Mokotoff and Cologne coders against commons-codec 1.15 (Debian
# libcommons-codec-java), the independent peer. Run by hand, not by CI:
#
#   bench/phonetic_peer_check.sh [PHONETIC_CODES_BINARY]
#
# PHONETIC_CODES_BINARY defaults to build/default/bench/phonetic_codes.
#
# - The census surname list (bench/data/surnames-1990-census.txt, plain A-Z): every code
#   of both coders must equal the peer's, Daitch-Mokotoff codes in the same order, but
#   for the Daitch-Mokotoff codes that differ on purpose, each listed with its reason in
#   bench/data/daitch-mokotoff-peer-differences.txt. The run fails when any other
#   differs, or a listed one no longer does.
# - Names with each letter of code page 437 beyond A-Z, and names with blanks, hyphens,
#   apostrophes and digits: where the two read a name differently. Listed, not judged.
# - The peer's time per name over the census list: the encode loop alone, after warm-up
#   (bench/CommonsCodecPhonetic.java). Our own figures come from bench/soundex_bench.
#
# Needs: bash, awk, iconv, javac/java (default-jdk), libcommons-codec-java. Everything it
# makes goes to a directory from mktemp -d, removed at exit. COMMONS_CODEC_JAR overrides
# where the peer is looked for.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
ours=${1:-$repo/build/default/bench/phonetic_codes}
census=$here/data/surnames-1990-census.txt
intended=$here/data/daitch-mokotoff-peer-differences.txt
codec_jar=${COMMONS_CODEC_JAR:-/usr/share/java/commons-codec.jar}

fail() {
  echo "phonetic_peer_check: $*" >&2
  exit 1
}

[[ -x $ours ]] || fail "no phonetic_codes binary at $ours (build the default preset, or name it)"
[[ -r $census ]] || fail "no census list at $census"
[[ -r $intended ]] || fail "no list of intended differences at $intended"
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

ok=0
agree() {  # label, column, the differences intended ("name<TAB>ours<TAB>peer" lines)
  local differ unintended
  paste "$census" "$work/ours_census.txt" "$work/peer_census.txt" |
    awk -F'\t' -v c="$2" '$(1 + c) "" != $(3 + c) "" { print $1 "\t" $(1 + c) "\t" $(3 + c) }' |
    sort >"$work/differ.txt"
  differ=$(wc -l <"$work/differ.txt")
  unintended=$(comm -3 "$work/differ.txt" "$3" | wc -l)
  comm -3 "$work/differ.txt" "$3" | head -10 |
    awk -F'\t' '{ print "    unlisted or no longer so: " $0 }' >&2
  printf '  %-40s %s of %s names differ, %s not as listed\n' "$1" "$differ" \
    "$(wc -l <"$census")" "$unintended"
  ((unintended == 0)) || ok=1
}
grep -v '^#' "$intended" | cut -f1-3 | sort >"$work/intended.txt"
echo
echo "Agreement with commons-codec 1.15 on the census surnames:"
agree "Daitch-Mokotoff (all codes, in order)" 1 "$work/intended.txt"
agree "Cologne phonetics" 2 /dev/null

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
peer "$work/probe.txt" "$work/peer_probe.txt" >/dev/null
"$ours" <"$work/probe.txt" >"$work/ours_probe.txt"
echo
echo "Names beyond plain A-Z that the two code differently (name: ours / peer):"
paste "$work/probe.txt" "$work/ours_probe.txt" "$work/peer_probe.txt" |
  awk -F'\t' '
    $2 "" != $4 "" { printf "  Daitch-Mokotoff  %-14s %-22s / %s\n", $1, ($2 == "" ? "(none)" : $2), $4 }
    $3 "" != $5 "" { printf "  Cologne          %-14s %-22s / %s\n", $1, ($3 == "" ? "(none)" : $3), $5 }'

# --- The peer's time ----------------------------------------------------------------
echo
echo "commons-codec 1.15, ns per name over the census list (encode loop, best of 5):"
awk '{ printf "  %-40s %8.1f\n", $1, $3 / $2 * 1e9 }' "$work/peer_times.txt"
exit "$ok"
