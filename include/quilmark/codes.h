/* The table of codes: every code of the library named once, with what a binding needs to
 * offer it (its names, what it gives, the settings it reads, an example) and one coder
 * called the same way for all of them. The soundex tool, the Python module and the
 * database extensions are made from this table, so a program that lists it offers every
 * code the library has, including codes added after it was written.
 *
 *   size_t count, i;
 *   const quilmark_code *codes = quilmark_codes(&count);
 *   for (i = 0; i < count; ++i) {
 *     char out[64];
 *     codes[i].code(NULL, "Ashcraft", 8, out, sizeof out);   (defaults: NULL settings)
 *     printf("%s %s\n", codes[i].name, out);
 *   }
 *
 * C89 and later, like the other headers. */
#ifndef QUILMARK_CODES_H
#define QUILMARK_CODES_H

#include <stddef.h>

#include "phonetic.h"
#include "soundex.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Option bits beyond QUILMARK_RUSSELL and QUILMARK_NO_FOLD, for the codes that read them
 * (the bits a code does not read are ignored). */

/* Everything a coder reads besides the name. A NULL settings pointer, or one zeroed
 * (quilmark_settings s = {0}), asks for each code's defaults. */
typedef struct quilmark_settings {
  unsigned options;                  /* QUILMARK_RUSSELL, QUILMARK_NO_FOLD, ... */
  const quilmark_alphabet *alphabet; /* a national table, or NULL for none */
  unsigned max_length;               /* codes that read QUILMARK_READS_MAX_LENGTH: the
                                        greatest length of a code (of each, for a code
                                        that gives several); 0 for the code's own,
                                        QUILMARK_NO_LIMIT for none */
  const char *languages;             /* codes that read QUILMARK_READS_LANGUAGES: language
                                        names separated by commas or blanks; NULL or ""
                                        for languages guessed from the name */
  /* Asked while a long name is read, about once a megabyte of it, with INTERRUPTED_CONTEXT:
   * an answer other than 0 stops the coding, which then gives QUILMARK_INTERRUPTED (a
   * comparison QUILMARK_INTERRUPTED_COMPARISON), so that a database can cancel a long call.
   * NULL for a coding never stopped. */
  int (*interrupted)(void *context);
  void *interrupted_context;
} quilmark_settings;

/* Every code's coder: the code of the LENGTH bytes of UTF-8 at UTF8 under SETTINGS (NULL:
 * the defaults) written to OUT as snprintf writes, cut to CAPACITY - 1 bytes with a NUL
 * after it, and its full length returned; several codes joined by the code's separator.
 * QUILMARK_INVALID_UTF8, QUILMARK_TOO_LONG or QUILMARK_NO_MEMORY (OUT empty) for a name it
 * cannot code, QUILMARK_BAD_SETTING for settings it cannot take (a language it does not
 * know, say), and QUILMARK_INTERRUPTED when settings.interrupted stopped it. The name is read whole
 * before OUT is written, so OUT may be the name's own buffer. */
typedef size_t (*quilmark_coder)(const quilmark_settings *settings, const char *utf8, size_t length,
                                 char *out, size_t capacity);

/* A code's own comparison of two names: a number from 0 up (QUILMARK_COMPARES_COUNT) or
 * 0 and 1 (QUILMARK_COMPARES_TRUTH), -1 when either name cannot be coded, or
 * QUILMARK_INTERRUPTED_COMPARISON when settings.interrupted stopped it. */
typedef int (*quilmark_comparer)(const quilmark_settings *settings, const char *utf8_a,
                                 size_t length_a, const char *utf8_b, size_t length_b);

/* A max_length that sets no limit: the code of every sound of the name, even where the
 * code's rule has a length of its own (the rule's non-strict form). Any length at least
 * twice the name's does too. */
#define QUILMARK_NO_LIMIT ((unsigned)-1)

/* What quilmark_coder returns for settings that it cannot take; OUT is then empty. */
#define QUILMARK_BAD_SETTING ((size_t)-4)
/* What quilmark_coder returns when settings.interrupted stopped it; OUT is then empty. */
#define QUILMARK_INTERRUPTED ((size_t)-5)
/* What a quilmark_comparer returns when settings.interrupted stopped it. */
#define QUILMARK_INTERRUPTED_COMPARISON (-2)

/* The settings a code reads (quilmark_code.reads). */
#define QUILMARK_READS_RUSSELL 1u    /* options & QUILMARK_RUSSELL: its variant */
#define QUILMARK_READS_FOLD 2u       /* options & QUILMARK_NO_FOLD */
#define QUILMARK_READS_ALPHABET 4u   /* alphabet */
#define QUILMARK_READS_MAX_LENGTH 8u /* max_length */
#define QUILMARK_READS_NAME_TYPE 16u /* options & QUILMARK_NAME_TYPE_MASK */
#define QUILMARK_READS_RULE_TYPE 32u /* options & QUILMARK_EXACT */
#define QUILMARK_READS_LANGUAGES 64u /* languages */
#define QUILMARK_READS_WORDS 128u    /* options & QUILMARK_WORDS_APART */

