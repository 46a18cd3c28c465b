#!/usr/bin/env bash
# Writes a corpus of names for the tool benchmarks to standard output, made from the 1990
# US Census surname list, the same bytes on every run:
#
#   bench/make_corpus.sh plain|accented|multipart LINES [SURNAMES_FILE]
#
# - plain: the surnames in list order, repeated: A-Z as a census extract holds them.
# - accented: every surname with one or two letters, chosen by a fixed pseudo-random
#   sequence, replaced by an accented form in UTF-8: half of them letters that code page
#   437 holds (ü é ñ ...), half letters it lacks and that code as their base letter
#   (š ł ø ő ...), as European registries hold them.
# - multipart: two or three surnames joined by a blank, a hyphen or an apostrophe, some in
#   capitals, as record-linkage inputs hold double-barrelled and compound names.
# - bytes16, bytes64 (any bytesN): lines of exactly N bytes, surnames joined by blanks and
#   cut there, to time the cost of a line by its length.
set -euo pipefail

kind=${1:?plain, accented, multipart or bytesN}
lines=${2:?number of lines}
here=$(cd "$(dirname "$0")" && pwd)
surnames=${3:-$here/data/surnames-1990-census.txt}
[[ -r $surnames ]] || { echo "make_corpus: no surname list at $surnames" >&2; exit 1; }

# Byte strings only: the accented letters are pasted in as their UTF-8 bytes.
export LC_ALL=C
exec awk -v kind="$kind" -v lines="$lines" '
  # A fixed linear congruential sequence: awk rand() differs between implementations.
  function next_random(n) { seed = (seed * 1103515245 + 12345) % 2147483648; return int(seed / 65536) % n }
  # One letter of NAME, tried at up to three places, in an accented form: a small letter
  # inside the name, a capital at its start.
  function accent(name,    try, at, ch, options, count) {
    for (try = 0; try < 3; try++) {
      at = next_random(length(name)) + 1
      ch = tolower(substr(name, at, 1))
      if (!(ch in small)) continue
      count = split(at == 1 ? capital[ch] : small[ch], options, " ")
      return substr(name, 1, at - 1) options[next_random(count) + 1] substr(name, at + 1)
    }
    return name
  }
  BEGIN {
    seed = 42
    # Held and lacking in code page 437 alternate.
    small["a"] = "\303\244 \304\205 \303\241 \304\201";   capital["a"] = "\303\204 \304\204"  # ä ą á ā, Ä Ą
    small["c"] = "\303\247 \304\215 \304\207";             capital["c"] = "\303\207 \304\214"  # ç č ć, Ç Č
    small["e"] = "\303\251 \304\231 \303\250 \304\233";   capital["e"] = "\303\211 \304\230"  # é ę è ě, É Ę
    small["i"] = "\303\255 \304\261 \303\257";             capital["i"] = "\303\215 \304\260"  # í ı ï, Í İ
    small["l"] = "\305\202";                                  capital["l"] = "\305\201"            # ł, Ł
    small["n"] = "\303\261 \305\204 \305\210";             capital["n"] = "\303\221 \305\203"  # ñ ń ň, Ñ Ń
    small["o"] = "\303\266 \303\270 \303\263 \305\221";   capital["o"] = "\303\226 \303\230"  # ö ø ó ő, Ö Ø
    small["r"] = "\305\231";                                  capital["r"] = "\305\230"            # ř, Ř
    small["s"] = "\305\241 \305\233 \303\237";             capital["s"] = "\305\240 \305\232"  # š ś ß, Š Ś
    small["u"] = "\303\274 \305\257 \303\272 \305\261";   capital["u"] = "\303\234 \305\256"  # ü ů ú ű, Ü Ů
    small["y"] = "\303\275 \303\277";                        capital["y"] = "\303\235 \305\270"  # ý ÿ, Ý Ÿ
    small["z"] = "\305\276 \305\274";                        capital["z"] = "\305\275 \305\273"  # ž ż, Ž Ż
    split(" -'"'"'", joints, "")
  }
  { names[NR] = $0 }
  END {
    for (i = 0; i < lines; i++) {
      name = names[i % NR + 1]
      if (kind == "plain") {
        print name
      } else if (kind ~ /^bytes[0-9]+$/) {
        width = substr(kind, 6) + 0
        line = name
        while (length(line) < width) line = line " " names[next_random(NR) + 1]
        print substr(line, 1, width)
      } else if (kind == "accented") {
        name = accent(name)
        if (next_random(2)) name = accent(name)
        print name
      } else {
        parts = 2 + next_random(2)
        line = name
        for (p = 2; p <= parts; p++) line = line joints[next_random(3) + 1] names[next_random(NR) + 1]
        if (next_random(4) == 0) line = toupper(line)
        print line
      }
    }
  }' "$surnames"
