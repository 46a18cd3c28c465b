/* Names as the coders take them, read from Python objects: the UTF-8 of a str or the
 * bytes of a bytes object, or nothing for None and NaN. */
#ifndef QUILMARK_PY_NAMES_H
#define QUILMARK_PY_NAMES_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

typedef struct {
  const char *utf8; /* NULL: no name (None, NaN, or text that is not valid with errors='none') */
  size_t length;
} name_text;

/* None, a float NaN, NumPy's NaNs and NaTs, a Decimal NaN, pandas.NA and pandas.NaT. */
int is_missing(PyObject *item);

/* Reads ITEM into TEXT, which stays valid while ITEM lives. A lone surrogate raises
 * ValueError naming INDEX (a place in a column; -1 for a single name) and the
 * character, unless ERRORS_NONE, which gives no name. Any other type raises TypeError.
 * Returns 0, or -1 with the exception set. */
int read_name(PyObject *item, Py_ssize_t index, int errors_none, name_text *text);

/* Raises ValueError for ITEM, whose bytes the library found not valid UTF-8, naming
 * INDEX and the first byte that is not. Returns NULL. */
PyObject *raise_invalid_utf8(PyObject *item, Py_ssize_t index);

#endif
