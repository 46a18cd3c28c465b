/* quilmark.Alphabet: a national table, immutable, shared by any number of threads, kept
 * with the text it was read from so that it pickles (to Dask's and multiprocessing's
 * workers) as that text. */
#ifndef QUILMARK_PY_ALPHABET_H
#define QUILMARK_PY_ALPHABET_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <quilmark/soundex.h>

/* The type, made for each interpreter. */
PyTypeObject *alphabet_type_new(PyObject *module);

/* The table of an Alphabet. */
const quilmark_alphabet *alphabet_table(PyObject *alphabet);

#endif
