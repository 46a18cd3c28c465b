/* The quilmark module: for each row of the library's table of codes a function that codes
 * names (coding.c) and, for a code with a comparison of its own, one that compares two
 * (pairs.c); the row is each function's self. The Alphabet type, and the module's state
 * for each interpreter that imports it. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <quilmark/codes.h>
#include <quilmark/soundex.h>

#include "alphabet.h"
#include "arguments.h"
#include "coding.h"
#include "pairs.h"
#include "rows.h"
#include "state.h"

/* The definitions of the functions: made once from the table, which never changes, and
 * kept as long as the process, as functions' definitions must be. Made with the
 * interpreter lock held. */
typedef struct {
  /* For a row without compare_name, compare keeps the zeros calloc gave it; add_codes tests the
     same field before it uses the definition. */
  PyMethodDef code, compare;
} row_definitions;
/* Indexed like the rows of quilmark_codes(). Set only when every row is filled, so that a pointer
   other than NULL means a complete table. */
static row_definitions *definitions;

/* code_doc puts this in with a %s, so a percent sign in it would be plain text and not a format. */
static const char common_doc[] =
    "NAMES is a str (or UTF-8 bytes), or a list, tuple, NumPy array, pandas Series or\n"
    "Index of them, coded in one call; the result has the same shape (a Series keeps its\n"
    "index and name). None, NaN, NaT and pandas.NA give None. fold=False codes accented\n"
    "letters as they are instead of as their base letters; alphabet is an Alphabet (a\n"
    "national table) that upper-cases the names first. A name with a lone surrogate, or\n"
    "bytes that are not UTF-8, raises ValueError naming its place; with errors='none' it\n"
    "gives None.\n";

/* "russell=False, fold=True, alphabet=None, errors='strict'" */
static PyObject *signature_keywords(const quilmark_code *row) {
  /* Each keyword's entry starts with two strs, its name and its default already written out:
     ("fold", "True") becomes "fold=True". Gives a new reference, or NULL with the exception set. */
  PyObject *keywords = row_keywords(row), *parts, *joined, *comma;
  Py_ssize_t i;
  if (keywords == NULL) return NULL;
  parts = PyList_New(0);
  /* PARTS is also the mark of failure: Py_CLEAR makes it NULL, which ends the loop. */
  for (i = 0; parts != NULL && i < PyTuple_GET_SIZE(keywords); ++i) {
    PyObject *k = PyTuple_GET_ITEM(keywords, i),
             *part = PyUnicode_FromFormat("%U=%U", PyTuple_GET_ITEM(k, 0), PyTuple_GET_ITEM(k, 1));
    /* The list takes a reference of its own, so this one is dropped whether or not the append
       worked. */
    if (part == NULL || PyList_Append(parts, part) < 0) Py_CLEAR(parts);
    Py_XDECREF(part);
  }
  Py_DECREF(keywords);
  if (parts == NULL) return NULL;
  comma = PyUnicode_FromString(", ");
  joined = comma == NULL ? NULL : PyUnicode_Join(comma, parts);
  Py_XDECREF(comma);
  Py_DECREF(parts);
  return joined;
}

/* A code as the function gives it, written as Python writes it: 'A226', ['164600', ...]. */
static PyObject *shown_code(const quilmark_code *row, const char *code) {
  PyObject *value, *shown;
  /* The separator is a single char, 0 for a code that gives one str. With ',' as separator "A,B"
     would be shown as ['A', 'B'], and a code without a comma as a list of one. The char is decoded
     as UTF-8 by itself, so it must be ASCII. */
  if (row->separator) {
    PyObject *text = PyUnicode_FromString(code), *separator;
    if (text == NULL) return NULL;
    separator = PyUnicode_FromStringAndSize(&row->separator, 1);
    value = separator == NULL ? NULL : PyUnicode_Split(text, separator, -1);
    Py_XDECREF(separator);
    Py_DECREF(text);
  } else {
    value = PyUnicode_FromString(code);
  }
  if (value == NULL) return NULL;
  shown = PyObject_Repr(value);
  Py_DECREF(value);
  return shown;
}

/* Takes over the reference to DOC, which may be NULL with an exception pending. The UTF-8 lies
   inside the str and goes with it, so it is copied to the C heap first, where it outlives the
   interpreter that made it. */
