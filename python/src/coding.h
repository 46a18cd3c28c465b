/* A code's function: one name, or a column of them (list, tuple, or through shapes.c any
 * other), coded by the row of the table its self names. */
#ifndef QUILMARK_PY_CODING_H
#define QUILMARK_PY_CODING_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "arguments.h"
#include "rows.h"

/* The function of every code: SELF is the code's row. */
PyObject *code_call(PyObject *self, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames);

/* The codes of NAMES, a list or tuple, into OUT, a place for each (the places not yet set
 * on an error stay NULL). 0, or -1 with the exception set. */
int code_column_into(PyObject *self, PyObject *names, const call_options *o, PyObject **out);

/* The error of a code that could not be made for the name ITEM at INDEX (-1: a single
 * name), or None with errors='none' where the name is not valid UTF-8. */
PyObject *coding_error(const char *function, size_t length, PyObject *item, Py_ssize_t index,
                       const call_options *o);

#endif
