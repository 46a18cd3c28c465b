/* The quilmark phonetic coders beside Soundex, for C and C++ programs: Daitch-Mokotoff,
 * Cologne, Refined Soundex, NYSIIS, Caverphone 2, the Match Rating Approach, Metaphone
 * and Double Metaphone, the coders that the soundex tool runs, in the same library as
 * the Soundex coder and called the same way (see quilmark/soundex.h).
 *
 *   char codes[QUILMARK_DAITCH_MOKOTOFF_MAX + 1];
 *   quilmark_daitch_mokotoff("Johnson", 7, 0, codes, sizeof codes);   -> 13, "164600|464600"
 *   char code[64];
 *   quilmark_cologne("Breschnew", 9, 0, code, sizeof code);           -> 5, "17863"
 *
 * UTF8 is LENGTH bytes of UTF-8, of any length, converted to code page 437 as
 * quilmark_soundex converts it. The name is upper-cased through ALPHABET when one is
 * given, and unless OPTIONS holds QUILMARK_NO_FOLD its accented letters are coded as
 * their base letters (QUILMARK_RUSSELL does not apply); then every character that is not
 * a letter A-Z is left out, so that "Van Dyke" codes as VANDYKE. The Cologne coder reads
 * Ä, Ö, Ü and ß as A, O, U and S in any case. The Daitch-Mokotoff coder reads ß as S and
 * Æ as E in any case, and Ą, Ę, Ţ and Ț by its chart's own rows for them rather than as
 * A, E and T ("Dąbrowski" -> "367974|379745").
 *
 * Each writes the code to OUT, cut to CAPACITY - 1 bytes, with a NUL after it, as
 * snprintf does, and return its full length: the output is whole when that is below
 * CAPACITY. A name without a letter has the empty code. For a name that is not valid
 * UTF-8 they return QUILMARK_INVALID_UTF8, for a LENGTH above QUILMARK_MAX_LENGTH
 * QUILMARK_TOO_LONG, and when memory to convert the name cannot be had
 * QUILMARK_NO_MEMORY, each with OUT empty. The name is read whole before OUT is
 * written, so OUT may be the name's own buffer.
 *
 * Nothing is kept between calls: any call may run on any thread at the same time as any
 * other. */
#ifndef QUILMARK_PHONETIC_H
#define QUILMARK_PHONETIC_H

#include <stddef.h>

#include "soundex.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The longest Daitch-Mokotoff result: at most 32 codes of six digits, joined by "|". A
 * name whose letters could sound more ways keeps the codes of its first 32 branches. */
#define QUILMARK_DAITCH_MOKOTOFF_MAX 223

/* Every Daitch-Mokotoff code of the name, in the order its branches give them, joined
 * by "|". */
QUILMARK_API size_t quilmark_daitch_mokotoff(const char *utf8, size_t length, unsigned options,
                                             char *out, size_t capacity);
QUILMARK_API size_t quilmark_daitch_mokotoff_with(const quilmark_alphabet *alphabet,
                                                  const char *utf8, size_t length, unsigned options,
                                                  char *out, size_t capacity);

/* The Cologne phonetic code of the name: digits, at most two for each letter, with no
 * limit on their number. */
QUILMARK_API size_t quilmark_cologne(const char *utf8, size_t length, unsigned options, char *out,
                                     size_t capacity);
QUILMARK_API size_t quilmark_cologne_with(const quilmark_alphabet *alphabet, const char *utf8,
                                          size_t length, unsigned options, char *out,
                                          size_t capacity);

/* The Refined Soundex code: the first letter, then a digit for each letter, runs of one
 * digit written once, with no limit on their number (Braz: "B1905"). */
QUILMARK_API size_t quilmark_refined_soundex(const char *utf8, size_t length, unsigned options,
                                             char *out, size_t capacity);
QUILMARK_API size_t quilmark_refined_soundex_with(const quilmark_alphabet *alphabet,
                                                  const char *utf8, size_t length, unsigned options,
                                                  char *out, size_t capacity);

/* The NYSIIS code: at most six letters, the first the name's own (Macintosh: "MCANT"). */
#define QUILMARK_NYSIIS_MAX 6
QUILMARK_API size_t quilmark_nysiis(const char *utf8, size_t length, unsigned options, char *out,
                                    size_t capacity);
QUILMARK_API size_t quilmark_nysiis_with(const quilmark_alphabet *alphabet, const char *utf8,
                                         size_t length, unsigned options, char *out,
                                         size_t capacity);

/* The Caverphone 2 code: ten characters, padded with 1s (Thompson: "TMPSN11111"); a
 * name without a letter has the empty code, not ten 1s. */
