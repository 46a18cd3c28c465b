/*
 * The quilmark Soundex coder for other programs: the very coder that the quilmark
 * program and the soundex tool run, behind a plain C header (C89 and later) that needs
 * nothing but the standard library. C++ programs may use quilmark/soundex.hpp, which
 * adds a C++ interface on top of this one.
 *
 *   cc app.c $(pkg-config --cflags --libs quilmark)
 *
 *   char code[5];
 *   quilmark_soundex("Ashcraft", 8, QUILMARK_RUSSELL, code);   -> 4, code "A261"
 *
 * A code is either empty (the name holds no letter) or four characters: a letter A-Z
 * and three digits 0-6. Only the first 22 characters of a name count.
 *
 * Nothing is kept between calls: every setting comes with the call, an alphabet table is
 * an object the caller makes and passes, and any call may run on any thread at the same
 * time as any other.
 */
#ifndef QUILMARK_SOUNDEX_H
#define QUILMARK_SOUNDEX_H

#include <stddef.h>

/* The version of the library these headers belong to. quilmark_version() tells the
 * version of the library a program runs with. */
#define QUILMARK_VERSION_MAJOR 2
#define QUILMARK_VERSION_MINOR 1
#define QUILMARK_VERSION_PATCH 0
#define QUILMARK_VERSION_STRING "2.1.0"

/* What the library exports; everything else in it is hidden. */
#if defined(__GNUC__) || defined(__clang__)
#define QUILMARK_API __attribute__((visibility("default")))
#else
#define QUILMARK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Option bits. */
#define QUILMARK_RUSSELL 1u /* Russell-Soundex instead of Soundex/Miracode */
#define QUILMARK_NO_FOLD 2u /* accented letters are not coded as their base letters */

/* What the coders return for a name that is not valid UTF-8; CODE is then empty. */
#define QUILMARK_INVALID_UTF8 ((size_t)-1)
/* What they return for a LENGTH above QUILMARK_MAX_LENGTH, which no name in memory can
 * have (SIZE_MAX, or a negative length turned unsigned); the name is not read and CODE
 * is empty. */
#define QUILMARK_TOO_LONG ((size_t)-2)
/* What they return when the memory to convert a long name cannot be had; CODE is empty. */
#define QUILMARK_NO_MEMORY ((size_t)-3)
/* The longest name the coders take, far below the answers above: a code's full length
 * never reaches them. */
#define QUILMARK_MAX_LENGTH ((size_t)-1 / 4)

/* An alphabet table: immutable, usable from any thread. */
typedef struct quilmark_alphabet quilmark_alphabet;

/* The version of the running library and the version of Unicode its UTF-8 conversion
 * follows, as "2.1.0 (Unicode 15.0.0)". Codes stored by one version (in a database
 * index, say) may differ from another version's when either part changes. The text is
 * static and never changes while the program runs. */
QUILMARK_API const char *quilmark_version(void);

/* Writes the NUL-terminated code of the LENGTH bytes of UTF-8 at UTF8 to CODE and returns
 * its length: 4, or 0 for a name without a letter. UTF-8 is converted as the quilmark
 * program converts typed text: composed first (u followed by U+0308 is ü), a letter that
 * code page 437 lacks becomes its base letter (Š -> S, ł -> l), a ligature, fullwidth
 * letter, small capital or digraph the Latin letters it stands for (ﬁ -> fi, Ｓ -> S,
 * Ǆ -> DZ), and any other character it lacks is dropped. The name is read whole before
 * CODE is written, so CODE may be the name's own buffer. For a name that cannot be coded
 * it returns QUILMARK_INVALID_UTF8, QUILMARK_TOO_LONG or QUILMARK_NO_MEMORY. */
QUILMARK_API size_t quilmark_soundex(const char *utf8, size_t length, unsigned options,
                                     char code[5]);

/* The same with names upper-cased through ALPHABET (NULL: none). */
QUILMARK_API size_t quilmark_soundex_with(const quilmark_alphabet *alphabet, const char *utf8,
                                          size_t length, unsigned options, char code[5]);

/* The codes of COUNT names at once, for callers that code a column: name K is the
 * LENGTHS[K] bytes of UTF-8 at NAMES[K], and its code goes to the 5 bytes at
 * CODES + 5 * K, NUL-terminated, as quilmark_soundex writes it (only the NUL for a name
 * without a letter or one that is not valid UTF-8). Returns how many names were not valid
 * UTF-8; quilmark_soundex tells which, should that matter. With NAMES, LENGTHS or CODES
 * NULL nothing is coded and COUNT is returned. */
QUILMARK_API size_t quilmark_soundex_many(const char *const *names, const size_t *lengths,
                                          size_t count, unsigned options, char *codes);
QUILMARK_API size_t quilmark_soundex_many_with(const quilmark_alphabet *alphabet,
                                               const char *const *names, const size_t *lengths,
                                               size_t count, unsigned options, char *codes);

/* Soundex similarity, as SQL's difference(): the number of places, 0 to 4, at which the
 * Soundex codes of the two names agree (Smith and Smyth 4, Smith and Snyder 3). A name
 * without a letter has no code and agrees with nothing: 0. -1 when either name is not
 * valid UTF-8. OPTIONS and ALPHABET apply to both names. */
QUILMARK_API int quilmark_difference(const char *a, size_t a_length, const char *b, size_t b_length,
                                     unsigned options);
QUILMARK_API int quilmark_difference_with(const quilmark_alphabet *alphabet, const char *a,
                                          size_t a_length, const char *b, size_t b_length,
                                          unsigned options);

/* An alphabet table (the ALPHABET.DAT format) from the LENGTH bytes at TEXT: a name line,
 * the characters to replace, their replacements at the same places, each line ended by
 * LF (a CR before it is dropped) or by the end of TEXT. The lines are read as UTF-8 when
 * the second and third are valid UTF-8 with a character beyond ASCII, or TEXT starts
 * with a byte order mark; a pair whose character or replacement code page 437 lacks is
 * then left out. Otherwise they are code page 437, one byte a character. Only the first
 * 30 characters of a line count, and lines that have not ended within 1 MiB make no
 * table. NULL when TEXT holds no table (no pair, a NUL byte) or memory runs out. Free the
 * table with quilmark_alphabet_free. */
QUILMARK_API quilmark_alphabet *quilmark_alphabet_from_text(const char *text, size_t length);

/* The same read from the file at PATH. Only a regular file is read (never a directory,
 * device, FIFO or socket, also not through a link), and no more of it than its first
 * three lines allow. NULL when PATH cannot be read or holds no table. */
QUILMARK_API quilmark_alphabet *quilmark_alphabet_load(const char *path);

/* Frees a table from quilmark_alphabet_load or quilmark_alphabet_from_text; NULL is
 * allowed. */
QUILMARK_API void quilmark_alphabet_free(quilmark_alphabet *alphabet);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QUILMARK_SOUNDEX_H */
