#include "coding.h"

#include "column.h"
#include "shapes.h"

PyObject *coding_error(const char *function, size_t length, PyObject *item, Py_ssize_t index,
                       const call_options *o) {
  if (length == QUILMARK_INVALID_UTF8) {
    if (o->errors_none) Py_RETURN_NONE;
    return raise_invalid_utf8(item, index);
  }
  if (length == QUILMARK_BAD_SETTING)
    return PyErr_Format(PyExc_ValueError, "%s(): the settings given are not ones it can take",
                        function);
  return PyErr_NoMemory();
}

static PyObject *code_one(PyObject *self, PyObject *name, const call_options *o) {
  const row_object *r = (const row_object *)self;
  char room[256];
  char *out = room;
  size_t length;
  name_text text;
  PyObject *result;
  if (read_name(name, -1, o->errors_none, &text) < 0) return NULL;
  if (text.utf8 == NULL) Py_RETURN_NONE;
  length = r->row->code(&o->settings, text.utf8, text.length, room, sizeof room);
  if (length >= QUILMARK_BAD_SETTING) return coding_error(r->row->name, length, name, -1, o);
  if (length >= sizeof room) {
    out = PyMem_Malloc(length + 1);
    if (out == NULL) return PyErr_NoMemory();
    length = r->row->code(&o->settings, text.utf8, text.length, out, length + 1);
  }
  result = code_object(&row_state(self)->texts, r->row->separator, out, length);
  if (out != room) PyMem_Free(out);
  return result;
}

/* The strs of a coder of many's codes, found inline by their place in the table of every
 * Soundex code: this loop is most of a column's cost beside the coder's own. */
static int batch_objects(PyObject *self, const name_column *names, const coded_column *coded,
                         const call_options *o, PyObject **out) {
  const row_object *r = (const row_object *)self;
  code_texts *texts = &row_state(self)->texts;
  size_t i;
  for (i = 0; i < names->count; ++i) {
    const char *code = coded->bytes + 5 * i;
    unsigned at = soundex_place(code);
    PyObject *text, *held;
    if (at < SOUNDEX_CODES) {
      text = soundex_text_at(texts, at, code);
    } else if (code[0] != '\0') {
      text = code_text(texts, code, 4);
    } else if (names_missing(names, i)) {
      text = Py_NewRef(Py_None);
    } else if (coded->invalid > 0 && (held = names_held(names, i)) != NULL) {
      /* An empty code: no letter, or not UTF-8, which only the names read where they lie
       * can be. */
      const char *pointer;
      size_t length;
      names_block(names, i, 1, &pointer, &length);
      text = r->row->code(&o->settings, pointer, length, NULL, 0) == QUILMARK_INVALID_UTF8
                 ? coding_error(r->row->name, QUILMARK_INVALID_UTF8, held, (Py_ssize_t)i, o)
                 : code_text(texts, "", 0);
    } else {
      text = code_text(texts, "", 0);
    }
    if (text == NULL) return -1;
    out[i] = text;
  }
  return 0;
}

/* The length a coder returned for a code it could not make. */
static size_t coder_status(uint32_t coded) {
  if (coded == CODED_INVALID) return QUILMARK_INVALID_UTF8;
  if (coded == CODED_BAD_SETTING) return QUILMARK_BAD_SETTING;
  return QUILMARK_NO_MEMORY;
}

/* The objects of a column's codes, TEXTS_MANY_MOST places at a time: the strs of a code
 * that gives one, the lists of one that gives several. */
