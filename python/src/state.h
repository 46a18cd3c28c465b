/* What the module keeps for each interpreter that imports it: its types, the Python
 * helpers it calls, the keywords and the strs of codes made so far. */
#ifndef QUILMARK_PY_STATE_H
#define QUILMARK_PY_STATE_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <quilmark/codes.h>

#include "scratch.h"
#include "texts.h"

typedef struct {
  PyTypeObject *alphabet_type;
  PyTypeObject *code_type;
  /* quilmark._shapes: flatten and into for the columns of a code, pair for comparisons. */
  PyObject *flatten, *into, *pair;
  /* The keywords of arguments.c, made once; and the words of errors=. */
  PyObject **keywords;
  /* Each row's variant's keyword (Soundex's russell), or NULL. */
  PyObject **variant_keywords;
  const quilmark_code *rows;
  size_t row_count;
  /* The thread that runs signal handlers, for a long call to look at them; 0 in an
   * interpreter that runs none. */
  unsigned long signal_thread;
  PyObject *keyword_errors, *text_strict, *text_none;
  code_texts texts;
  scratch_pool scratch;
} module_state;

#endif
