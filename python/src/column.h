/* A column of names: read out of a list or tuple with the interpreter lock held, coded
 * or compared with no Python object touched, so that it runs without the lock. */
#ifndef QUILMARK_PY_COLUMN_H
#define QUILMARK_PY_COLUMN_H

#include <stddef.h>

#include <quilmark/codes.h>

#include "names.h"
#include "unlocked.h"

/* The pointer of a place with no name (None, NaN, ...). */
extern const char no_name[1];

typedef struct name_chunk name_chunk;

typedef struct {
  size_t count;
  const char **pointers;
  size_t *lengths;
  /* The names read where they lie (not ASCII, bytes, long), each with a reference so that
   * a list changed by another thread meanwhile frees none; in the order of their places. */
  PyObject **held;
  size_t *held_at;
  size_t held_count;
  /* The copies of the others, most names: the coder reads them from few pages and no str
   * is written to, so that a column's strs are only read once. */
  name_chunk *chunks;
} name_column;

/* Reads every name of NAMES, a list or tuple (the lock held). 0, or -1 with the exception
 * set and COLUMN empty. */
int names_read(PyObject *names, int errors_none, name_column *column);
/* The object held for place I, or NULL for a name that was copied (plain ASCII). */
PyObject *names_held(const name_column *column, size_t i);
/* Frees the copies and drops the references (the lock held). */
void names_free(name_column *column);

/* What a place of a coded column holds. */
typedef struct {
  size_t start;  /* in the column's bytes */
  size_t length; /* or QUILMARK_INVALID_UTF8, QUILMARK_TOO_LONG ..., COLUMN_NO_NAME */
} column_place;
#define COLUMN_NO_NAME ((size_t)-16)

/* A coder of many names at once, five bytes a code, as quilmark_soundex_many_with. */
typedef size_t (*batch_coder)(const quilmark_alphabet *alphabet, const char *const *names,
                              const size_t *lengths, size_t count, unsigned options,
                              char *codes);

typedef struct {
  char *bytes; /* a coder of many's five bytes a name, or every code one after the other */
  size_t used, capacity;
  column_place *places; /* NULL for a coder of many */
  size_t invalid;       /* a coder of many's count of names that are not UTF-8 */
} coded_column;

void coded_init(coded_column *coded);
void coded_free(coded_column *coded);

/* The column's codes, BATCH's (when not NULL) or ROW's, without the lock (U let go).
 * 0; -1 when memory ran out (no exception set, the lock let go); -2 when a signal
 * handler raised (the lock held, the exception set). */
int column_code(const quilmark_code *row, batch_coder batch, const quilmark_settings *settings,
                const name_column *names, coded_column *coded, unlocked *u);

/* The comparisons of the names of A and B, place by place, into VALUES: ROW's compare,
 * -2 where either has no name. 0, or -2 as column_code. */
int column_compare(const quilmark_code *row, const quilmark_settings *settings,
                   const name_column *a, const name_column *b, int *values, unlocked *u);

#endif