static int place_objects(PyObject *self, const name_column *names, const coded_column *coded,
                         const call_options *o, PyObject **out) {
  const row_object *r = (const row_object *)self;
  code_texts *texts = &row_state(self)->texts;
  const char separator = r->row->separator;
  const char *bytes[TEXTS_MANY_MOST];
  uint32_t lengths[TEXTS_MANY_MOST];
  PyObject *made[TEXTS_MANY_MOST];
  size_t i, at = 0;
  for (i = 0; i < names->count; i += TEXTS_MANY_MOST) {
    const size_t n = names->count - i < TEXTS_MANY_MOST ? names->count - i : TEXTS_MANY_MOST;
    const uint32_t *length = coded->lengths + i;
    size_t k, codes = 0, used = 0;
    for (k = 0; k < n; ++k) {
      if (length[k] >= CODED_LONGEST) continue;
      bytes[codes] = coded->bytes + at;
      lengths[codes++] = length[k];
      at += length[k];
    }
    if ((separator ? code_lists_many(texts, separator, bytes, lengths, codes, made)
                   : code_texts_many(texts, bytes, lengths, codes, made)) < 0)
      return -1;
    for (k = 0; k < n; ++k) {
      PyObject *code;
      if (length[k] < CODED_LONGEST) {
        code = made[used++];
      } else if (length[k] == CODED_NO_NAME) {
        code = Py_NewRef(Py_None);
      } else if ((code = coding_error(r->row->name, coder_status(length[k]),
                                      names_held(names, i + k), (Py_ssize_t)(i + k), o)) == NULL) {
        while (used < codes) Py_DECREF(made[used++]);
        return -1;
      }
      out[i + k] = code;
    }
  }
  return 0;
}

int code_column_into(PyObject *self, PyObject *names, const call_options *o, PyObject **out) {
  const row_object *r = (const row_object *)self;
  name_column read;
  coded_column coded;
  unlocked u;
  int status;
  module_state *state = row_state(self);
  if (names_read(names, o->errors_none, &state->scratch, &read) < 0) return -1;
  if (coded_init(&coded, r->batch, &read, &state->scratch) < 0) {
    names_free(&read, &state->scratch);
    return -1;
  }
  unlocked_begin(&u, state->signal_thread);
  status = column_code(r->row, r->batch, &o->settings, &read, &coded, &u);
  unlocked_end(&u);
  if (status == -1) PyErr_NoMemory();
  if (status == 0) {
    if (r->batch != NULL) {
      status = batch_objects(self, &read, &coded, o, out);
    } else if (r->row->separator) {
      /* A list a name, tracked by the collector: made with the collector paused, so that it
       * does not run over the column's lists again and again as they are made. */
      int collecting = PyGC_Disable();
      status = place_objects(self, &read, &coded, o, out);
      if (collecting) PyGC_Enable();
    } else {
      status = place_objects(self, &read, &coded, o, out);
    }
  }
  coded_free(&coded, &state->scratch);
  names_free(&read, &state->scratch);
  return status == 0 ? 0 : -1;
}

/* A list or tuple coded into one of the same type. */
static PyObject *code_column(PyObject *self, PyObject *names, const call_options *o) {
  Py_ssize_t count = PySequence_Fast_GET_SIZE(names);
  PyObject *result = PyList_Check(names) ? PyList_New(count) : PyTuple_New(count);
  if (result == NULL) return NULL;
  /* The places not yet set on an error are NULL, which the list or tuple leaves alone. */
  if (code_column_into(self, names, o,
                       PyList_Check(result) ? ((PyListObject *)result)->ob_item
                                            : ((PyTupleObject *)result)->ob_item) < 0)
    Py_CLEAR(result);
  return result;
}

PyObject *code_call(PyObject *self, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
  const row_object *r = (const row_object *)self;
  call_options o;
  PyObject *names;
  if (nargs != 1)
    return PyErr_Format(PyExc_TypeError,
                        "%s() takes one positional argument, the names (%zd given)", r->row->name,
                        nargs);
  if (parse_options(row_state(self), r->row->name, r->row, args + nargs, kwnames, &o) < 0)
    return NULL;
  names = args[0];
  if (PyUnicode_Check(names) || PyBytes_Check(names)) return code_one(self, names, &o);
  if (PyList_Check(names) || PyTuple_Check(names)) return code_column(self, names, &o);
  if (is_missing(names)) Py_RETURN_NONE;
  return code_shaped(self, names, &o);
}
