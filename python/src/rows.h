/* A row of the library's table of codes as a Python object: the self of the row's
 * functions (quilmark.soundex.__self__), which tells them their code, and what the stubs
 * and the tests read of the table (quilmark._quilmark.codes). */
#ifndef QUILMARK_PY_ROWS_H
#define QUILMARK_PY_ROWS_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <quilmark/codes.h>

#include "column.h"
#include "state.h"

typedef struct {
  PyObject_HEAD const quilmark_code *row;
  batch_coder batch; /* the library's coder of many names for this code, or NULL */
  PyObject *module;
  module_state *state; /* the module's, alive while the row holds the module */
  PyObject *name, *aliases, *title, *description, *example, *example_code, *keywords, *compare_name;
  PyObject *compare_kind; /* 'count', 'truth' or None */
  PyObject *several;      /* True for a code that gives a list of codes */
} row_object;

PyTypeObject *row_type_new(PyObject *module);
PyObject *row_new(PyTypeObject *type, PyObject *module, const quilmark_code *row);

static inline module_state *row_state(PyObject *self) { return ((row_object *)self)->state; }

#endif
