/*
 * Compares names two by two, as the function of each row that has a comparison. pair_call reads
 * the options and sends two single names to pair_one; as soon as one side is a column, both become
 * sequences of one length for pair_columns. That reads all names with the interpreter lock held,
 * compares them without it and makes the Python values once it is back. On the way a result is a
 * plain int: 0 and up is a value, -1 a name that is not UTF-8, -2 a place with no name.
 */
#include "pairs.h"

#include "arguments.h"
#include "column.h"
#include "rows.h"
#include "shapes.h"

/* Whether the library reads TEXT as UTF-8, to tell which of two names is the invalid one. */
static int is_valid(const quilmark_code *row, const char *utf8, size_t length) {
  /* Codes into no buffer, for the return value alone: any result but the one for invalid UTF-8
     counts as valid. */
  return row->code(NULL, utf8, length, NULL, 0) != QUILMARK_INVALID_UTF8;
}

/* A value from 0 up as the comparison gives it: a count or a truth; -1 and below None. */
static PyObject *pair_value(const quilmark_code *row, int value) {
  /* A -1 gets here only with errors='none'; otherwise the callers have raised for it. */
  if (value < 0) Py_RETURN_NONE;
  return row->compare_kind == QUILMARK_COMPARES_TRUTH ? PyBool_FromLong(value)
                                                      : PyLong_FromLong(value);
}

static PyObject *pair_one(const row_object *r, PyObject *a, PyObject *b, const call_options *o) {
  name_text ta, tb;
  int value;
  /* The index -1 marks a single name, so that messages carry no "names[3]: ". */
  if (read_name(a, -1, o->errors_none, &ta) < 0 || read_name(b, -1, o->errors_none, &tb) < 0)
    return NULL;
  if (ta.utf8 == NULL || tb.utf8 == NULL) Py_RETURN_NONE;
  value = r->row->compare(&o->settings, ta.utf8, ta.length, tb.utf8, tb.length);
  /* One of the two is invalid: if A reads well it is B. If both are invalid, A is named. */
  if (value < 0 && !o->errors_none)
    return raise_invalid_utf8(is_valid(r->row, ta.utf8, ta.length) ? b : a, -1);
  return pair_value(r->row, value);
}

static int is_column(PyObject *names) {
  /* Whatever is no single name counts, even an int, which pair_call then hands to pair_flatten. */
  return !(PyUnicode_Check(names) || PyBytes_Check(names) || is_missing(names));
}

/* NAMES as a list or tuple of COUNT names (a single name repeated). */
static PyObject *broadcast(const char *function, PyObject *names, Py_ssize_t count) {
  PyObject *list;
  Py_ssize_t i;
  /* A sequence of the right length is used as it is, with a new reference. Three names against two
     fail with "(2 and 3)", the length of NAMES first. */
  if (PyList_Check(names) || PyTuple_Check(names)) {
    if (PySequence_Fast_GET_SIZE(names) != count)
      return PyErr_Format(PyExc_ValueError,
                          "%s(): the columns are of different lengths (%zd and %zd)", function,
                          PySequence_Fast_GET_SIZE(names), count);
    return Py_NewRef(names);
  }
  list = PyList_New(count);
  if (list == NULL) return NULL;
  /* PyList_SET_ITEM takes over a reference, so each place needs one of its own to the same object. */
  for (i = 0; i < count; ++i) PyList_SET_ITEM(list, i, Py_NewRef(names));
  return list;
}

