/* Columns that are neither lists nor tuples (NumPy arrays, pandas Series and Indexes),
 * through quilmark._shapes: a list of their names in, the result in their shape out. */
#ifndef QUILMARK_PY_SHAPES_H
#define QUILMARK_PY_SHAPES_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "arguments.h"

/* A code's column of NAMES, in the shape of NAMES. */
PyObject *code_shaped(PyObject *self, PyObject *names, const call_options *o);

/* A and B, either of them such a column, as lists or single names (*A, *B) and a function
 * that gives a list of results the shape of the pair (*REBUILD): pandas' rules for two
 * Series. A_COLUMN and B_COLUMN say which are columns; KIND is the comparison's
 * (QUILMARK_COMPARES_*), for the result's dtype. 0, or -1 with the exception set. */
int pair_flatten(const module_state *state, PyObject **a, PyObject **b, int a_column, int b_column,
                 int kind, PyObject **rebuild);

#endif
