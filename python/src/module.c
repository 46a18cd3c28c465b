/* The quilmark module: a function for each code of the library's table (codes.c), the
 * comparisons of two names (Soundex similarity, the Match Rating Approach), and the Alphabet type.
 * A column is read with the interpreter lock held, coded without it, and turned into Python objects
 * with it again. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <stdint.h>
#include <string.h>

#include <quilmark/soundex.h>

#include "alphabet.h"
#include "codes.h"
#include "column.h"
#include "names.h"

/* Whether a few bytes past a name may be read where they lie in its page, as the library
 * reads them: not under a sanitizer, which would take that for an overflow. */
#if defined(__SANITIZE_ADDRESS__)
#define QUILMARK_PY_READS_PAST_NAMES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define QUILMARK_PY_READS_PAST_NAMES 0
#else
#define QUILMARK_PY_READS_PAST_NAMES 1
#endif
#else
#define QUILMARK_PY_READS_PAST_NAMES 1
#endif

/* The keywords, made once and never changed. */
static PyObject *keyword_russell, *keyword_fold, *keyword_alphabet, *keyword_errors;
static PyObject *text_strict, *text_none;
/* quilmark._shapes.flatten, for NumPy arrays and pandas Series; set once at import. */
static PyObject *flatten_function;
/* quilmark._shapes.into, for the codes of an array or Series. */
static PyObject *into_function;

typedef struct {
  unsigned options;
  const quilmark_alphabet *alphabet;
  int errors_none;
} call_options;

static int keyword_is(PyObject *name, PyObject *keyword) {
  return name == keyword || PyUnicode_Compare(name, keyword) == 0;
}

/* The keyword arguments at VALUES named by KWNAMES; ACCEPTED the option bits the code
 * reads. */
static int parse_options(const char *function, unsigned accepted, PyObject *const *values,
                         PyObject *kwnames, call_options *o) {
  Py_ssize_t i, count = kwnames == NULL ? 0 : PyTuple_GET_SIZE(kwnames);
  o->options = 0;
  o->alphabet = NULL;
  o->errors_none = 0;
  for (i = 0; i < count; ++i) {
    PyObject *name = PyTuple_GET_ITEM(kwnames, i), *value = values[i];
    if ((accepted & QUILMARK_RUSSELL) && keyword_is(name, keyword_russell)) {
      int on = PyObject_IsTrue(value);
      if (on < 0) return -1;
      if (on) o->options |= QUILMARK_RUSSELL;
    } else if (keyword_is(name, keyword_fold)) {
      int on = PyObject_IsTrue(value);
      if (on < 0) return -1;
      if (!on) o->options |= QUILMARK_NO_FOLD;
    } else if (keyword_is(name, keyword_alphabet)) {
      if (value == Py_None) {
        o->alphabet = NULL;
      } else if (PyObject_TypeCheck(value, &alphabet_type)) {
        o->alphabet = ((alphabet_object *)value)->table;
      } else {
        PyErr_Format(PyExc_TypeError, "%s(): alphabet is a quilmark.Alphabet or None, not %.100s",
                     function, Py_TYPE(value)->tp_name);
        return -1;
      }
    } else if (keyword_is(name, keyword_errors)) {
      if (PyUnicode_Check(value) && keyword_is(value, text_strict)) {
        o->errors_none = 0;
      } else if (PyUnicode_Check(value) && keyword_is(value, text_none)) {
        o->errors_none = 1;
      } else {
        PyErr_Format(PyExc_ValueError, "%s(): errors is 'strict' or 'none', not %R", function,
                     value);
        return -1;
      }
    } else {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", function, name);
      return -1;
    }
  }
  return 0;
}

static PyObject *ascii_text(const char *bytes, size_t length) {
  PyObject *text = PyUnicode_New((Py_ssize_t)length, 127);
  if (text != NULL) memcpy(PyUnicode_1BYTE_DATA(text), bytes, length);
  return text;
}

/* The str of each short code, made once: a column has few distinct codes (the census
 * list's 88,799 names about 5,000 Soundex codes), and making a str costs about as much
 * as coding the name. Codes of up to seven bytes, in a table of fixed size that stops
 * taking codes when it is three quarters full. The table is only touched with the
 * interpreter lock held, and its strs are never freed, as interned strs are not. */
#define CACHE_BITS 13
#define CACHE_SLOTS (1u << CACHE_BITS)
typedef struct {
  uint64_t key;
  PyObject *text; /* NULL: a free slot */
} cache_slot;
static cache_slot *code_texts;
static size_t code_texts_used;

/* A Soundex code, a letter A-Z and three digits 0-6, has a place of its own in a table
 * of every such code: a column's commonest code is found with no hashing. Filled as
 * codes come, with the interpreter lock held, and never freed, as the table above. */
#define SOUNDEX_CODES (26 * 7 * 7 * 7)
static PyObject **soundex_texts;

