/* A column of names: read out of a list or tuple with the interpreter lock held, coded
 * or compared with no Python object touched, so that it runs without the lock. A name
 * takes 8 bytes and its copy, its code its bytes and 4: a column of millions is read
 * whole, and the fewer pages it takes the fewer the kernel must hand out. */
#ifndef QUILMARK_PY_COLUMN_H
#define QUILMARK_PY_COLUMN_H

#include <stddef.h>
#include <stdint.h>

#include <quilmark/codes.h>

#include "names.h"
#include "scratch.h"
#include "unlocked.h"

/* The pointer of a place with no name (None, NaN, ...), as the coders are given it. */
extern const char no_name[1];

typedef struct {
  size_t count;
  /* A place: a copy's offset in COPIES and its length, or a held name's number. */
  uint64_t *places;
  size_t places_size;
  /* The copies of the plain ASCII names, most of them, one after the other: the coder
   * reads them from few pages and no str is written to, so that a column's strs are only
   * read once. */
  char *copies;
  size_t copied, copies_capacity;
  /* The names read where they lie (not ASCII, bytes, long), each with a reference so that
   * a list changed by another thread meanwhile frees none. */
  PyObject **held;
  const char **held_pointers;
  size_t *held_lengths;
  size_t held_count;
} name_column;

/* Reads every name of NAMES, a list or tuple (the lock held). 0, or -1 with the exception
 * set and COLUMN empty. */
int names_read(PyObject *names, int errors_none, scratch_pool *pool, name_column *column);
/* The names FROM..FROM+COUNT as the coders take them. */
void names_block(const name_column *column, size_t from, size_t count, const char **pointers,
                 size_t *lengths);
/* Whether place I has no name. */
int names_missing(const name_column *column, size_t i);
/* The object held for place I, or NULL for a name that was copied (plain ASCII). */
PyObject *names_held(const name_column *column, size_t i);
/* Frees the copies and drops the references (the lock held). */
void names_free(name_column *column, scratch_pool *pool);

/* What a coded place holds besides a code's length. */
#define CODED_NO_NAME 0xFFFFFFFFu
#define CODED_INVALID 0xFFFFFFFEu     /* not valid UTF-8 */
#define CODED_NO_MEMORY 0xFFFFFFFDu   /* or too long to code */
#define CODED_BAD_SETTING 0xFFFFFFFCu /* settings the code cannot take */
#define CODED_LONGEST 0xFFFFFFF0u

/* A coder of many names at once, five bytes a code, as quilmark_soundex_many_with. */
typedef size_t (*batch_coder)(const quilmark_alphabet *alphabet, const char *const *names,
                              const size_t *lengths, size_t count, unsigned options, char *codes);

/* Bytes past the codes, one after the other, that may be read (but hold nothing). */
#define CODED_SLACK 16

typedef struct {
  char *bytes; /* a coder of many's five bytes a name, or every code one after the other,
                  with CODED_SLACK bytes after them */
  size_t used, capacity;
  uint32_t *lengths; /* each code's length or a CODED_ value; NULL for a coder of many */
  size_t lengths_size;
  size_t invalid; /* a coder of many's count of names that are not UTF-8 */
} coded_column;

/* Room for the codes of NAMES, by BATCH when not NULL (the lock held). 0, or -1 with the
 * exception set. */
int coded_init(coded_column *coded, batch_coder batch, const name_column *names,
               scratch_pool *pool);
void coded_free(coded_column *coded, scratch_pool *pool);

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
