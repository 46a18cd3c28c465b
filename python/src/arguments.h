/* The keyword arguments of the functions, offered to each code by the settings its row of
 * the table reads: a setting the library adds is one row of the table in arguments.c. */
#ifndef QUILMARK_PY_ARGUMENTS_H
#define QUILMARK_PY_ARGUMENTS_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <quilmark/codes.h>

#include "state.h"

typedef struct {
  quilmark_settings settings;
  int errors_none; /* errors='none': a name that cannot be read gives None */
} call_options;

/* The keyword strs of every setting, into STATE. */
int arguments_init(module_state *state);
void arguments_free(module_state *state);

/* The keyword arguments at VALUES named by KWNAMES for a function of ROW named FUNCTION.
 * 0, or -1 with the exception set. */
int parse_options(const module_state *state, const char *function, const quilmark_code *row,
                  PyObject *const *values, PyObject *kwnames, call_options *o);

/* The keywords ROW takes, as a tuple of (keyword, default as written, type as the stubs
 * write it) with errors last. */
PyObject *row_keywords(const quilmark_code *row);

/* The lines of a docstring that say what ROW's settings beyond fold and alphabet do. */
PyObject *row_keyword_doc(const quilmark_code *row);

#endif