static PyObject *soundex_text(const char *bytes) {
  unsigned letter = (unsigned char)bytes[0] - 'A', d1 = (unsigned char)bytes[1] - '0',
           d2 = (unsigned char)bytes[2] - '0', d3 = (unsigned char)bytes[3] - '0';
  PyObject **slot;
  if (letter >= 26 || d1 >= 7 || d2 >= 7 || d3 >= 7) return NULL;
  slot = &soundex_texts[((letter * 7 + d1) * 7 + d2) * 7 + d3];
  if (*slot == NULL) *slot = ascii_text(bytes, 4);
  return Py_XNewRef(*slot);
}

static PyObject *code_text(const char *bytes, size_t length) {
  uint64_t key = length;
  size_t at, i;
  if (length == 4 && soundex_texts != NULL) {
    PyObject *text = soundex_text(bytes);
    if (text != NULL || PyErr_Occurred()) return text;
  }
  if (length > 7 || code_texts == NULL) return ascii_text(bytes, length);
  /* The length and the bytes: one key for each code. */
  for (i = 0; i < length; ++i) key = key << 8 | (unsigned char)bytes[i];
  at = (size_t)((key * 0x9E3779B97F4A7C15u) >> (64 - CACHE_BITS));
  for (;;) {
    cache_slot *slot = &code_texts[at];
    if (slot->text == NULL) break;
    if (slot->key == key) return Py_NewRef(slot->text);
    at = (at + 1) & (CACHE_SLOTS - 1);
  }
  {
    PyObject *text = ascii_text(bytes, length);
    if (text != NULL && code_texts_used < CACHE_SLOTS / 4 * 3) {
      code_texts[at].key = key;
      code_texts[at].text = Py_NewRef(text);
      ++code_texts_used;
    }
    return text;
  }
}

/* A code as the function gives it: a str, or for several codes a list of them. */
static PyObject *code_object(const code_kind *kind, const char *bytes, size_t length) {
  PyObject *list;
  size_t from = 0, count = 0, i;
  if (!kind->separator) return code_text(bytes, length);
  if (length > 0) {
    count = 1;
    for (i = 0; i < length; ++i) count += bytes[i] == kind->separator;
  }
  list = PyList_New((Py_ssize_t)count);
  if (list == NULL) return NULL;
  for (i = 0; i < count; ++i) {
    size_t to = from;
    PyObject *code;
    while (to < length && bytes[to] != kind->separator) ++to;
    code = code_text(bytes + from, to - from);
    if (code == NULL) {
      Py_DECREF(list);
      return NULL;
    }
    PyList_SET_ITEM(list, (Py_ssize_t)i, code);
    from = to + 1;
  }
  return list;
}

static PyObject *code_one(const code_kind *kind, PyObject *name, const call_options *o) {
  char room[256];
  char *out = room;
  size_t length;
  name_text text;
  PyObject *result;
  if (read_name(name, -1, o->errors_none, &text) < 0) return NULL;
  if (text.utf8 == NULL) Py_RETURN_NONE;
  length = kind->code(o->alphabet, text.utf8, text.length, o->options, room, sizeof room);
  if (length == QUILMARK_INVALID_UTF8) {
    if (o->errors_none) Py_RETURN_NONE;
    return raise_invalid_utf8(name, -1);
  }
  if (length >= sizeof room) {
    out = PyMem_Malloc(length + 1);
    if (out == NULL) return PyErr_NoMemory();
    length = kind->code(o->alphabet, text.utf8, text.length, o->options, out, length + 1);
  }
  result = code_object(kind, out, length);
  if (out != room) PyMem_Free(out);
  return result;
}

/* The names of a list or tuple with a reference of their own, so that a list changed by
 * another thread while the column is coded changes nothing here. */
static PyObject *hold_items(PyObject *names) {
  return PyList_Check(names) ? PyList_GetSlice(names, 0, PY_SSIZE_T_MAX) : Py_NewRef(names);
}

/* Reads every name of HELD; NULL with the exception set. */
static name_text *read_column(PyObject *held, const call_options *o) {
  Py_ssize_t count = PySequence_Fast_GET_SIZE(held), i;
  PyObject **items = PySequence_Fast_ITEMS(held);
  name_text *texts = PyMem_Malloc(((size_t)count + 1) * sizeof *texts);
  if (texts == NULL) {
    PyErr_NoMemory();
    return NULL;
  }
  for (i = 0; i < count; ++i)
    if (read_name(items[i], i, o->errors_none, &texts[i]) < 0) {
      PyMem_Free(texts);
      return NULL;
    }
  return texts;
}

/* A column goes through in blocks of names: their buffers stay small and in the cache,
 * and the lock is let go for each block. */
#define BLOCK_NAMES 1024

/* The names FROM..FROM+BLOCK of a list or tuple, into HELD. A list's get a reference
 * each while their block is coded, since another thread may change the list while the
 * lock is let go and a name's UTF-8 must outlive that; a tuple cannot change. */