/* Name types, rule types and words of the codes that read them. */
#define QUILMARK_GENERIC 0u       /* the default name type */
#define QUILMARK_ASHKENAZI 0x100u /* Jewish names of Central and Eastern Europe */
#define QUILMARK_SEPHARDIC 0x200u /* Jewish names of the Mediterranean */
#define QUILMARK_NAME_TYPE_MASK 0x300u
#define QUILMARK_EXACT 0x400u       /* exact rules, not the default approximate ones */
#define QUILMARK_WORDS_APART 0x800u /* each word of a name coded apart, not joined */

/* How a code's comparison answers (quilmark_code.compare_kind). */
#define QUILMARK_COMPARES_NONE 0
#define QUILMARK_COMPARES_COUNT 1 /* a number of agreeing places, 0 to compare_max */
#define QUILMARK_COMPARES_TRUTH 2 /* 1 when the names sound alike, else 0 */

typedef struct quilmark_code {
  /* The code's name, as every front end names it: quilmark_soundex, qm_soundex,
   * quilmark.soundex; the soundex tool writes its underscores as hyphens (a name of two
   * words, as --algorithm first-second). */
  const char *name;
  /* Other names users know it by, separated by blanks (the tool takes them too); "" when
   * none. */
  const char *aliases;
  const char *title;       /* "Soundex/Miracode" */
  const char *description; /* one line: what a code is */
  const char *example;     /* a name, and its code with the default settings */
  const char *example_code;
  /* The greatest length of its whole result in bytes (all its codes and separators)
   * under the code's own length; 0 when that grows with the name. A caller that gives
   * less room, or another max_length, may retry with the length the coder returned. */
  size_t max_length;
  /* How many codes it may give, and the character that joins them; 1 and 0 for a code
   * that gives one; 0 and the separator for one whose number of codes has no fixed bound
   * (a name of several parts giving the codes of each, say). */
  unsigned max_codes;
  char separator;
  unsigned reads; /* QUILMARK_READS_* bits: the settings it reads */
  quilmark_coder code;

  /* A variant of the code under a name of its own, the options that make it, and its
   * title (Soundex's "russell", QUILMARK_RUSSELL, "Russell-Soundex"); NULL when none. */
  const char *variant;
  unsigned variant_options;
  const char *variant_title;
  const char *variant_example_code; /* the example's code under the variant */

  /* The code's own comparison of two names, under a name of its own ("difference"), or
   * NULL and QUILMARK_COMPARES_NONE. */
  const char *compare_name;
  quilmark_comparer compare;
  int compare_kind;
  int compare_max;
  const char *compare_title;

  /* Other names users know the variant by, separated by blanks; "" when none (and NULL
   * when there is no variant). */
  const char *variant_aliases;
} quilmark_code;

/* Every code of the library, in the order the front ends list them (Soundex first), and
 * their number in *COUNT. The table is static and never changes while the program runs. */
QUILMARK_API const quilmark_code *quilmark_codes(size_t *count);

/* The code named NAME (LENGTH bytes): by its name, one of its aliases, its variant's name
 * or one of the variant's aliases, with hyphens and underscores alike and letters in either
 * case; NULL for none.
 * For a variant's name the variant's options go to *OPTIONS (when not NULL), else 0. */
QUILMARK_API const quilmark_code *quilmark_code_named(const char *name, size_t length,
                                                      unsigned *options);

/* The codes of COUNT names at once by CODE (a row of quilmark_codes()) under SETTINGS (NULL:
 * the defaults), each as CODE's coder gives it but with nothing set up again a name, for a
 * column of names: the code of the LENGTHS[i] bytes of UTF-8 at NAMES[i] written to OUT
 * after the codes before it, with no NUL between them, and its length put in RESULTS[i];
 * for a name that cannot be coded the coder's answer (QUILMARK_INVALID_UTF8, ...) and
 * nothing written. Returns the number of names coded, fewer than COUNT only when the next
 * name's code and a byte after it do not fit in what is left of the CAPACITY bytes at OUT:
 * its length is then in RESULTS[returned], for a call from there with that much room.
 *
 *   n = quilmark_code_many(row, NULL, names, lengths, count, out, sizeof out, results); */
QUILMARK_API size_t quilmark_code_many(const quilmark_code *code, const quilmark_settings *settings,
                                       const char *const *names, const size_t *lengths,
                                       size_t count, char *out, size_t capacity, size_t *results);

#ifdef __cplusplus
}
#endif

#endif
