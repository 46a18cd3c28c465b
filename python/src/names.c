#include "names.h"

#include <math.h>
#include <string.h>

/* pandas.NA and pandas.NaT, known by their types' names and module so that pandas need
 * not be imported. */
static int is_pandas_missing(PyObject *item) {
  PyObject *module;
  int found = 0;
  const char *type = Py_TYPE(item)->tp_name;
  if (strcmp(type, "NAType") != 0 && strcmp(type, "NaTType") != 0) return 0;
  module = PyObject_GetAttrString((PyObject *)Py_TYPE(item), "__module__");
  if (module == NULL) {
    PyErr_Clear();
    return 0;
  }
  if (PyUnicode_Check(module)) {
    const char *name = PyUnicode_AsUTF8(module);
    found = name != NULL && strncmp(name, "pandas.", 7) == 0;
    if (name == NULL) PyErr_Clear();
  }
  Py_DECREF(module);
  return found;
}

/* A NaN that is not a float: a NumPy scalar (float32, datetime64('NaT') ...) unequal to
 * itself, or a Decimal NaN. Any other object is not asked, so that no code of its own runs. */
static int is_other_nan(PyObject *item) {
  const char *type = Py_TYPE(item)->tp_name;
  PyObject *answer;
  int nan;
  if (strncmp(type, "numpy.", 6) == 0) {
    answer = PyObject_RichCompare(item, item, Py_NE);
  } else if (strcmp(type, "decimal.Decimal") == 0) {
    answer = PyObject_CallMethod(item, "is_nan", NULL);
  } else {
    return 0;
  }
  if (answer == NULL) {
    PyErr_Clear();
    return 0;
  }
  nan = PyBool_Check(answer) ? answer == Py_True : 0;
  if (!PyBool_Check(answer) && strncmp(Py_TYPE(answer)->tp_name, "numpy.bool", 10) == 0) {
    nan = PyObject_IsTrue(answer) == 1;
    PyErr_Clear();
  }
  Py_DECREF(answer);
  return nan;
}

int is_missing(PyObject *item) {
  if (item == Py_None) return 1;
  if (PyFloat_Check(item)) return isnan(PyFloat_AS_DOUBLE(item));
  return is_pandas_missing(item) || is_other_nan(item);
}

/* "names[3]: " for a place in a column, "" for a single name. */
static PyObject *place_of(Py_ssize_t index) {
  return index < 0 ? PyUnicode_FromString("") : PyUnicode_FromFormat("names[%zd]: ", index);
}

/* Turns the pending UnicodeError of a codec into ValueError with the place. */
static void replace_codec_error(Py_ssize_t index, const char *what, int bytes) {
  PyObject *type, *value, *traceback;
  Py_ssize_t start = -1;
  PyObject *place;
  /* Fetching clears the error, so place_of can run without one pending, and makes this function
     owner of the three references. */
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  if (value != NULL && PyObject_TypeCheck(value, (PyTypeObject *)PyExc_UnicodeError)) {
    if (bytes ? PyUnicodeDecodeError_GetStart(value, &start) < 0
              : PyUnicodeEncodeError_GetStart(value, &start) < 0)
      PyErr_Clear();
  }
  place = place_of(index);
  if (place == NULL) {
    /* Memory ran out: that error stands. */
  } else if (start < 0) {
    PyErr_Format(PyExc_ValueError, "%U%s", place, what);
  } else if (bytes) {
    PyErr_Format(PyExc_ValueError, "%U%s: byte %zd is not UTF-8", place, what, start);
  } else {
    PyErr_Format(PyExc_ValueError, "%U%s: a lone surrogate at character %zd", place, what, start);
  }
  if (place != NULL) {
    /* The codec's error stays as the cause, for its details. */
    PyObject *t2, *v2, *tb2;
    PyErr_Fetch(&t2, &v2, &tb2);
    PyErr_NormalizeException(&t2, &v2, &tb2);
    /* PyException_SetCause steals a reference, and value is released again below, hence the new
       one. */
    if (v2 != NULL && value != NULL) PyException_SetCause(v2, Py_NewRef(value));
    PyErr_Restore(t2, v2, tb2);
  }
  Py_XDECREF(place);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
}

int read_name(PyObject *item, Py_ssize_t index, int errors_none, name_text *text) {
  /* Most names are ASCII, which is its own UTF-8. */
  if (PyUnicode_Check(item) && PyUnicode_IS_COMPACT_ASCII(item)) {
    text->utf8 = (const char *)PyUnicode_DATA(item);
    text->length = (size_t)PyUnicode_GET_LENGTH(item);
    return 0;
  }
  if (PyUnicode_Check(item)) {
    Py_ssize_t length;
    const char *utf8 = PyUnicode_AsUTF8AndSize(item, &length);
    if (utf8 == NULL) {
      /* Other failures, such as lack of memory, are passed on even with errors_none. */
      if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) return -1;
      if (errors_none) {
        PyErr_Clear();
        /* length stays unset here, so callers must test utf8 first. */
        text->utf8 = NULL;
        return 0;
      }
      replace_codec_error(index, "not valid text", 0);
      return -1;
    }
    text->utf8 = utf8;
    text->length = (size_t)length;
    return 0;
  }
  if (PyBytes_Check(item)) {
    /* An empty bytes object gives a non-NULL pointer with length 0: an empty name, not a missing
       one. */
    text->utf8 = PyBytes_AS_STRING(item);
    text->length = (size_t)PyBytes_GET_SIZE(item);
    return 0;
  }
  if (is_missing(item)) {
    text->utf8 = NULL;
    return 0;
  }
  if (index < 0)
    PyErr_Format(PyExc_TypeError, "a name is str, bytes or None, not %.100s",
                 Py_TYPE(item)->tp_name);
  else
    PyErr_Format(PyExc_TypeError, "names[%zd]: a name is str, bytes or None, not %.100s", index,
                 Py_TYPE(item)->tp_name);
  return -1;
}

PyObject *raise_invalid_utf8(PyObject *item, Py_ssize_t index) {
  if (PyBytes_Check(item)) {
    PyObject *decoded =
        PyUnicode_DecodeUTF8(PyBytes_AS_STRING(item), PyBytes_GET_SIZE(item), "strict");
    if (decoded == NULL) {
      replace_codec_error(index, "not valid UTF-8", 1);
      return NULL;
    }
    /* Python's decoder accepted the bytes, so there is no position to name and the plain message
       below is used. */
    Py_DECREF(decoded);
  }
  {
    PyObject *place = place_of(index);
    if (place == NULL) return NULL;
    PyErr_Format(PyExc_ValueError, "%Unot valid UTF-8", place);
    Py_DECREF(place);
  }
  return NULL;
}