static int hold_block(PyObject *names, Py_ssize_t from, Py_ssize_t block, PyObject **held) {
  Py_ssize_t i;
  if (PyTuple_Check(names)) {
    memcpy(held, &PyTuple_GET_ITEM(names, from), (size_t)block * sizeof *held);
    return 0;
  }
  if (PyList_GET_SIZE(names) < from + block) {
    PyErr_SetString(PyExc_RuntimeError, "the list of names changed size while it was coded");
    return -1;
  }
  for (i = 0; i < block; ++i) held[i] = Py_NewRef(PyList_GET_ITEM(names, from + i));
  return 0;
}

static void release_block(PyObject *names, Py_ssize_t block, PyObject **held) {
  Py_ssize_t i;
  if (PyList_Check(names))
    for (i = 0; i < block; ++i) Py_DECREF(held[i]);
}

/* The code of a place of the column as its object: None for no name, or the error of a
 * name that is not UTF-8. */
static PyObject *place_object(const code_kind *kind, const coded_column *column, size_t i,
                              PyObject *name, Py_ssize_t index, const call_options *o) {
  const column_place *place = &column->places[i];
  if (place->length == COLUMN_INVALID && !o->errors_none) return raise_invalid_utf8(name, index);
  if (place->length >= COLUMN_NO_NAME) return Py_NewRef(Py_None);
  return code_object(kind, column->bytes + place->start, place->length);
}

static const char no_name[1] = "";

/* A name of up to COPY_BYTES bytes of ASCII, most names, is copied into the block's own
 * slot of that many bytes while the lock is held: the coder then reads the block's names
 * from one small buffer, and the str is neither given a reference nor written to, so that
 * its memory, most of a column's, is only read once. Any other name is held with a
 * reference and read where it lies. */
#define COPY_BYTES 16

typedef struct {
  const char *pointers[BLOCK_NAMES];
  size_t lengths[BLOCK_NAMES];
  PyObject *items[BLOCK_NAMES]; /* set only for the names not copied */
  unsigned short held[BLOCK_NAMES];
  size_t held_count;
  char copies[BLOCK_NAMES * COPY_BYTES];
  char codes[5 * BLOCK_NAMES];
} many_block;

/* How far ahead of the name being read its str is asked into the cache. */
#define PREFETCH_AHEAD 8

static void copy_name(char *slot, const char *text, size_t length) {
#if QUILMARK_PY_READS_PAST_NAMES
  /* Sixteen bytes from within the page: the coder looks at no byte past LENGTH. */
  if (((uintptr_t)text & 4095) <= 4096 - COPY_BYTES) {
    memcpy(slot, text, COPY_BYTES);
    return;
  }
#endif
  memcpy(slot, text, length);
}

static int read_block(PyObject *names, Py_ssize_t from, Py_ssize_t block, const call_options *o,
                      many_block *b) {
  PyObject *const *items = PySequence_Fast_ITEMS(names) + from;
  Py_ssize_t ahead = PySequence_Fast_GET_SIZE(names) - from - PREFETCH_AHEAD, i;
  b->held_count = 0;
  for (i = 0; i < block; ++i) {
    PyObject *item = items[i];
    size_t length;
    if (i < ahead) __builtin_prefetch(items[i + PREFETCH_AHEAD]);
    if (PyUnicode_CheckExact(item) && PyUnicode_IS_COMPACT_ASCII(item) &&
        (length = (size_t)PyUnicode_GET_LENGTH(item)) <= COPY_BYTES) {
      char *slot = b->copies + (size_t)i * COPY_BYTES;
      copy_name(slot, (const char *)PyUnicode_DATA(item), length);
      b->pointers[i] = slot;
      b->lengths[i] = length;
    } else {
      name_text text;
      b->items[i] = Py_NewRef(item);
      b->held[b->held_count++] = (unsigned short)i;
      if (read_name(item, from + i, o->errors_none, &text) < 0) return -1;
      b->pointers[i] = text.utf8 != NULL ? text.utf8 : no_name;
      b->lengths[i] = text.utf8 != NULL ? text.length : 0;
      /* Reading a name may run Python code (a missing value is asked its module),
       * which may change the list. */
      if (PyList_Check(names)) {
        if (PyList_GET_SIZE(names) < from + block) {
          PyErr_SetString(PyExc_RuntimeError, "the list of names changed size while it was coded");
          return -1;
        }
        items = PySequence_Fast_ITEMS(names) + from;
        ahead = PySequence_Fast_GET_SIZE(names) - from - PREFETCH_AHEAD;
      }
    }
  }
  return 0;
}

static void release_names(many_block *b) {
  size_t k;
  for (k = 0; k < b->held_count; ++k) Py_DECREF(b->items[b->held[k]]);
  b->held_count = 0;
}

