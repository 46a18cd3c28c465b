/*
 * Wraps a library table in an immutable Python object that also keeps the text the table was read
 * from. Both makers, one from a path and one from str or bytes, build the table first and then
 * hand it to wrap, which owns it from there on. The kept text serves repr, which shows its first
 * line, and pickling, which passes it back to from_text. Other C code borrows the table through
 * alphabet_table.
 */
#include "alphabet.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

/* The object owns both fields: the table is freed and the text's reference dropped in dealloc. */
typedef struct {
  PyObject_HEAD quilmark_alphabet *table;
  PyObject *text; /* the str or bytes it was read from: its three lines */
} alphabet_object;

/* The pointer is borrowed and lasts only as long as the object. The argument's type is not checked
   here, so the caller must have done so. */
const quilmark_alphabet *alphabet_table(PyObject *alphabet) {
  return ((alphabet_object *)alphabet)->table;
}

/* Takes over TABLE even on failure, when it frees it, so a caller must not free it afterwards.
   TEXT stays the caller's: the object takes a reference of its own. */
static PyObject *wrap(PyTypeObject *type, quilmark_alphabet *table, PyObject *text) {
  alphabet_object *self = (alphabet_object *)type->tp_alloc(type, 0);
  if (self == NULL) {
    quilmark_alphabet_free(table);
    return NULL;
  }
  self->table = table;
  self->text = Py_NewRef(text);
  return (PyObject *)self;
}

/* The first three lines of the file at PATH, as bytes: all the library reads of it. */
static PyObject *three_lines(const char *path) {
  /* The library reads no line past 1 MiB. */
  enum { MOST = 3 * (1 << 20) + 3 };
  FILE *file = fopen(path, "rb");
  char *bytes;
  size_t used = 0;
  int lines = 0, c;
  PyObject *text;
  if (file == NULL) return PyBytes_FromStringAndSize("", 0);
  bytes = PyMem_Malloc(MOST);
  if (bytes == NULL) {
    fclose(file);
    return PyErr_NoMemory();
  }
  /* The bound is tested before each read, so a byte is never stored past the buffer. It allows
     three lines of 1 MiB and their newlines, 3145731 bytes; a file with fewer lines ends at EOF. c
     is an int so that EOF differs from a byte 0xFF. */
  while (lines < 3 && used < MOST && (c = getc(file)) != EOF) {
    bytes[used++] = (char)c;
    lines += c == '\n';
  }
  fclose(file);
  text = PyBytes_FromStringAndSize(bytes, (Py_ssize_t)used);
  PyMem_Free(bytes);
  return text;
}

static PyObject *from_file(PyObject *type, PyObject *path) {
  PyObject *encoded = NULL, *text = NULL;
  quilmark_alphabet *table;
  struct stat status;
  int found;
  if (!PyUnicode_FSConverter(path, &encoded)) return NULL;
  /* The file work runs without the interpreter lock, so nothing in this stretch may touch Python's
     state; the path's bytes stay alive through the reference held in encoded. Keeping found apart
     from table lets a failed stat raise OSError and a refused table ValueError. */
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
  /* The load yields only the table, so the lines are read separately for the object's text. */
  text = three_lines(PyBytes_AS_STRING(encoded));
  Py_DECREF(encoded);
  if (text == NULL) {
    quilmark_alphabet_free(table);
    return NULL;
  }
  {
    /* The table now belongs to wrap whatever it returns; only this function's own reference to the
       text is left to drop. */
    PyObject *alphabet = wrap((PyTypeObject *)type, table, text);
    Py_DECREF(text);
    return alphabet;
  }
}

