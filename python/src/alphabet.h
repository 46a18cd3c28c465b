/* quilmark.Alphabet: a national table, immutable, shared by any number of threads. */
#ifndef QUILMARK_PY_ALPHABET_H
#define QUILMARK_PY_ALPHABET_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <quilmark/soundex.h>

typedef struct {
  PyObject_HEAD quilmark_alphabet *table;
} alphabet_object;

extern PyTypeObject alphabet_type;

#endif