/* A Soundex code's place in soundex_texts as the sum of one value for each of its four
 * bytes, at least SOUNDEX_CODES for any byte out of its range (and for an empty code). */
#define NOT_SOUNDEX 0x8000u
static uint16_t soundex_weights[4][256];

static void make_soundex_weights(void) {
  unsigned place, c;
  static const unsigned scale[4] = {7 * 7 * 7, 7 * 7, 7, 1};
  for (place = 0; place < 4; ++place)
    for (c = 0; c < 256; ++c) {
      unsigned value = place == 0 ? c - 'A' : c - '0', top = place == 0 ? 26 : 7;
      soundex_weights[place][c] = (uint16_t)(value < top ? value * scale[place] : NOT_SOUNDEX);
    }
}

/* The code of place I that is not a Soundex code: None, '' or the error of a name that is
 * not UTF-8. */
static PyObject *other_code(const code_kind *kind, const many_block *b, size_t invalid,
                            Py_ssize_t i, Py_ssize_t index, const call_options *o) {
  const char *code = b->codes + 5 * i;
  if (code[0] != '\0') return code_text(code, 4);
  if (b->pointers[i] == no_name) return Py_NewRef(Py_None);
  if (invalid > 0 && b->pointers[i] != b->copies + (size_t)i * COPY_BYTES &&
      kind->code(o->alphabet, b->pointers[i], b->lengths[i], o->options, (char[5]){0}, 5) ==
          QUILMARK_INVALID_UTF8)
    return o->errors_none ? Py_NewRef(Py_None) : raise_invalid_utf8(b->items[i], index);
  return code_text("", 0);
}

/* One block of names of a list or tuple through the kind's coder of many names (Soundex),
 * the codes' strs found inline: this loop is most of a column's cost beside the coder's
 * own. A name's pointer is NO_NAME for None and NaN. */
static int code_block_many(const code_kind *kind, PyObject *names, Py_ssize_t from,
                           Py_ssize_t block, const call_options *o, many_block *b, PyObject **out) {
  size_t invalid;
  Py_ssize_t i, next_count;
  PyObject *const *next_items;
  int failed = 0;
  if (read_block(names, from, block, o, b) < 0) {
    release_names(b);
    return -1;
  }
  Py_BEGIN_ALLOW_THREADS invalid =
      kind->many(o->alphabet, b->pointers, b->lengths, (size_t)block, o->options, b->codes);
  Py_END_ALLOW_THREADS {
    /* The next block's strs asked into the cache while this one's objects are made, so
     * that reading them waits on no memory. */
    Py_ssize_t next = PySequence_Fast_GET_SIZE(names) - from - block;
    next_items = PySequence_Fast_ITEMS(names) + from + block;
    next_count = next < 0 ? 0 : next < block ? next : block;
  }
  for (i = 0; i < block; ++i) {
    const unsigned char *code = (const unsigned char *)b->codes + 5 * i;
    if (i < next_count) {
      __builtin_prefetch(next_items[i]);
      __builtin_prefetch((const char *)next_items[i] + 63);
    }
    unsigned at = (unsigned)soundex_weights[0][code[0]] + soundex_weights[1][code[1]] +
                  soundex_weights[2][code[2]] + soundex_weights[3][code[3]];
    PyObject *text;
    if (at < SOUNDEX_CODES) {
      PyObject **slot = &soundex_texts[at];
      if (*slot == NULL && (*slot = ascii_text((const char *)code, 4)) == NULL) {
        failed = 1;
        break;
      }
      text = Py_NewRef(*slot);
    } else if ((text = other_code(kind, b, invalid, i, from + i, o)) == NULL) {
      failed = 1;
      break;
    }
    out[from + i] = text;
  }
  release_names(b);
  return failed ? -1 : 0;
}

/* One block of names coded one by one, for the codes without a coder of many. */
static int code_block(const code_kind *kind, PyObject *const *held, Py_ssize_t from,
                      Py_ssize_t block, const call_options *o, coded_column *column,
                      PyObject **out) {
  name_text texts[BLOCK_NAMES];
  Py_ssize_t i;
  int coded;
  for (i = 0; i < block; ++i)
    if (read_name(held[i], from + i, o->errors_none, &texts[i]) < 0) return -1;
  Py_BEGIN_ALLOW_THREADS coded =
      column_code(kind, o->alphabet, o->options, texts, (size_t)block, column);
  Py_END_ALLOW_THREADS if (!coded) {
    PyErr_NoMemory();
    return -1;
  }
  for (i = 0; i < block; ++i) {
    PyObject *code = place_object(kind, column, (size_t)i, held[i], from + i, o);
    if (code == NULL) return -1;
    out[from + i] = code;
  }
  return 0;
}