#define QUILMARK_CAVERPHONE_MAX 10
QUILMARK_API size_t quilmark_caverphone(const char *utf8, size_t length, unsigned options,
                                        char *out, size_t capacity);
QUILMARK_API size_t quilmark_caverphone_with(const quilmark_alphabet *alphabet, const char *utf8,
                                             size_t length, unsigned options, char *out,
                                             size_t capacity);

/* The Match Rating Approach codex: at most six letters (Byrne: "BYRN"). */
#define QUILMARK_MATCH_RATING_MAX 6
QUILMARK_API size_t quilmark_match_rating(const char *utf8, size_t length, unsigned options,
                                          char *out, size_t capacity);
QUILMARK_API size_t quilmark_match_rating_with(const quilmark_alphabet *alphabet, const char *utf8,
                                               size_t length, unsigned options, char *out,
                                               size_t capacity);

/* Whether two names sound alike by the Match Rating Approach's own rule: their codexes
 * differ in length by less than 3, and their similarity (6 less the letters left
 * unmatched, left to right and then right to left) reaches what the sum of their lengths
 * asks (5 up to a sum of 4, 4 to 7, 3 to 11, 2 for 12). 1 when they do, 0 when not (a
 * name without a letter is like no other), QUILMARK_INVALID_SIMILARITY when either cannot
 * be coded (not valid UTF-8, too long, or memory ran out). */
#define QUILMARK_INVALID_SIMILARITY (-1)
QUILMARK_API int quilmark_match_rating_similar(const char *utf8_a, size_t length_a,
                                               const char *utf8_b, size_t length_b,
                                               unsigned options);
QUILMARK_API int quilmark_match_rating_similar_with(const quilmark_alphabet *alphabet,
                                                    const char *utf8_a, size_t length_a,
                                                    const char *utf8_b, size_t length_b,
                                                    unsigned options);

/* The Metaphone code: at most four characters, 0 for TH (Thompson: "0MPS"); empty for a
 * name whose letters are all silent (Why). */
#define QUILMARK_METAPHONE_MAX 4
QUILMARK_API size_t quilmark_metaphone(const char *utf8, size_t length, unsigned options, char *out,
                                       size_t capacity);
QUILMARK_API size_t quilmark_metaphone_with(const quilmark_alphabet *alphabet, const char *utf8,
                                            size_t length, unsigned options, char *out,
                                            size_t capacity);

/* The Double Metaphone codes: the primary and the alternate, at most four characters
 * each, joined by "|" (Smith: "SM0|XMT"); both are given even when they are the same. */
#define QUILMARK_DOUBLE_METAPHONE_MAX 9
QUILMARK_API size_t quilmark_double_metaphone(const char *utf8, size_t length, unsigned options,
                                              char *out, size_t capacity);
QUILMARK_API size_t quilmark_double_metaphone_with(const quilmark_alphabet *alphabet,
                                                   const char *utf8, size_t length,
                                                   unsigned options, char *out, size_t capacity);

/* Beider-Morse Phonetic Matching: the set of ways the name may sound, its tokens joined
 * by "|" ("Schwarz" -> "svYrts|svarts|svorts"); two names match when they share a
 * token. Unlike the codes above it reads the name's own letters (ő, ł, ś, Cyrillic,
 * Greek, Hebrew): no alphabet table, no folding. OPTIONS: QUILMARK_ASHKENAZI or
 * QUILMARK_SEPHARDIC for those name types (generic by default), QUILMARK_EXACT for the
 * exact rules (approximate by default), QUILMARK_WORDS_APART for each word coded apart
 * (by default the words are coded as one). LANGUAGES: the name's languages separated by
 * commas, plus signs or blanks ("german,polish"), or NULL or "" for those guessed from
 * the name; QUILMARK_BAD_SETTING for a language the name type does not have. The result
 * grows with the name: call again with the length returned when it did not fit. */
#ifndef QUILMARK_ASHKENAZI
#define QUILMARK_ASHKENAZI 0x100u
#define QUILMARK_SEPHARDIC 0x200u
#define QUILMARK_EXACT 0x400u
#define QUILMARK_WORDS_APART 0x800u
#endif
#ifndef QUILMARK_BAD_SETTING
#define QUILMARK_BAD_SETTING ((size_t)-4)
#endif
QUILMARK_API size_t quilmark_beider_morse(const char *utf8, size_t length, unsigned options,
                                          const char *languages, char *out, size_t capacity);

#ifdef __cplusplus
}
#endif

#endif
