/*
 * Holds the table that ties each Python function's name to its library coder, its coder of many if
 * it has one, its option bits, the shape of its result, a first buffer size and its help text. The
 * coders are reached through one signature that writes as snprintf does, so a caller can treat
 * every row alike. Soundex goes through soundex_into, since its library function takes no capacity
 * and writes into a fixed five bytes.
 */
#include "codes.h"

#include <string.h>

/* quilmark_soundex_with writes into five bytes; the others into any buffer. */
static size_t soundex_into(const quilmark_alphabet *alphabet, const char *utf8, size_t length,
                           unsigned options, char *out, size_t capacity) {
  /* Four characters and the terminating NUL, the most quilmark_soundex_with writes. */
  char code[5];
  size_t n;
  /* With five bytes or more the coder can write straight into OUT. A smaller buffer would be
     overrun, so the code is made aside and cut to fit. */
  if (capacity >= sizeof code) return quilmark_soundex_with(alphabet, utf8, length, options, out);
  n = quilmark_soundex_with(alphabet, utf8, length, options, code);
  /* With no capacity nothing is written, so OUT may be NULL when only the length or the validity
     of the name is wanted. */
  if (capacity > 0) {
    /* QUILMARK_INVALID_UTF8 is a status and not a length, so it must not reach memcpy; OUT becomes
       an empty string instead. Otherwise one byte is left for the NUL: for 'A226' and a capacity
       of 3, n is 4, keep is 2 and OUT holds "A2". */
    size_t keep = n == QUILMARK_INVALID_UTF8 ? 0 : (n < capacity ? n : capacity - 1);
    memcpy(out, code, keep);
    out[keep] = '\0';
  }
  /* The full length even when the code was cut, so a result not less than CAPACITY tells the
     caller to try again with more room. */
  return n;
}

/* Only text, joined into each signature below: changing a default here changes what help() shows
   and not how a call is read. */
#define COMMON_KEYWORDS "fold=True, alphabet=None, errors='strict'"
/* Ends with one newline; the "\n" each row adds after it makes the blank line before the examples. */
#define COMMON_DOC                                                                          \
  "NAMES is a str (or UTF-8 bytes), or a list, tuple, NumPy array or pandas Series of\n"    \
  "them, coded in one call; the result has the same shape (a Series keeps its index and\n"  \
  "name). None and NaN give None. fold=False codes accented letters as they are instead\n"  \
  "of as their base letters; alphabet is an Alphabet (a national table) that upper-cases\n" \
  "the names first. A name with a lone surrogate, or bytes that are not UTF-8, raises\n"    \
  "ValueError naming its place; with errors='none' it gives None.\n"

/* The values stand in the order of code_kind's fields. Each doc must start with the function's own
   name and an opening parenthesis, and keep the "--" line with a blank line after it: CPython
   takes the part before as the signature, and $module marks the parameter it hides. The room of a
   code with a greatest length is that length and one byte for the NUL. cologne and refined_soundex
   have no limit, so their 64 is only a first try, and a code of 64 characters or more needs a
   second call with a larger buffer. */
