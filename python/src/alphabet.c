/*
 * Turns a parsed national table into a Python object that owns it. Both class methods get a table
 * from the library, raise an exception if it gives none, and hand the table to wrap, which either
 * puts it in a new object or frees it. The pointer is not replaced afterwards, and dealloc gives
 * the table back when the last reference goes.
 */
#include "alphabet.h"

#include <errno.h>
#include <sys/stat.h>

/* Takes over TABLE even when it fails, so the callers return its result as it is and have nothing
   to release. */
static PyObject *wrap(PyTypeObject *type, quilmark_alphabet *table) {
  alphabet_object *self = (alphabet_object *)type->tp_alloc(type, 0);
  if (self == NULL) {
    quilmark_alphabet_free(table);
    return NULL;
  }
  self->table = table;
  return (PyObject *)self;
}

static PyObject *from_file(PyObject *type, PyObject *path) {
  PyObject *encoded = NULL;
  quilmark_alphabet *table;
  struct stat status;
  int found;
  if (!PyUnicode_FSConverter(path, &encoded)) return NULL;
  /* The GIL is released for the file access, which touches only ENCODED's bytes, kept alive by the
     reference held here. The separate stat decides the exception: if it fails, nothing is loaded
     and errno makes an OSError; if it succeeds but no table comes back, it is a ValueError. */
  Py_BEGIN_ALLOW_THREADS found = stat(PyBytes_AS_STRING(encoded), &status) == 0;
  table = found ? quilmark_alphabet_load(PyBytes_AS_STRING(encoded)) : NULL;
  Py_END_ALLOW_THREADS if (table == NULL) {
    if (!found) {
      PyObject *name = PyOS_FSPath(path);
      PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, name);
      Py_XDECREF(name);
    } else {
      PyErr_Format(PyExc_ValueError,
                   "%R holds no alphabet table (three lines: a name, the characters to "
                   "replace, their replacements), or is not a regular file",
                   path);
    }
    Py_DECREF(encoded);
    return NULL;
  }
  Py_DECREF(encoded);
  return wrap((PyTypeObject *)type, table);
}

static PyObject *from_text(PyObject *type, PyObject *text) {
  const char *bytes;
  Py_ssize_t length;
  quilmark_alphabet *table;
  if (PyUnicode_Check(text)) {
    /* These bytes belong to TEXT, which caches them, so they are not freed here. A lone surrogate
       gives NULL with the exception already set. */
    bytes = PyUnicode_AsUTF8AndSize(text, &length);
    if (bytes == NULL) return NULL;
  } else if (PyBytes_Check(text)) {
    bytes = PyBytes_AS_STRING(text);
    length = PyBytes_GET_SIZE(text);
  } else {
    return PyErr_Format(PyExc_TypeError, "an alphabet table is str or bytes, not %.100s",
                        Py_TYPE(text)->tp_name);
  }
  table = quilmark_alphabet_from_text(bytes, (size_t)length);
  if (table == NULL)
    return PyErr_Format(PyExc_ValueError,
                        "no alphabet table in the text (three lines: a name, the characters "
                        "to replace, their replacements)");
  return wrap((PyTypeObject *)type, table);
}

static void dealloc(PyObject *self) {
  quilmark_alphabet_free(((alphabet_object *)self)->table);
  Py_TYPE(self)->tp_free(self);
}

static PyMethodDef methods[] = {
    {"from_file", from_file, METH_O | METH_CLASS,
     "from_file($type, path, /)\n--\n\n"
     "The table in the file at PATH (the ALPHABET.DAT format), read as UTF-8 or as code\n"
     "page 437 bytes. OSError when the file does not exist, ValueError when it holds no\n"
     "table.\n\n"
     ">>> german = quilmark.Alphabet.from_file('ALPHABET.DAT')  # doctest: +SKIP\n"},
    {"from_text", from_text, METH_O | METH_CLASS,
     "from_text($type, text, /)\n--\n\n"
     "The table in TEXT, three lines: the table's name, the characters to replace and\n"
     "their replacements at the same places. bytes are read as the file's bytes would be\n"
     "(code page 437 unless they are UTF-8). ValueError when it holds no table.\n\n"
     ">>> spanish = quilmark.Alphabet.from_text('Spanish\\nñ\\nN\\n')\n"
     ">>> quilmark.soundex('Muñoz', fold=False, alphabet=spanish)\n"
     "'M520'\n"},
    {NULL, NULL, 0, NULL},
};

/* There is no tp_new, and a static type directly under object does not inherit one, so calling
   Alphabet() raises TypeError and instances come from wrap with a table in them. */
PyTypeObject alphabet_type = {
    PyVarObject_HEAD_INIT(NULL, 0).tp_name = "quilmark.Alphabet",
    .tp_basicsize = sizeof(alphabet_object),
    .tp_dealloc = dealloc,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_doc =
        "A national table: which characters are upper-cased to which, before a name is\n"
        "coded. Made with Alphabet.from_file or Alphabet.from_text; immutable and usable\n"
        "from any thread.",
    .tp_methods = methods,
};
