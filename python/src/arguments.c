/*
 * Turns the keyword arguments of a call into the library's settings, with one table deciding which
 * keywords a row of codes takes, how each value is read and how it is described. arguments_init
 * interns the keywords into the module state and must succeed before parse_options runs, since
 * names are matched against those strs. parse_options finds each keyword's entry and hands the
 * value to read_setting, which writes it into the call's options. row_keywords and row_keyword_doc
 * walk the same table, so the signature and the docstring list the keywords in its order.
 */
#include "arguments.h"

#include <string.h>

#include "alphabet.h"

typedef enum {
  SETTING_SWITCH,
  SETTING_ALPHABET,
  SETTING_NUMBER,
  SETTING_WORD,
  SETTING_TEXT
} setting_kind;

/* An array of these ends at a NULL word. The end cannot be told by bits, because a real word may
   carry 0. */
typedef struct {
  const char *word;
  unsigned bits;
} setting_word;

static const setting_word name_types[] = {{"generic", QUILMARK_GENERIC},
                                          {"ashkenazi", QUILMARK_ASHKENAZI},
                                          {"sephardic", QUILMARK_SEPHARDIC},
                                          {NULL, 0}};
/* 'approx' has no bit of its own: choosing it only clears QUILMARK_EXACT. */
static const setting_word rule_types[] = {{"approx", 0}, {"exact", QUILMARK_EXACT}, {NULL, 0}};

/* One keyword a setting. A switch sets BITS when true (or, with INVERTED, when false).
 * A NULL keyword is the row's variant, named by the row (Soundex's russell). */
typedef struct {
  /* Matched against the row's reads: without a bit in common the keyword is unexpected for that
     row. */
  unsigned reads;
  const char *keyword;
  setting_kind kind;
  unsigned bits;
  int inverted;
  const setting_word *words;
  /* Text for the signature only. The default in force is the zeroed call_options of parse_options,
     so the two have to agree. */
  const char *shown_default;
  /* For a SETTING_WORD this must begin with "Literal": read_setting skips that prefix and prints
     the rest in its error. */
  const char *stub_type;
  const char *doc;
} setting;

/* An entry's index here is also its index in state->keywords. */
static const setting settings[] = {
    {QUILMARK_READS_RUSSELL, NULL, SETTING_SWITCH, 0, 0, NULL, "False", "bool", NULL},
    {QUILMARK_READS_FOLD, "fold", SETTING_SWITCH, QUILMARK_NO_FOLD, 1, NULL, "True", "bool", NULL},
    {QUILMARK_READS_ALPHABET, "alphabet", SETTING_ALPHABET, 0, 0, NULL, "None",
     "Optional[Alphabet]", NULL},
    {QUILMARK_READS_MAX_LENGTH, "max_length", SETTING_NUMBER, 0, 0, NULL, "0", "int",
     "max_length is the greatest length of a code, 0 for the code's own."},
    {QUILMARK_READS_NAME_TYPE, "name_type", SETTING_WORD, 0, 0, name_types, "'generic'",
     "Literal['generic', 'ashkenazi', 'sephardic']",
     "name_type is 'generic', 'ashkenazi' or 'sephardic': the names' origin."},
    {QUILMARK_READS_RULE_TYPE, "rule_type", SETTING_WORD, 0, 0, rule_types, "'approx'",
     "Literal['approx', 'exact']", "rule_type is 'approx' or 'exact': the rules applied."},
    {QUILMARK_READS_LANGUAGES, "languages", SETTING_TEXT, 0, 0, NULL, "None", "Optional[str]",
     "languages names the names' languages, separated by commas or blanks; None guesses\n"
     "them from each name."},
    {QUILMARK_READS_WORDS, "words_apart", SETTING_SWITCH, QUILMARK_WORDS_APART, 0, NULL, "False",
     "bool", "words_apart=True codes each word of a name apart."},
};
#define SETTING_COUNT (sizeof settings / sizeof settings[0])

/* On failure, returns -1 and leaves what was already made in STATE, for arguments_free to release. */
int arguments_init(module_state *state) {
  size_t i;
  /* Zeroed, so that the entry without a keyword stays NULL and a half-filled array can still be
     freed. */
  state->keywords = PyMem_Calloc(SETTING_COUNT, sizeof *state->keywords);
  if (state->keywords == NULL) {
    PyErr_NoMemory();
    return -1;
  }
  for (i = 0; i < SETTING_COUNT; ++i)
    if (settings[i].keyword != NULL &&
        (state->keywords[i] = PyUnicode_InternFromString(settings[i].keyword)) == NULL)
      return -1;
  {
    /* The rows' address is kept because keyword_of finds a row's variant keyword by its distance
       from the first row. */
    const quilmark_code *rows = state->rows = quilmark_codes(&state->row_count);
    state->variant_keywords = PyMem_Calloc(state->row_count, sizeof *state->variant_keywords);
    if (state->variant_keywords == NULL) {
      PyErr_NoMemory();
      return -1;
    }
    for (i = 0; i < state->row_count; ++i)
      if (rows[i].variant != NULL &&
          (state->variant_keywords[i] = PyUnicode_InternFromString(rows[i].variant)) == NULL)
        return -1;
  }
  state->keyword_errors = PyUnicode_InternFromString("errors");
  state->text_strict = PyUnicode_InternFromString("strict");
  state->text_none = PyUnicode_InternFromString("none");
  return state->keyword_errors && state->text_strict && state->text_none ? 0 : -1;
}