static PyObject *pair_columns(PyObject *self, PyObject *a, PyObject *b, const call_options *o,
                              int as_tuple) {
  const row_object *r = (const row_object *)self;
  name_column ta, tb;
  int *values = NULL, status;
  PyObject *result = NULL;
  unlocked u;
  size_t i;
  scratch_pool *pool = &row_state(self)->scratch;
  if (names_read(a, o->errors_none, pool, &ta) < 0) return NULL;
  /* A failed read leaves its own column empty, so only the first is freed. */
  if (names_read(b, o->errors_none, pool, &tb) < 0) {
    names_free(&ta, pool);
    return NULL;
  }
  /* broadcast found the lengths equal, but a caller's list can change before it is read; the
     comparison goes by place and would pass the end of the shorter column. */
  if (ta.count != tb.count) {
    PyErr_SetString(PyExc_RuntimeError, "the list of names changed size while it was coded");
    goto done;
  }
  values = PyMem_Malloc((ta.count + 1) * sizeof *values);
  if (values == NULL) {
    PyErr_NoMemory();
    goto done;
  }
  unlocked_begin(&u, row_state(self)->signal_thread);
  status = column_compare(r->row, &o->settings, &ta, &tb, values, &u);
  /* Comes before the test of the status, so that the cleanup has the lock that names_free needs. */
  unlocked_end(&u);
  if (status < 0) goto done;
  result = as_tuple ? PyTuple_New((Py_ssize_t)ta.count) : PyList_New((Py_ssize_t)ta.count);
  if (result == NULL) goto done;
  for (i = 0; i < ta.count; ++i) {
    PyObject *value;
    if (values[i] == -1 && !o->errors_none) {
      const char *pointer;
      size_t length;
      int a_valid;
      names_block(&ta, i, 1, &pointer, &length);
      a_valid = is_valid(r->row, pointer, length);
      /* An invalid name is never plain ASCII, so it was held and not copied, and its object is
         there for the message. */
      raise_invalid_utf8(a_valid ? names_held(&tb, i) : names_held(&ta, i), (Py_ssize_t)i);
      Py_CLEAR(result);
      goto done;
    }
    value = pair_value(r->row, values[i]);
    if (value == NULL) {
      Py_CLEAR(result);
      goto done;
    }
    if (as_tuple) PyTuple_SET_ITEM(result, (Py_ssize_t)i, value);
    else PyList_SET_ITEM(result, (Py_ssize_t)i, value);
  }
done:
  PyMem_Free(values);
  names_free(&ta, pool);
  names_free(&tb, pool);
  return result;
}

PyObject *pair_call(PyObject *self, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  const row_object *r = (const row_object *)self;
  const char *function = r->row->compare_name;
  call_options o;
  PyObject *a, *b, *rebuild = NULL, *result = NULL, *ca = NULL, *cb = NULL;
  Py_ssize_t count;
  int as_tuple;
  if (nargs != 2)
    return PyErr_Format(PyExc_TypeError, "%s() takes two positional arguments (%zd given)",
                        function, nargs);
  /* In a fastcall the keywords' values follow the positional arguments, hence ARGS + NARGS. */
  if (parse_options(row_state(self), function, r->row, args + nargs, kwnames, &o) < 0) return NULL;
  a = args[0];
  b = args[1];
  if (!is_column(a) && !is_column(b)) return pair_one(r, a, b, &o);
  /* A NumPy array, Series or Index gives the result its shape; lists and tuples are used
   * as they are. */
  if ((is_column(a) && !PyList_Check(a) && !PyTuple_Check(a)) ||
      (is_column(b) && !PyList_Check(b) && !PyTuple_Check(b))) {
    /* A and B are borrowed until here; either branch leaves them as references of our own, dropped
       at the end. */
    if (pair_flatten(row_state(self), &a, &b, is_column(a), is_column(b), r->row->compare_kind,
                     &rebuild) < 0)
      return NULL;
  } else {
    Py_INCREF(a);
    Py_INCREF(b);
  }
  /* With two columns the first decides: a tuple and a list give a tuple, a list and a tuple a
     list. With REBUILD a list is made for it to shape. */
  as_tuple = PyTuple_Check(is_column(a) ? a : b) && rebuild == NULL;
  count = PySequence_Fast_GET_SIZE(is_column(a) ? a : b);
  ca = broadcast(function, a, count);
  cb = ca == NULL ? NULL : broadcast(function, b, count);
  if (cb != NULL) result = pair_columns(self, ca, cb, &o, as_tuple);
  /* The plain list is dropped even when REBUILD fails; the result is then NULL with its exception
     set. */
  if (rebuild != NULL && result != NULL) Py_SETREF(result, PyObject_CallOneArg(rebuild, result));
  Py_XDECREF(ca);
  Py_XDECREF(cb);
  Py_XDECREF(rebuild);
  Py_DECREF(a);
  Py_DECREF(b);
  return result;
}