static const char *kept(PyObject *doc) {
  const char *text = doc == NULL ? NULL : PyUnicode_AsUTF8(doc);
  char *copy = text == NULL ? NULL : strdup(text);
  Py_XDECREF(doc);
  /* A NULL text already has its exception; only a failed strdup needs one set here. */
  if (text != NULL && copy == NULL) PyErr_NoMemory();
  return copy;
}

static const char *code_doc(const quilmark_code *row) {
  /* All start as NULL, so that the one cleanup at the end serves however many were made. */
  PyObject *keywords = signature_keywords(row), *example = NULL, *code = NULL, *more = NULL,
           *variant = NULL, *variant_example = NULL, *doc = NULL;
  if (keywords == NULL) return NULL;
  example = PyUnicode_FromString(row->example);
  code = shown_code(row, row->example_code);
  more = row_keyword_doc(row);
  /* A variant is described only when it has an example code too. Otherwise both texts are empty
     strs and not NULL, since %U needs an object and NULL means failure below. */
  if (row->variant != NULL && row->variant_example_code != NULL) {
    PyObject *variant_code = shown_code(row, row->variant_example_code);
    variant = PyUnicode_FromFormat("%s=True gives %s.\n", row->variant, row->variant_title);
    if (variant_code != NULL && example != NULL)
      variant_example = PyUnicode_FromFormat(">>> quilmark.%s(%R, %s=True)\n%U\n", row->name,
                                             example, row->variant, variant_code);
    Py_XDECREF(variant_code);
  } else {
    variant = PyUnicode_FromString("");
    variant_example = PyUnicode_FromString("");
  }
  /* The start, "name(...)", a line of "--" and an empty line, is the form from which CPython takes
     __text_signature__; $module marks the bound self, which is not shown to callers. The name must
     be the ml_name, or the signature is left in the text as it stands. */
  if (example != NULL && code != NULL && more != NULL && variant != NULL && variant_example != NULL)
    doc = PyUnicode_FromFormat(
        "%s($module, names, /, *, %U)\n--\n\n%s: %s;\n%s for a name without a letter.%s\n%U%U\n"
        "%s\n>>> quilmark.%s(%R)\n%U\n%U",
        row->name, keywords, row->title, row->description, row->separator ? "[]" : "''",
        row->separator ? " A name's codes come as a list." : "", variant, more, common_doc,
        row->name, example, code, variant_example);
  Py_DECREF(keywords);
  Py_XDECREF(example);
  Py_XDECREF(code);
  Py_XDECREF(more);
  Py_XDECREF(variant);
  Py_XDECREF(variant_example);
  return kept(doc);
}

static const char *compare_doc(const quilmark_code *row) {
  PyObject *keywords = signature_keywords(row), *example, *doc = NULL;
  /* The example is compared with itself, with NULL for the settings, so the result in the
     docstring is what the library gives, worked out when the definitions are made. */
  const int same =
      row->compare(NULL, row->example, strlen(row->example), row->example, strlen(row->example));
  /* Enough for any 32-bit int: at most 11 characters and the terminating zero. */
  char shown[16];
  if (keywords == NULL) return NULL;
  if (row->compare_kind == QUILMARK_COMPARES_TRUTH)
    snprintf(shown, sizeof shown, "%s", same ? "True" : "False");
  else snprintf(shown, sizeof shown, "%d", same);
  example = PyUnicode_FromString(row->example);
  /* The title's first letter goes in by itself, upper-cased, and the rest from its second byte, so
     the title must not be empty. The cast is there because toupper takes no negative char. */
  if (example != NULL)
    doc = PyUnicode_FromFormat(
        "%s($module, a, b, /, *, %U)\n--\n\n%c%s\n(%s). Either may be a column (list, tuple,\n"
        "NumPy array, pandas Series or Index) and the other a single name, or both columns\n"
        "of one length; two Series must have the same labels. None, NaN, NaT and pandas.NA\n"
        "give None. The options are %s()'s.\n\n>>> quilmark.%s(%R, %R)\n%s\n",
        row->compare_name, keywords, toupper((unsigned char)row->compare_title[0]),
        row->compare_title + 1, row->title, row->name, row->compare_name, example, example, shown);
  Py_DECREF(keywords);
  Py_XDECREF(example);
  return kept(doc);
}