/* The names of a list or tuple coded into OUT, a place for each. */
static int code_column_into(const code_kind *kind, PyObject *names, const call_options *o,
                            PyObject **out) {
  Py_ssize_t count = PySequence_Fast_GET_SIZE(names), from;
  PyObject *held[BLOCK_NAMES];
  coded_column column;
  many_block *many = NULL;
  int failed = 0;
  if (kind->many != NULL && !kind->separator) {
    /* Too large for the stack of any thread. */
    many = PyMem_Malloc(sizeof *many);
    if (many == NULL) {
      PyErr_NoMemory();
      return -1;
    }
  }
  column_init(&column);
  for (from = 0; from < count && !failed; from += BLOCK_NAMES) {
    Py_ssize_t block = count - from < BLOCK_NAMES ? count - from : BLOCK_NAMES;
    if (PyList_Check(names) && PyList_GET_SIZE(names) < from + block) {
      PyErr_SetString(PyExc_RuntimeError, "the list of names changed size while it was coded");
      failed = 1;
    } else if (many != NULL) {
      failed = code_block_many(kind, names, from, block, o, many, out) < 0;
    } else if (hold_block(names, from, block, held) < 0) {
      failed = 1;
    } else {
      failed = code_block(kind, held, from, block, o, &column, out) < 0;
      release_block(names, block, held);
    }
  }
  column_free(&column);
  PyMem_Free(many);
  return failed ? -1 : 0;
}

/* A list or tuple coded into one of the same type. */
static PyObject *code_column(const code_kind *kind, PyObject *names, const call_options *o) {
  Py_ssize_t count = PySequence_Fast_GET_SIZE(names);
  PyObject *result = PyList_Check(names) ? PyList_New(count) : PyTuple_New(count);
  if (result == NULL) return NULL;
  /* The places not yet set on an error are NULL, which the list or tuple leaves alone. */
  if (code_column_into(kind, names, o,
                       PyList_Check(result) ? ((PyListObject *)result)->ob_item
                                            : ((PyTupleObject *)result)->ob_item) < 0)
    Py_CLEAR(result);
  return result;
}

/* A NumPy array or pandas Series: quilmark._shapes.into gives its names as a list, an
 * object array of as many Nones for the codes, written here in place (a list of codes
 * turned into an array costs more than coding them), and a function that gives that
 * array the shape of NAMES. */
static PyObject *code_shaped(const code_kind *kind, PyObject *names, const call_options *o) {
  PyObject *triple = PyObject_CallOneArg(into_function, names), *list, *out, *result = NULL;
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
  if (view.format == NULL || strcmp(view.format, "O") != 0 || view.itemsize != sizeof(PyObject *) ||
      view.len != count * (Py_ssize_t)sizeof(PyObject *)) {
    PyErr_SetString(PyExc_SystemError, "quilmark._shapes.into gave no object array for the codes");
  } else {
    places = view.buf;
    for (i = 0; i < count; ++i) Py_CLEAR(places[i]);
    /* On an error the array, with NULL in places (which NumPy reads as None), is dropped. */
    if (code_column_into(kind, list, o, places) == 0)
      result = PyObject_CallOneArg(PyTuple_GET_ITEM(triple, 2), out);
  }
  PyBuffer_Release(&view);
done:
  Py_DECREF(triple);
  return result;
}

/* Any other column (a NumPy array, a pandas Series) as a list and a function that gives
 * the list of results its shape: quilmark._shapes.flatten. */
static PyObject *flatten(PyObject *names, PyObject **rebuild) {
  PyObject *pair, *list;
  pair = PyObject_CallOneArg(flatten_function, names);
  if (pair == NULL) return NULL;
  if (!PyTuple_Check(pair) || PyTuple_GET_SIZE(pair) != 2 ||
      !PyList_Check(PyTuple_GET_ITEM(pair, 0))) {
    Py_DECREF(pair);
    PyErr_SetString(PyExc_SystemError, "quilmark._shapes.flatten gave no (list, rebuild)");
    return NULL;
  }
  list = Py_NewRef(PyTuple_GET_ITEM(pair, 0));
  *rebuild = Py_NewRef(PyTuple_GET_ITEM(pair, 1));
  Py_DECREF(pair);
  return list;
}

static PyObject *rebuilt(PyObject *rebuild, PyObject *results) {
  PyObject *shaped = results == NULL ? NULL : PyObject_CallOneArg(rebuild, results);
  Py_XDECREF(results);
  Py_DECREF(rebuild);
  return shaped;
}

static PyObject *code_call(const code_kind *kind, PyObject *const *args, Py_ssize_t nargs,
                           PyObject *kwnames) {
  call_options o;
  PyObject *names;
  if (nargs != 1)
    return PyErr_Format(PyExc_TypeError,
                        "%s() takes one positional argument, the names (%zd given)", kind->name,
                        nargs);
  if (parse_options(kind->name, kind->options, args + nargs, kwnames, &o) < 0) return NULL;
  names = args[0];
  if (PyUnicode_Check(names) || PyBytes_Check(names)) return code_one(kind, names, &o);
  if (PyList_Check(names) || PyTuple_Check(names)) return code_column(kind, names, &o);
  if (is_missing(names)) Py_RETURN_NONE;
  return code_shaped(kind, names, &o);
}