/* Works after a failed arguments_init and may run twice: each pointer is cleared once released,
   and the loops are skipped for an array that is NULL. */
void arguments_free(module_state *state) {
  size_t i;
  if (state->keywords != NULL)
    for (i = 0; i < SETTING_COUNT; ++i) Py_CLEAR(state->keywords[i]);
  PyMem_Free(state->keywords);
  state->keywords = NULL;
  if (state->variant_keywords != NULL)
    for (i = 0; i < state->row_count; ++i) Py_CLEAR(state->variant_keywords[i]);
  PyMem_Free(state->variant_keywords);
  state->variant_keywords = NULL;
  Py_CLEAR(state->keyword_errors);
  Py_CLEAR(state->text_strict);
  Py_CLEAR(state->text_none);
}

/* Both must be strs. Identity settles the usual case of interned strs without comparing
   characters. */
static int keyword_is(PyObject *name, PyObject *keyword) {
  return name == keyword || PyUnicode_Compare(name, keyword) == 0;
}

/* Setting I's keyword for ROW, or NULL when ROW does not read it. */
static PyObject *keyword_of(const module_state *state, const quilmark_code *row, size_t i) {
  if (!(row->reads & settings[i].reads)) return NULL;
  /* ROW must point into state->rows, or the subtraction means nothing. A row without a variant
     gives NULL here. */
  if (settings[i].keyword == NULL) return state->variant_keywords[row - state->rows];
  return state->keywords[i];
}

/* The setting NAME names for ROW, or SETTING_COUNT: interned keywords, as a call's are,
 * match by identity. */
static size_t setting_named(const module_state *state, const quilmark_code *row, PyObject *name) {
  size_t i;
  for (i = 0; i < SETTING_COUNT; ++i)
    if (keyword_of(state, row, i) == name) return i;
  /* Reached by an unknown name or by an equal str that was not interned, such as a key built at
     run time and passed with **. */
  for (i = 0; i < SETTING_COUNT; ++i) {
    PyObject *keyword = keyword_of(state, row, i);
    if (keyword != NULL && PyUnicode_Compare(name, keyword) == 0) return i;
  }
  return SETTING_COUNT;
}

/* Writes one value into O, or returns -1 with the exception set and that setting unchanged, save
   languages, which a failed conversion to UTF-8 leaves NULL. */
static int read_setting(const module_state *state, const char *function, const quilmark_code *row,
                        const setting *s, PyObject *name, PyObject *value, call_options *o) {
  switch (s->kind) {
    case SETTING_SWITCH: {
      /* Any object is accepted for its truth, which may run Python code and raise; a negative
         answer is that exception. */
      int on = PyObject_IsTrue(value);
      unsigned bits = s->keyword == NULL ? row->variant_options : s->bits;
      if (on < 0) return -1;
      /* ON is 0 or 1, as is inverted, so they can be compared directly. fold=False gives 0 against
         1 and sets QUILMARK_NO_FOLD; fold=True gives 1 against 1 and clears it. */
      if (on != s->inverted) o->settings.options |= bits;
      else o->settings.options &= ~bits;
      return 0;
    }
    case SETTING_ALPHABET:
      if (value == Py_None) {
        o->settings.alphabet = NULL;
      } else if (PyObject_TypeCheck(value, state->alphabet_type)) {
        /* No reference is taken here, so the caller's Alphabet must outlive the use of these
           options. */
        o->settings.alphabet = alphabet_table(value);
      } else {
        PyErr_Format(PyExc_TypeError, "%s(): alphabet is a quilmark.Alphabet or None, not %.100s",
                     function, Py_TYPE(value)->tp_name);
        return -1;
      }
      return 0;
    case SETTING_NUMBER: {
      /* A value that is not an int becomes -1 and fails the same test as a negative one. An int
         too large for a long also gives -1, with an OverflowError set that is cleared below in
         favour of the ValueError. 65535 passes and 65536 does not; True counts as 1. */
      long n = PyLong_Check(value) ? PyLong_AsLong(value) : -1;
      if (n < 0 || (unsigned long)n > 0xFFFFu) {
        PyErr_Clear();
        PyErr_Format(PyExc_ValueError, "%s(): %U is a whole number from 0 to 65535, not %R",
                     function, name, value);
        return -1;
      }
      o->settings.max_length = (unsigned)n;
      return 0;
    }
    case SETTING_WORD: {
      const setting_word *w;
      unsigned mask = 0;
      /* The bits of all the setting's words, cleared before the chosen word's are set so that two
         words never stand together. */
      for (w = s->words; w->word != NULL; ++w) mask |= w->bits;
      if (PyUnicode_Check(value))
        for (w = s->words; w->word != NULL; ++w)
          if (PyUnicode_CompareWithASCIIString(value, w->word) == 0) {
            o->settings.options = (o->settings.options & ~mask) | w->bits;
            return 0;
          }
      /* Skipping "Literal" leaves the list in brackets, as in "is one of ['approx', 'exact']". */
      PyErr_Format(PyExc_ValueError, "%s(): %U is one of %s, not %R", function, name,
                   s->stub_type + strlen("Literal"), value);
      return -1;
    }
    case SETTING_TEXT:
      if (value == Py_None) {
        o->settings.languages = NULL;
      } else if (PyUnicode_Check(value)) {
        /* The str is the caller's, alive for the whole call. */
        if ((o->settings.languages = PyUnicode_AsUTF8(value)) == NULL) return -1;
      } else {
        PyErr_Format(PyExc_TypeError, "%s(): %U is a str or None, not %.100s", function, name,
                     Py_TYPE(value)->tp_name);
        return -1;
      }
      return 0;
  }
  return 0;
}