static int make_definitions(void) {
  size_t count, i;
  const quilmark_code *rows = quilmark_codes(&count);
  row_definitions *made;
  /* A later import, by this interpreter or another, finds the table made and shares it. */
  if (definitions != NULL) return 0;
  made = calloc(count, sizeof *made);
  if (made == NULL) {
    PyErr_NoMemory();
    return -1;
  }
  for (i = 0; i < count; ++i) {
    made[i].code.ml_name = rows[i].name;
    /* code_call has the four parameters of a METH_FASTCALL | METH_KEYWORDS function, not the two
       of a PyCFunction. Python goes by the flags and casts it back before the call, so flags and
       function must change together. The step through void (*)(void) keeps compilers from warning
       about the cast. */
    made[i].code.ml_meth = (PyCFunction)(void (*)(void))code_call;
    made[i].code.ml_flags = METH_FASTCALL | METH_KEYWORDS;
    if ((made[i].code.ml_doc = code_doc(&rows[i])) == NULL) return -1;
    if (rows[i].compare_name == NULL) continue;
    made[i].compare.ml_name = rows[i].compare_name;
    made[i].compare.ml_meth = (PyCFunction)(void (*)(void))pair_call;
    made[i].compare.ml_flags = METH_FASTCALL | METH_KEYWORDS;
    if ((made[i].compare.ml_doc = compare_doc(&rows[i])) == NULL) return -1;
  }
  /* Comes last: after a failure above the pointer is still NULL, and the next import builds the
     table anew instead of using half of one. */
  definitions = made;
  return 0;
}

/* The block of m_size bytes that Python gives each module object, zeroed before exec_module runs. */
static module_state *state_of(PyObject *module) { return PyModule_GetState(module); }

/* A function of DEFINITION with SELF, added to the module and to NAMES (its __all__). */
static int add_function(PyObject *module, PyMethodDef *definition, PyObject *self,
                        PyObject *names) {
  /* The name becomes the function's __module__, which pickle and help() use. */
  PyObject *module_name = PyModule_GetNameObject(module), *function, *name;
  int failed;
  if (module_name == NULL) return -1;
  /* The function keeps a reference to SELF, so its row lives as long as the function does. */
  function = PyCFunction_NewEx(definition, self, module_name);
  Py_DECREF(module_name);
  if (function == NULL) return -1;
  name = PyUnicode_FromString(definition->ml_name);
  /* The module and the list each take their own references; those held here are dropped on success
     and failure alike. */
  failed = name == NULL || PyModule_AddObjectRef(module, definition->ml_name, function) < 0 ||
           PyList_Append(names, name) < 0;
  Py_XDECREF(name);
  Py_DECREF(function);
  return failed ? -1 : 0;
}

static int add_codes(PyObject *module) {
  module_state *state = state_of(module);
  size_t count, i;
  const quilmark_code *rows = quilmark_codes(&count);
  PyObject *codes = PyTuple_New((Py_ssize_t)count), *names = PyList_New(0);
  /* The definitions must exist before the loop points functions at them. A tuple with places still
     NULL can be freed, so a failure at any row needs no special cleanup. */
  int failed = codes == NULL || names == NULL || make_definitions() < 0;
  for (i = 0; i < count && !failed; ++i) {
    PyObject *row = row_new(state->code_type, module, &rows[i]);
    if (row == NULL) {
      failed = 1;
      break;
    }
    /* The tuple takes over the reference to ROW; the calls below borrow it while the tuple keeps
       it alive. */
    PyTuple_SET_ITEM(codes, (Py_ssize_t)i, row);
    failed = add_function(module, &definitions[i].code, row, names) < 0 ||
             (rows[i].compare_name != NULL &&
              add_function(module, &definitions[i].compare, row, names) < 0);
  }
  if (!failed) {
    /* These two are no functions of a row, so add_function has not listed them. Both strs are made
       before the loop, which therefore runs to its end even after a failure, to drop them both. */
    PyObject *more[] = {PyUnicode_FromString("Alphabet"), PyUnicode_FromString("library_version")};
    for (i = 0; i < 2; ++i) {
      failed = failed || more[i] == NULL || PyList_Append(names, more[i]) < 0;
      Py_XDECREF(more[i]);
    }
  }
  failed = failed || PyList_Sort(names) < 0 || PyModule_AddObjectRef(module, "codes", codes) < 0 ||
           PyModule_AddObjectRef(module, "__all__", names) < 0;
  Py_XDECREF(codes);
  Py_XDECREF(names);
  return failed ? -1 : 0;
}

/* The thread that runs this interpreter's signal handlers: the main thread of the main
 * interpreter, none in another. */