/* The function of each row of the table: the row's number is all that differs, so that
 * each function is a module function as help() expects. */
#define CODE_FUNCTION(i)                                                                        \
  static PyObject *code_function_##i(PyObject *module, PyObject *const *args, Py_ssize_t nargs, \
                                     PyObject *kwnames) {                                       \
    (void)module;                                                                               \
    return code_call(&code_kinds[i], args, nargs, kwnames);                                     \
  }
CODE_FUNCTION(0)
CODE_FUNCTION(1)
CODE_FUNCTION(2)
CODE_FUNCTION(3)
CODE_FUNCTION(4)
CODE_FUNCTION(5)
CODE_FUNCTION(6)
CODE_FUNCTION(7)
CODE_FUNCTION(8)
CODE_FUNCTION(9)
CODE_FUNCTION(10)
CODE_FUNCTION(11)
CODE_FUNCTION(12)
CODE_FUNCTION(13)
CODE_FUNCTION(14)
CODE_FUNCTION(15)
static const _PyCFunctionFastWithKeywords code_functions[] = {
    code_function_0,  code_function_1,  code_function_2,  code_function_3,
    code_function_4,  code_function_5,  code_function_6,  code_function_7,
    code_function_8,  code_function_9,  code_function_10, code_function_11,
    code_function_12, code_function_13, code_function_14, code_function_15,
};
#define CODE_FUNCTIONS (sizeof code_functions / sizeof code_functions[0])

/* Two names compared: Soundex similarity and the Match Rating Approach's likeness ---- */

/* A comparison of two names, as the library makes it: a value from 0 up, or -1 when
 * either name is not valid UTF-8. */
typedef int (*compare_fn)(const quilmark_alphabet *alphabet, const char *a, size_t a_length,
                          const char *b, size_t b_length, unsigned options);

typedef struct {
  const char *name; /* of the Python function */
  compare_fn compare;
  unsigned options;        /* the option bits beyond QUILMARK_NO_FOLD that it reads */
  PyObject *(*value)(int); /* the Python object of a value from 0 up */
} pair_kind;

static PyObject *int_value(int places) { return PyLong_FromLong(places); }
static PyObject *bool_value(int similar) { return PyBool_FromLong(similar); }

static const pair_kind difference_kind = {"difference", quilmark_difference_with, QUILMARK_RUSSELL,
                                          int_value};
static const pair_kind similar_kind = {"match_rating_similar", quilmark_match_rating_similar_with,
                                       0, bool_value};

/* Whether the library reads TEXT as UTF-8, to tell which of two names is the invalid one. */
static int is_valid(const name_text *text) {
  char code[5];
  return quilmark_soundex(text->utf8, text->length, 0, code) != QUILMARK_INVALID_UTF8;
}

static PyObject *pair_value(const pair_kind *kind, int value) {
  return value < 0 ? Py_NewRef(Py_None) : kind->value(value);
}

/* Both names read, or one given as a scalar for every place of the other's column. */
static PyObject *pair_one(const pair_kind *kind, PyObject *a, PyObject *b, const call_options *o) {
  name_text ta, tb;
  int value;
  if (read_name(a, -1, o->errors_none, &ta) < 0 || read_name(b, -1, o->errors_none, &tb) < 0)
    return NULL;
  if (ta.utf8 == NULL || tb.utf8 == NULL) Py_RETURN_NONE;
  value = kind->compare(o->alphabet, ta.utf8, ta.length, tb.utf8, tb.length, o->options);
  if (value < 0 && !o->errors_none) return raise_invalid_utf8(is_valid(&ta) ? b : a, -1);
  return pair_value(kind, value);
}

static int is_column(PyObject *names) {
  return !(PyUnicode_Check(names) || PyBytes_Check(names) || is_missing(names));
}

/* A and B as lists of one length (a scalar repeated); NULL with the exception set. */
static PyObject *broadcast(const pair_kind *kind, PyObject *names, Py_ssize_t count) {
  PyObject *list;
  Py_ssize_t i;
  if (PyList_Check(names) || PyTuple_Check(names)) {
    if (PySequence_Fast_GET_SIZE(names) != count)
      return PyErr_Format(PyExc_ValueError,
                          "%s(): the columns are of different lengths (%zd and %zd)", kind->name,
                          PySequence_Fast_GET_SIZE(names), count);
    return hold_items(names);
  }
  list = PyList_New(count);
  if (list == NULL) return NULL;
  for (i = 0; i < count; ++i) PyList_SET_ITEM(list, i, Py_NewRef(names));
  return list;
}

typedef struct {
  const pair_kind *kind;
  const name_text *a, *b;
  int *values;
  size_t count;
  const call_options *o;
} pair_job;

