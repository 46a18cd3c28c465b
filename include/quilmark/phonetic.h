/* The quilmark Daitch-Mokotoff and Cologne coders, for C and C++ programs: the coders
 * that the soundex tool runs, in the same library as the Soundex coder.
 *
 *   char codes[QUILMARK_DAITCH_MOKOTOFF_MAX + 1];
 *   quilmark_daitch_mokotoff("Johnson", 7, 1, codes, sizeof codes);   -> "164600|464600"
 *   char code[64];
 *   quilmark_cologne("Breschnew", 9, 1, code, sizeof code);           -> "17863"
 *
 * NAME is LENGTH bytes of code page 437, of any length. It is upper-cased through the
 * alphabet table when one is loaded (quilmark::LoadAlphabet), and with FOLD_ACCENTS
 * non-zero its accented letters are coded as their base letters; then every character
 * that is not a letter A-Z is left out, so that "Van Dyke" codes as VANDYKE. The Cologne
 * coder reads Ä, Ö, Ü and ß as A, O, U and S in any case.
 *
 * Both write the code to OUT, cut to CAPACITY - 1 bytes, with a NUL after it, as
 * snprintf does, and return its full length: the output is whole when that is below
 * CAPACITY. A name without a letter has the empty code.
 *
 * The coders share the Soundex coder's process-wide settings: calls must not overlap. */
#ifndef QUILMARK_PHONETIC_H
#define QUILMARK_PHONETIC_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The longest Daitch-Mokotoff result: at most 32 codes of six digits, joined by "|". A
 * name whose letters could sound more ways keeps the codes of its first 32 branches. */
#define QUILMARK_DAITCH_MOKOTOFF_MAX 223

/* Every Daitch-Mokotoff code of NAME, in the order its branches give them, joined by "|". */
size_t quilmark_daitch_mokotoff(const char* name, size_t length, int fold_accents, char* out,
                                size_t capacity);

/* The Cologne phonetic code of NAME: digits, at most two for each byte of NAME. */
size_t quilmark_cologne(const char* name, size_t length, int fold_accents, char* out,
                        size_t capacity);

#ifdef __cplusplus
}
#endif

#endif
