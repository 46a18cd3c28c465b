/* A code's comparison of two names (Soundex similarity, or another code's own): two names, a column
 * and a name, or two columns place by place. */
#ifndef QUILMARK_PY_PAIRS_H
#define QUILMARK_PY_PAIRS_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

/* The comparison of the code whose row is SELF. */
PyObject *pair_call(PyObject *self, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames);

#endif