/* VALUES runs parallel to KWNAMES, as in a vectorcall; a NULL KWNAMES means no keywords. The first
   bad keyword or value ends the reading. */
int parse_options(const module_state *state, const char *function, const quilmark_code *row,
                  PyObject *const *values, PyObject *kwnames, call_options *o) {
  Py_ssize_t i, count = kwnames == NULL ? 0 : PyTuple_GET_SIZE(kwnames);
  /* A keyword not given leaves its field at zero: accents folded, no alphabet, the code's own
     length, errors 'strict'. */
  memset(o, 0, sizeof *o);
  for (i = 0; i < count; ++i) {
    PyObject *name = PyTuple_GET_ITEM(kwnames, i), *value = values[i];
    size_t k = setting_named(state, row, name);
    /* errors is not in the table because every row takes it, so it is tried only once the table
       has no match. The value is checked to be a str first, as keyword_is needs one. */
    if (k == SETTING_COUNT && keyword_is(name, state->keyword_errors)) {
      if (PyUnicode_Check(value) && keyword_is(value, state->text_strict)) {
        o->errors_none = 0;
      } else if (PyUnicode_Check(value) && keyword_is(value, state->text_none)) {
        o->errors_none = 1;
      } else {
        PyErr_Format(PyExc_ValueError, "%s(): errors is 'strict' or 'none', not %R", function,
                     value);
        return -1;
      }
      continue;
    }
    if (k == SETTING_COUNT) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", function, name);
      return -1;
    }
    if (read_setting(state, function, row, &settings[k], name, value, o) < 0) return -1;
  }
  return 0;
}

/* Needs no module state: the keywords come from the C strings of the table and the row. Returns a
   new reference, or NULL with the exception set. */
PyObject *row_keywords(const quilmark_code *row) {
  PyObject *list = PyList_New(0), *tuple;
  size_t i;
  if (list == NULL) return NULL;
  for (i = 0; i < SETTING_COUNT; ++i) {
    const setting *s = &settings[i];
    const char *keyword = s->keyword != NULL ? s->keyword : row->variant;
    PyObject *entry;
    /* The nameless switch takes the row's variant as its keyword, and is left out when the row has
       none. */
    if (!(row->reads & s->reads) || keyword == NULL) continue;
    entry = Py_BuildValue("(sss)", keyword, s->shown_default, s->stub_type);
    if (entry == NULL || PyList_Append(list, entry) < 0) {
      Py_XDECREF(entry);
      Py_DECREF(list);
      return NULL;
    }
    /* PyList_Append took its own reference, so this one is dropped. */
    Py_DECREF(entry);
  }
  {
    PyObject *errors = Py_BuildValue("(sss)", "errors", "'strict'", "Errors");
    if (errors == NULL || PyList_Append(list, errors) < 0) {
      Py_XDECREF(errors);
      Py_DECREF(list);
      return NULL;
    }
    Py_DECREF(errors);
  }
  tuple = PyList_AsTuple(list);
  Py_DECREF(list);
  return tuple;
}

/* Gives an empty str when none of the row's settings has a doc, and NULL with the exception set on
   failure. */
PyObject *row_keyword_doc(const quilmark_code *row) {
  PyObject *doc = PyUnicode_FromString(""), *line;
  size_t i;
  for (i = 0; i < SETTING_COUNT && doc != NULL; ++i) {
    if (!(row->reads & settings[i].reads) || settings[i].doc == NULL) continue;
    line = PyUnicode_FromFormat("%U%s\n", doc, settings[i].doc);
    /* The old str is released even when LINE is NULL; DOC is then NULL, which ends the loop and is
       returned as the error. */
    Py_SETREF(doc, line);
  }
  return doc;
}