static void pair_loop(const pair_job *job) {
  size_t i;
  for (i = 0; i < job->count; ++i)
    job->values[i] = job->a[i].utf8 == NULL || job->b[i].utf8 == NULL
                         ? -2
                         : job->kind->compare(job->o->alphabet, job->a[i].utf8, job->a[i].length,
                                              job->b[i].utf8, job->b[i].length, job->o->options);
}

static PyObject *pair_columns(const pair_kind *kind, PyObject *a, PyObject *b,
                              const call_options *o, int as_tuple) {
  Py_ssize_t count = PySequence_Fast_GET_SIZE(a), i;
  PyObject *result = NULL;
  name_text *ta = read_column(a, o), *tb = ta == NULL ? NULL : read_column(b, o);
  int *values = NULL;
  pair_job job;
  if (tb == NULL) goto done;
  values = PyMem_Malloc(((size_t)count + 1) * sizeof *values);
  if (values == NULL) {
    PyErr_NoMemory();
    goto done;
  }
  job.kind = kind;
  job.a = ta;
  job.b = tb;
  job.values = values;
  job.count = (size_t)count;
  job.o = o;
  Py_BEGIN_ALLOW_THREADS pair_loop(&job);
  Py_END_ALLOW_THREADS result = as_tuple ? PyTuple_New(count) : PyList_New(count);
  if (result == NULL) goto done;
  for (i = 0; i < count; ++i) {
    PyObject *value;
    if (values[i] == -1 && !o->errors_none) {
      raise_invalid_utf8(PySequence_Fast_GET_ITEM(is_valid(&ta[i]) ? b : a, i), i);
      Py_CLEAR(result);
      goto done;
    }
    value = pair_value(kind, values[i]);
    if (value == NULL) {
      Py_CLEAR(result);
      goto done;
    }
    if (as_tuple) PyTuple_SET_ITEM(result, i, value);
    else PyList_SET_ITEM(result, i, value);
  }
done:
  PyMem_Free(values);
  PyMem_Free(ta);
  PyMem_Free(tb);
  return result;
}

static PyObject *pair_call(const pair_kind *kind, PyObject *const *args, Py_ssize_t nargs,
                           PyObject *kwnames) {
  call_options o;
  PyObject *a, *b, *rebuild = NULL, *la = NULL, *lb = NULL, *result = NULL;
  Py_ssize_t count;
  int as_tuple;
  if (nargs != 2)
    return PyErr_Format(PyExc_TypeError, "%s() takes two positional arguments (%zd given)",
                        kind->name, nargs);
  if (parse_options(kind->name, kind->options, args + nargs, kwnames, &o) < 0) return NULL;
  a = args[0];
  b = args[1];
  if (!is_column(a) && !is_column(b)) return pair_one(kind, a, b, &o);
  /* A NumPy array or a Series gives the result its shape; lists and tuples are used as
   * they are. */
  if (is_column(a) && !PyList_Check(a) && !PyTuple_Check(a)) {
    la = flatten(a, &rebuild);
    if (la == NULL) return NULL;
    a = la;
  }
  if (is_column(b) && !PyList_Check(b) && !PyTuple_Check(b)) {
    PyObject *rebuild_b = NULL;
    lb = flatten(b, &rebuild_b);
    if (lb == NULL) goto done;
    b = lb;
    if (rebuild == NULL) rebuild = rebuild_b;
    else Py_DECREF(rebuild_b);
  }
  as_tuple = PyTuple_Check(is_column(a) ? a : b) && rebuild == NULL;
  count = PySequence_Fast_GET_SIZE(is_column(a) ? a : b);
  {
    PyObject *ca = broadcast(kind, a, count), *cb = ca == NULL ? NULL : broadcast(kind, b, count);
    if (cb != NULL) result = pair_columns(kind, ca, cb, &o, as_tuple);
    Py_XDECREF(ca);
    Py_XDECREF(cb);
  }
  if (rebuild != NULL) {
    PyObject *r = rebuild;
    rebuild = NULL;
    result = rebuilt(r, result);
  }
done:
  Py_XDECREF(rebuild);
  Py_XDECREF(la);
  Py_XDECREF(lb);
  return result;
}

static PyObject *difference(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                            PyObject *kwnames) {
  (void)module;
  return pair_call(&difference_kind, args, nargs, kwnames);
}

static PyObject *match_rating_similar(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                      PyObject *kwnames) {
  (void)module;
  return pair_call(&similar_kind, args, nargs, kwnames);
}