static int find_signal_thread(module_state *state) {
  PyObject *threading, *main_thread, *ident;
  state->signal_thread = 0;
  /* Python runs signal handlers only in the main thread of the main interpreter; elsewhere the 0
     set above stands for no such thread. */
  if (PyInterpreterState_Get() != PyInterpreterState_Main()) return 0;
  threading = PyImport_ImportModule("threading");
  if (threading == NULL) return -1;
  /* The main thread is asked for by name, since the thread that does the import may be another. */
  main_thread = PyObject_CallMethod(threading, "main_thread", NULL);
  Py_DECREF(threading);
  if (main_thread == NULL) return -1;
  ident = PyObject_GetAttrString(main_thread, "ident");
  Py_DECREF(main_thread);
  if (ident == NULL) return -1;
  state->signal_thread = PyLong_AsUnsignedLong(ident);
  Py_DECREF(ident);
  /* The conversion gives the largest unsigned long on failure, which could also be a number, so
     only the pending exception tells the two apart. */
  return PyErr_Occurred() ? -1 : 0;
}

static int exec_module(PyObject *module) {
  module_state *state = state_of(module);
  PyObject *shapes;
  /* A failure here or below just returns: what the state holds by then is released by free_module
     when Python drops the module. */
  if (texts_init(&state->texts) < 0 || arguments_init(state) < 0 || find_signal_thread(state) < 0)
    return -1;
  /* Both types come before add_codes, which makes its rows of code_type. */
  state->alphabet_type = alphabet_type_new(module);
  state->code_type = row_type_new(module);
  if (state->alphabet_type == NULL || state->code_type == NULL) return -1;
  shapes = PyImport_ImportModule("quilmark._shapes");
  if (shapes == NULL) return -1;
  state->flatten = PyObject_GetAttrString(shapes, "flatten");
  state->into = PyObject_GetAttrString(shapes, "into");
  state->pair = PyObject_GetAttrString(shapes, "pair");
  Py_DECREF(shapes);
  if (state->flatten == NULL || state->into == NULL || state->pair == NULL) return -1;
  /* The state keeps its own reference to the Alphabet type beside the module's. library_version is
     asked of the library linked at run time, header_version is fixed when this is compiled, so the
     two can differ. */
  if (add_codes(module) < 0 ||
      PyModule_AddObjectRef(module, "Alphabet", (PyObject *)state->alphabet_type) < 0 ||
      PyModule_AddStringConstant(module, "library_version", quilmark_version()) < 0 ||
      PyModule_AddStringConstant(module, "header_version", QUILMARK_VERSION_STRING) < 0)
    return -1;
  return 0;
}

/* Shows the collector the objects exec_module stored, skipping those still NULL. The list must
   match the one in clear: an object visited but not cleared could keep a cycle alive. */
static int traverse(PyObject *module, visitproc visit, void *arg) {
  module_state *state = state_of(module);
  Py_VISIT(state->alphabet_type);
  Py_VISIT(state->code_type);
  Py_VISIT(state->flatten);
  Py_VISIT(state->into);
  Py_VISIT(state->pair);
  return 0;
}

/* Py_CLEAR sets each field to NULL before it drops the reference, so this can run twice: for the
   collector, then from free_module. */
static int clear(PyObject *module) {
  module_state *state = state_of(module);
  Py_CLEAR(state->alphabet_type);
  Py_CLEAR(state->code_type);
  Py_CLEAR(state->flatten);
  Py_CLEAR(state->into);
  Py_CLEAR(state->pair);
  return 0;
}

/* Runs after a failed exec_module too, so each call here must accept a state that is partly or
   wholly zero. */
static void free_module(void *module) {
  module_state *state = state_of(module);
  clear(module);
  arguments_free(state);
  texts_free(&state->texts);
  scratch_free(&state->scratch);
}

static PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, exec_module},
    {0, NULL},
};

/* The positive m_size gives each interpreter's module a state of its own. */
static PyModuleDef module_definition = {
    PyModuleDef_HEAD_INIT,
    .m_name = "quilmark._quilmark",
    .m_doc = "The quilmark coders: phonetic codes of names and their likeness.",
    .m_size = sizeof(module_state),
    .m_slots = module_slots,
    .m_traverse = traverse,
    .m_clear = clear,
    .m_free = free_module,
};

/* Gives Python only the definition; Python then makes the module and runs exec_module on it, once
   for each module object. */
PyMODINIT_FUNC PyInit__quilmark(void) { return PyModuleDef_Init(&module_definition); }