const code_kind code_kinds[] = {
    {"soundex", soundex_into, quilmark_soundex_many_with, QUILMARK_RUSSELL, 0, 5,
     "soundex($module, names, /, *, russell=False, " COMMON_KEYWORDS ")\n--\n\n"
     "The four-character Soundex code of each name: a letter and three digits, or ''\n"
     "for a name without a letter.\n\n"
     "By default the Soundex of the census indexes (Soundex/Miracode: H and W separate\n"
     "letters of the same digit like vowels); russell=True gives Russell-Soundex, the\n"
     "variant of jellyfish and most libraries, where they do not.\n\n" COMMON_DOC "\n"
     ">>> quilmark.soundex('Ashcraft')\n"
     "'A226'\n"
     ">>> quilmark.soundex(['Ashcraft', 'Müller', None], russell=True)\n"
     "['A261', 'M460', None]\n"},
    {"daitch_mokotoff", quilmark_daitch_mokotoff_with, NULL, 0, '|',
     QUILMARK_DAITCH_MOKOTOFF_MAX + 1,
     "daitch_mokotoff($module, names, /, *, " COMMON_KEYWORDS ")\n--\n\n"
     "The Daitch-Mokotoff Soundex codes of each name, as a list: six digits each, one code\n"
     "for each way the name may sound (at most 32), [] for a name without a letter. A name\n"
     "of several parts is read as one word.\n\n" COMMON_DOC "\n"
     ">>> quilmark.daitch_mokotoff('Johnson')\n"
     "['164600', '464600']\n"
     ">>> quilmark.daitch_mokotoff(['Van Dyke', 'Schwarz'])\n"
     "[['763500'], ['474000', '479400']]\n"},
    {"cologne", quilmark_cologne_with, NULL, 0, 0, 64,
     "cologne($module, names, /, *, " COMMON_KEYWORDS ")\n--\n\n"
     "The Cologne phonetic code of each name, the German code: digits, with no limit on\n"
     "their number; '' for a name without a letter. Ä, Ö, Ü and ß are read as A, O, U and S\n"
     "even with fold=False.\n\n" COMMON_DOC "\n"
     ">>> quilmark.cologne('Müller-Lüdenscheidt')\n"
     "'65752682'\n"},
    {"refined_soundex", quilmark_refined_soundex_with, NULL, 0, 0, 64,
     "refined_soundex($module, names, /, *, " COMMON_KEYWORDS ")\n--\n\n"
     "The Refined Soundex code of each name: the first letter, then a digit for each\n"
     "letter, a run of one digit written once, with no limit on their number; '' for a\n"
     "name without a letter.\n\n" COMMON_DOC "\n"
     ">>> quilmark.refined_soundex('Braz')\n"
     "'B1905'\n"
     ">>> quilmark.refined_soundex(['Ashcraft', 'Müller'])\n"
     "['A03039026', 'M80709']\n"},
    {"nysiis", quilmark_nysiis_with, NULL, 0, 0, QUILMARK_NYSIIS_MAX + 1,
     "nysiis($module, names, /, *, " COMMON_KEYWORDS ")\n--\n\n"
     "The NYSIIS code of each name: at most six letters, the first the name's own; ''\n"
     "for a name without a letter.\n\n" COMMON_DOC "\n"
     ">>> quilmark.nysiis('Macintosh')\n"
     "'MCANT'\n"
     ">>> quilmark.nysiis(['Johnson', 'Van Dyke'])\n"
     "['JANSAN', 'VANDYC']\n"},
    {"caverphone", quilmark_caverphone_with, NULL, 0, 0, QUILMARK_CAVERPHONE_MAX + 1,
     "caverphone($module, names, /, *, " COMMON_KEYWORDS ")\n--\n\n"
     "The Caverphone 2 code of each name: ten characters, padded with 1s; '' (not ten\n"
     "1s) for a name without a letter.\n\n" COMMON_DOC "\n"
     ">>> quilmark.caverphone('Thompson')\n"
     "'TMPSN11111'\n"
     ">>> quilmark.caverphone(['Smith', ''])\n"
     "['SMT1111111', '']\n"},
    {"match_rating", quilmark_match_rating_with, NULL, 0, 0, QUILMARK_MATCH_RATING_MAX + 1,
     "match_rating($module, names, /, *, " COMMON_KEYWORDS ")\n--\n\n"
     "The Match Rating Approach codex of each name: at most six letters; '' for a name\n"
     "without a letter. match_rating_similar() compares two names by its rule.\n\n" COMMON_DOC "\n"
     ">>> quilmark.match_rating('Byrne')\n"
     "'BYRN'\n"
     ">>> quilmark.match_rating(['Schmidt', 'Macintosh'])\n"
     "['SCHMDT', 'MCNTSH']\n"},
    {"metaphone", quilmark_metaphone_with, NULL, 0, 0, QUILMARK_METAPHONE_MAX + 1,
     "metaphone($module, names, /, *, " COMMON_KEYWORDS ")\n--\n\n"
     "The Metaphone code of each name: at most four characters, 0 standing for TH; ''\n"
     "for a name without a letter or whose letters are all silent (Why).\n\n" COMMON_DOC "\n"
     ">>> quilmark.metaphone('Thompson')\n"
     "'0MPS'\n"
     ">>> quilmark.metaphone(['Schmidt', 'Why'])\n"
     "['SKMT', '']\n"},
    {"double_metaphone", quilmark_double_metaphone_with, NULL, 0, '|',
     QUILMARK_DOUBLE_METAPHONE_MAX + 1,
     "double_metaphone($module, names, /, *, " COMMON_KEYWORDS ")\n--\n\n"
     "The Double Metaphone codes of each name, as a list [primary, alternate]: at most\n"
     "four characters each, both given even when they are the same; [] for a name\n"
     "without a letter.\n\n" COMMON_DOC "\n"
     ">>> quilmark.double_metaphone('Smith')\n"
     "['SM0', 'XMT']\n"
     ">>> quilmark.double_metaphone(['Johnson', 'Byrne'])\n"
     "[['JNSN', 'ANSN'], ['PRN', 'PRN']]\n"},
};
/* Counted here, where the array's size is known: codes.h declares it without one, so sizeof cannot
   be used on it elsewhere. A new row is counted without further change. */
const size_t code_kind_count = sizeof code_kinds / sizeof code_kinds[0];