static PyMethodDef module_methods[] = {
    {"difference", (PyCFunction)(void (*)(void))difference, METH_FASTCALL | METH_KEYWORDS,
     "difference($module, a, b, /, *, russell=False, fold=True, alphabet=None, "
     "errors='strict')\n--\n\n"
     "Soundex similarity, as SQL's difference(): the number of places, 0 to 4, at which\n"
     "the Soundex codes of A and B agree; 0 when either has no letter. Either may be a\n"
     "column (list, tuple, NumPy array, pandas Series) and the other a single name, or\n"
     "both columns of one length; None and NaN give None. The options are soundex()'s.\n\n"
     ">>> quilmark.difference('Smith', 'Schmidt')\n"
     "4\n"
     ">>> quilmark.difference(['Smith', 'Smyth', 'Jones'], 'Smith')\n"
     "[4, 4, 2]\n"},
    {"match_rating_similar", (PyCFunction)(void (*)(void))match_rating_similar,
     METH_FASTCALL | METH_KEYWORDS,
     "match_rating_similar($module, a, b, /, *, fold=True, alphabet=None, "
     "errors='strict')\n--\n\n"
     "Whether A and B sound alike by the Match Rating Approach's own rule: their codexes\n"
     "differ in length by less than 3, and the letters left unmatched from both ends are\n"
     "few enough for the sum of their lengths. A name without a letter is like no other.\n"
     "Either may be a column (list, tuple, NumPy array, pandas Series) and the other a\n"
     "single name, or both columns of one length; None and NaN give None. The options\n"
     "are match_rating()'s.\n\n"
     ">>> quilmark.match_rating_similar('Byrne', 'Boern')\n"
     "True\n"
     ">>> quilmark.match_rating_similar(['Smith', 'Smyth', 'Jones'], 'Smith')\n"
     "[True, True, False]\n"},
    {NULL, NULL, 0, NULL},
};

static PyModuleDef module_definition = {
    PyModuleDef_HEAD_INIT,
    .m_name = "quilmark._quilmark",
    .m_doc = "The quilmark coders: phonetic codes of names and their likeness.",
    .m_size = -1,
    .m_methods = module_methods,
};

static int add_codes(PyObject *module) {
  /* The definitions live as long as the process, as functions' definitions must. */
  static PyMethodDef definitions[CODE_FUNCTIONS];
  PyObject *name;
  size_t i;
  if (code_kind_count > CODE_FUNCTIONS) {
    PyErr_SetString(PyExc_SystemError, "more codes than CODE_FUNCTION lines in module.c");
    return -1;
  }
  name = PyModule_GetNameObject(module);
  if (name == NULL) return -1;
  for (i = 0; i < code_kind_count; ++i) {
    PyObject *function;
    int added;
    definitions[i].ml_name = code_kinds[i].name;
    definitions[i].ml_meth = (PyCFunction)(void (*)(void))code_functions[i];
    definitions[i].ml_flags = METH_FASTCALL | METH_KEYWORDS;
    definitions[i].ml_doc = code_kinds[i].doc;
    function = PyCFunction_NewEx(&definitions[i], module, name);
    if (function == NULL) break;
    added = PyModule_AddObjectRef(module, code_kinds[i].name, function);
    Py_DECREF(function);
    if (added < 0) break;
  }
  Py_DECREF(name);
  return i == code_kind_count ? 0 : -1;
}

PyMODINIT_FUNC PyInit__quilmark(void) {
  PyObject *module;
  if (PyType_Ready(&alphabet_type) < 0) return NULL;
  keyword_russell = PyUnicode_InternFromString("russell");
  keyword_fold = PyUnicode_InternFromString("fold");
  keyword_alphabet = PyUnicode_InternFromString("alphabet");
  keyword_errors = PyUnicode_InternFromString("errors");
  text_strict = PyUnicode_InternFromString("strict");
  text_none = PyUnicode_InternFromString("none");
  if (!keyword_russell || !keyword_fold || !keyword_alphabet || !keyword_errors || !text_strict ||
      !text_none)
    return NULL;
  {
    PyObject *shapes = PyImport_ImportModule("quilmark._shapes");
    if (shapes == NULL) return NULL;
    flatten_function = PyObject_GetAttrString(shapes, "flatten");
    into_function = flatten_function == NULL ? NULL : PyObject_GetAttrString(shapes, "into");
    Py_DECREF(shapes);
    if (into_function == NULL) return NULL;
  }
  code_texts = PyMem_Calloc(CACHE_SLOTS, sizeof *code_texts);
  soundex_texts = PyMem_Calloc(SOUNDEX_CODES, sizeof *soundex_texts);
  if (code_texts == NULL || soundex_texts == NULL) return PyErr_NoMemory();
  make_soundex_weights();
  module = PyModule_Create(&module_definition);
  if (module == NULL) return NULL;
  if (add_codes(module) < 0 ||
      PyModule_AddObjectRef(module, "Alphabet", (PyObject *)&alphabet_type) < 0 ||
      PyModule_AddStringConstant(module, "library_version", quilmark_version()) < 0 ||
      PyModule_AddStringConstant(module, "header_version", QUILMARK_VERSION_STRING) < 0) {
    Py_DECREF(module);
    return NULL;
  }
  return module;
}