static PyObject *from_text(PyObject *type, PyObject *text) {
  const char *bytes;
  Py_ssize_t length;
  quilmark_alphabet *table;
  if (PyUnicode_Check(text)) {
    /* These bytes belong to the str and are not freed here. A str that UTF-8 cannot encode, such
       as one with a lone surrogate, leaves its exception set. */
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
  return wrap((PyTypeObject *)type, table, text);
}

/* An Alphabet is made again from its text, by from_text. */
static PyObject *reduce(PyObject *self, PyObject *unused) {
  PyObject *maker = PyObject_GetAttrString((PyObject *)Py_TYPE(self), "from_text"), *reduced;
  (void)unused;
  if (maker == NULL) return NULL;
  /* N hands over the reference to maker, so it is not released here; (O) makes the one-element
     argument tuple, giving (from_text, (text,)). */
  reduced = Py_BuildValue("(N(O))", maker, ((alphabet_object *)self)->text);
  return reduced;
}

/* The table's name, its first line: bytes read as the library reads them, UTF-8 or else
 * code page 437. */
static PyObject *table_name(PyObject *text) {
  PyObject *decoded, *name;
  Py_ssize_t end, length;
  if (PyBytes_Check(text)) {
    /* Strict decoding is what makes the fallback work: the bytes of "España" in code page 437 hold
       0xA4 for the ñ, which is not valid UTF-8 there, so the error is cleared and they are decoded
       again. */
    decoded = PyUnicode_DecodeUTF8(PyBytes_AS_STRING(text), PyBytes_GET_SIZE(text), "strict");
    if (decoded == NULL) {
      PyErr_Clear();
      decoded =
          PyUnicode_Decode(PyBytes_AS_STRING(text), PyBytes_GET_SIZE(text), "cp437", "replace");
    }
    if (decoded == NULL) return NULL;
  } else {
    decoded = Py_NewRef(text);
  }
  length = PyUnicode_GET_LENGTH(decoded);
  {
    /* A leading byte order mark is not part of the name, nor is the \r of a \r\n ending. For a
       mark followed by "Spanish\r\n", start is 1, the newline is at 9, end steps back to 8 and the
       name is characters 1 to 7. Text without a newline is all name, and end > start keeps an
       empty line from being looked into. */
    Py_ssize_t start = length > 0 && PyUnicode_READ_CHAR(decoded, 0) == 0xFEFF ? 1 : 0;
    end = PyUnicode_FindChar(decoded, '\n', start, length, 1);
    if (end < 0) end = length;
    if (end > start && PyUnicode_READ_CHAR(decoded, end - 1) == '\r') --end;
    name = PyUnicode_Substring(decoded, start, end);
  }
  Py_DECREF(decoded);
  return name;
}

static PyObject *repr(PyObject *self) {
  PyObject *name = table_name(((alphabet_object *)self)->text), *shown;
  if (name == NULL) return NULL;
  shown = PyUnicode_FromFormat("<quilmark.Alphabet %R>", name);
  Py_DECREF(name);
  return shown;
}

static int traverse(PyObject *self, visitproc visit, void *arg) {
  /* An instance of a heap type holds a reference to its type, which the collector has to be told
     of. */
  Py_VISIT(Py_TYPE(self));
  Py_VISIT(((alphabet_object *)self)->text);
  return 0;
}

static void dealloc(PyObject *self) {
  PyTypeObject *type = Py_TYPE(self);
  /* Untracked first, so that the collector cannot visit the object while its fields are being
     released. The type is released last, because tp_free is still read from it. */
  PyObject_GC_UnTrack(self);
  quilmark_alphabet_free(((alphabet_object *)self)->table);
  Py_XDECREF(((alphabet_object *)self)->text);
  type->tp_free(self);
  Py_DECREF(type);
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
     ">>> spanish\n"
     "<quilmark.Alphabet 'Spanish'>\n"
     ">>> quilmark.soundex('Muñoz', fold=False, alphabet=spanish)\n"
     "'M520'\n"},
    {"__reduce__", reduce, METH_NOARGS, NULL},
    {NULL, NULL, 0, NULL},
};

static PyType_Slot slots[] = {
    {Py_tp_dealloc, dealloc},
    {Py_tp_traverse, traverse},
    {Py_tp_repr, repr},
    {Py_tp_methods, methods},
    {Py_tp_doc,
     "A national table: which characters are upper-cased to which, before a name is\n"
     "coded. Made with Alphabet.from_file or Alphabet.from_text; immutable, usable\n"
     "from any thread, and pickled as its three lines."},
    {0, NULL},
};

/* With direct instantiation disallowed, objects come from the two makers, which call wrap only
   with a table that is not NULL. */
static PyType_Spec spec = {
    .name = "quilmark.Alphabet",
    .basicsize = sizeof(alphabet_object),
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION | Py_TPFLAGS_IMMUTABLETYPE |
             Py_TPFLAGS_HAVE_GC,
    .slots = slots,
};

/* Returns a new reference that the caller owns, or NULL with an exception set. */
PyTypeObject *alphabet_type_new(PyObject *module) {
  return (PyTypeObject *)PyType_FromModuleAndSpec(module, &spec, NULL);
}
