/*
 * Hands columns and pairs to the Python helpers in the module's state and checks the triples they
 * return. code_shaped has the codes written straight into the helper's object array, then calls
 * rebuild on it; pair_flatten passes its three items on to the caller.
 */
#include "shapes.h"

#include <string.h>

#include "coding.h"

PyObject *code_shaped(PyObject *self, PyObject *names, const call_options *o) {
  PyObject *triple = PyObject_CallOneArg(row_state(self)->into, names), *list, *out, *result = NULL;
  Py_buffer view;
  Py_ssize_t count, i;
  PyObject **places;
  if (triple == NULL) return NULL;
  if (!PyTuple_Check(triple) || PyTuple_GET_SIZE(triple) != 3 ||
      !PyList_Check(PyTuple_GET_ITEM(triple, 0))) {
    Py_DECREF(triple);
    PyErr_SetString(PyExc_SystemError, "quilmark._shapes.into gave no (list, array, rebuild)");
    return NULL;
  }
  list = PyTuple_GET_ITEM(triple, 0);
  out = PyTuple_GET_ITEM(triple, 1);
  count = PyList_GET_SIZE(list);
  if (PyObject_GetBuffer(out, &view, PyBUF_CONTIG | PyBUF_FORMAT) < 0) goto done;
  /* The places are written as raw pointers, so the array must hold just one object a name: 3
     names, 24 bytes with 8-byte pointers. */
  if (view.format == NULL || strcmp(view.format, "O") != 0 || view.itemsize != sizeof(PyObject *) ||
      view.len != count * (Py_ssize_t)sizeof(PyObject *)) {
    PyErr_SetString(PyExc_SystemError, "quilmark._shapes.into gave no object array for the codes");
  } else {
    places = view.buf;
    /* Releases what the array held before the codes take its places. */
    for (i = 0; i < count; ++i) Py_CLEAR(places[i]);
    /* On an error the array, with NULL in places (which NumPy reads as None), is dropped. */
    if (code_column_into(self, list, o, places) == 0)
      result = PyObject_CallOneArg(PyTuple_GET_ITEM(triple, 2), out);
  }
  PyBuffer_Release(&view);
done:
  Py_DECREF(triple);
  return result;
}

int pair_flatten(const module_state *state, PyObject **a, PyObject **b, int a_column, int b_column,
                 int kind, PyObject **rebuild) {
  /* The format makes four arguments, the last a tuple of the two flags. */
  PyObject *triple = PyObject_CallFunction(state->pair, "OOi(NN)", *a, *b, kind,
                                           PyBool_FromLong(a_column), PyBool_FromLong(b_column));
  if (triple == NULL) return -1;
  if (!PyTuple_Check(triple) || PyTuple_GET_SIZE(triple) != 3) {
    Py_DECREF(triple);
    PyErr_SetString(PyExc_SystemError, "quilmark._shapes.pair gave no (a, b, rebuild)");
    return -1;
  }
  *a = Py_NewRef(PyTuple_GET_ITEM(triple, 0));
  *b = Py_NewRef(PyTuple_GET_ITEM(triple, 1));
  *rebuild = Py_NewRef(PyTuple_GET_ITEM(triple, 2));
  /* The three items have references of their own by now, which the caller must release; on failure
     *a and *b stay as they were. */
  Py_DECREF(triple);
  return 0;
}
