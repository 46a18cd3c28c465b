/*
 * Wraps a row of the library's table of codes in a Python object that can be collected, read and
 * pickled. row_type_new builds the type for a module from the slots below; row_new fills an object
 * of it, making the Python values once, so that reading an attribute only hands one out. The
 * object owns those values and a reference to the module, but borrows the C row and the module's
 * state. The collector tracks it because module and row can refer to each other.
 */
#include "rows.h"

#include <stddef.h>
#include <string.h>

#include <structmember.h>

#include <quilmark/soundex.h>

#include "arguments.h"

/* The codes the library codes many names of at once. */
static const struct {
  const char *name;
  batch_coder batch;
} batches[] = {{"soundex", quilmark_soundex_many_with}};

/* Looks the row up by name: "soundex" gives quilmark_soundex_many_with, a name not in the table
   gives NULL. */
static batch_coder batch_of(const quilmark_code *row) {
  size_t i;
  for (i = 0; i < sizeof batches / sizeof batches[0]; ++i)
    if (strcmp(row->name, batches[i].name) == 0) return batches[i].batch;
  return NULL;
}

/* A missing text gives None, so NULL from here means only that making the str failed; row_new's
   check relies on that. */
static PyObject *text_or_none(const char *text) {
  return text != NULL ? PyUnicode_FromString(text) : Py_NewRef(Py_None);
}

PyObject *row_new(PyTypeObject *type, PyObject *module, const quilmark_code *row) {
  /* The fields come unset, not zeroed: one added to row_object must be given a value below before
     the object can be tracked or released. */
  row_object *self = PyObject_GC_New(row_object, type);
  if (self == NULL) return NULL;
  /* Kept as a pointer, not copied, so the table's row must outlive this object. */
  self->row = row;
  self->batch = batch_of(row);
  self->module = Py_NewRef(module);
  self->state = PyModule_GetState(module);
  self->name = PyUnicode_FromString(row->name);
  self->aliases = PyUnicode_FromString(row->aliases);
  self->title = PyUnicode_FromString(row->title);
  self->description = PyUnicode_FromString(row->description);
  self->example = PyUnicode_FromString(row->example);
  self->example_code = PyUnicode_FromString(row->example_code);
  self->keywords = row_keywords(row);
  self->compare_name = text_or_none(row->compare_name);
  self->compare_kind = text_or_none(row->compare_kind == QUILMARK_COMPARES_COUNT   ? "count"
                                    : row->compare_kind == QUILMARK_COMPARES_TRUTH ? "truth"
                                                                                   : NULL);
  self->several = PyBool_FromLong(row->separator != 0);
  Py_INCREF(type);
  PyObject_GC_Track(self);
  /* One check serves all the fields, as dealloc accepts a half-filled row and skips the NULLs. The
     field several is left out because PyBool_FromLong cannot fail. */
  if (!self->name || !self->aliases || !self->title || !self->description || !self->example ||
      !self->example_code || !self->keywords || !self->compare_name || !self->compare_kind) {
    Py_DECREF(self);
    return NULL;
  }
  return (PyObject *)self;
}

static int traverse(PyObject *self, visitproc visit, void *arg) {
  Py_VISIT(Py_TYPE(self));
  Py_VISIT(((row_object *)self)->module);
  return 0;
}

static int clear(PyObject *self) {
  Py_CLEAR(((row_object *)self)->module);
  return 0;
}

static void dealloc(PyObject *self) {
  row_object *r = (row_object *)self;
  PyTypeObject *type = Py_TYPE(self);
  /* Untracked before any field goes, so that a collection cannot traverse a row half torn down. */
  PyObject_GC_UnTrack(self);
  clear(self);
  Py_XDECREF(r->name);
  Py_XDECREF(r->aliases);
  Py_XDECREF(r->title);
  Py_XDECREF(r->description);
  Py_XDECREF(r->example);
  Py_XDECREF(r->example_code);
  Py_XDECREF(r->keywords);
  Py_XDECREF(r->compare_name);
  Py_XDECREF(r->compare_kind);
  Py_XDECREF(r->several);
  PyObject_GC_Del(self);
  Py_DECREF(type);
}

/* A row pickles as its module, so that a function of it (getattr(row, 'soundex'), as
 * pickle reduces a function of an object) is found again by name in a worker. */
static PyObject *reduce(PyObject *self, PyObject *unused) {
  PyObject *importlib = PyImport_ImportModule("importlib"), *name, *reduced;
  (void)unused;
  if (importlib == NULL) return NULL;
  name = PyModule_GetNameObject(((row_object *)self)->module);
  /* Gives (import_module, (name,)). "N" hands both references over to the tuples, so neither is
     released here, and a failed attribute look-up makes the whole NULL. */
  reduced = name == NULL
                ? NULL
                : Py_BuildValue("(N(N))", PyObject_GetAttrString(importlib, "import_module"), name);
  Py_DECREF(importlib);
  return reduced;
}

static PyObject *repr(PyObject *self) {
  return PyUnicode_FromFormat("<quilmark code %U>", ((row_object *)self)->name);
}

/* T_OBJECT reads the pointer at the field's offset and gives Python a new reference to it; the
   field's name is also the attribute's. */
#define MEMBER(field, doc) \
  { #field, T_OBJECT, offsetof(row_object, field), READONLY, doc }
static PyMemberDef members[] = {
    MEMBER(name, "the function's name"),
    MEMBER(aliases, "other names of the code, separated by blanks"),
    MEMBER(title, "the code's title"),
    MEMBER(description, "what a code is, in one line"),
    MEMBER(example, "a name"),
    MEMBER(example_code, "its code, several joined by the separator"),
    MEMBER(keywords, "(keyword, default, type) of each keyword argument"),
    MEMBER(compare_name, "the name of the code's comparison of two names, or None"),
    MEMBER(compare_kind, "what the comparison gives: 'count', 'truth', or None"),
    MEMBER(several, "whether a name's code is a list of codes"),
    {NULL, 0, 0, 0, NULL},
};

static PyMethodDef methods[] = {
    {"__reduce__", reduce, METH_NOARGS, NULL},
    {NULL, NULL, 0, NULL},
};

static PyType_Slot slots[] = {
    {Py_tp_dealloc, dealloc},
    {Py_tp_traverse, traverse},
    {Py_tp_clear, clear},
    {Py_tp_members, members},
    {Py_tp_methods, methods},
    {Py_tp_repr, repr},
    {Py_tp_doc, "A code of the library's table, as its functions know it."},
    {0, NULL},
};

static PyType_Spec spec = {
    .name = "quilmark._quilmark.Code",
    .basicsize = sizeof(row_object),
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION | Py_TPFLAGS_IMMUTABLETYPE |
             Py_TPFLAGS_HAVE_GC,
    .slots = slots,
};

PyTypeObject *row_type_new(PyObject *module) {
  return (PyTypeObject *)PyType_FromModuleAndSpec(module, &spec, NULL);
}
