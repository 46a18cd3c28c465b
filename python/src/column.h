/* A column of names coded in plain C, with no Python object touched, so that it runs
 * without the interpreter lock. */
#ifndef QUILMARK_PY_COLUMN_H
#define QUILMARK_PY_COLUMN_H

#include <stddef.h>

#include "codes.h"
#include "names.h"

/* What a place of the column holds. */
#define COLUMN_NO_NAME ((size_t)-2)
#define COLUMN_INVALID QUILMARK_INVALID_UTF8

typedef struct {
  size_t start;  /* in the column's bytes */
  size_t length; /* or COLUMN_NO_NAME, COLUMN_INVALID */
} column_place;

typedef struct {
  char *bytes; /* every code one after the other */
  size_t used, capacity;
  column_place *places;
  size_t place_count;
  /* The names as a coder of many names reads them. */
  const char **pointers;
  size_t *lengths;
} coded_column;

/* A column of no codes. */
void column_init(coded_column *column);
/* Codes the COUNT names, in place of the codes the column held: its memory is kept from
 * one block of names to the next. 0 when memory ran out. */
int column_code(const code_kind *kind, const quilmark_alphabet *alphabet, unsigned options,
                const name_text *names, size_t count, coded_column *column);
void column_free(coded_column *column);

#endif
