/* The codes the module offers, one row each: adding a code of the library is one row in
 * codes.c, one line in the stubs and one in the SQLite extension's table. */
#ifndef QUILMARK_PY_CODES_H
#define QUILMARK_PY_CODES_H

#include <stddef.h>

#include <quilmark/phonetic.h>

/* Every coder called one way: the code of LENGTH bytes of UTF-8 written to OUT as
 * snprintf writes, its full length returned, or QUILMARK_INVALID_UTF8. */
typedef size_t (*coder_fn)(const quilmark_alphabet *alphabet, const char *utf8, size_t length,
                           unsigned options, char *out, size_t capacity);

/* A coder of many names at once, as quilmark_soundex_many_with: five bytes a code. */
typedef size_t (*many_fn)(const quilmark_alphabet *alphabet, const char *const *names,
                          const size_t *lengths, size_t count, unsigned options, char *codes);

typedef struct {
  const char *name; /* of the Python function */
  coder_fn code;
  many_fn many;     /* NULL: names are coded one by one */
  unsigned options; /* the option bits beyond QUILMARK_NO_FOLD that the code reads */
  char separator;   /* the result is a list of codes joined by this; 0: one code */
  size_t room;      /* a buffer this long holds nearly every code */
  const char *doc;  /* with the signature first, as help() shows it */
} code_kind;

extern const code_kind code_kinds[];
extern const size_t code_kind_count;

#endif
