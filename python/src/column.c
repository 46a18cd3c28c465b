#include "column.h"

#include <stdlib.h>
#include <string.h>

const char no_name[1] = "";

/* Names of up to this many bytes of ASCII are copied. */
#define COPY_MOST 64
/* How far ahead of the name being read its str is asked into the cache. */
#define PREFETCH_AHEAD 8
/* The coders run over this many names between two looks at the signals. */
#define BLOCK_NAMES 1024

struct name_chunk {
  name_chunk *next;
  size_t used;
  char bytes[256 * 1024];
};

static char *copy_room(name_column *column, size_t length) {
  name_chunk *chunk = column->chunks;
  if (chunk == NULL || sizeof chunk->bytes - chunk->used < length) {
    chunk = PyMem_Malloc(sizeof *chunk);
    if (chunk == NULL) return NULL;
    chunk->next = column->chunks;
    chunk->used = 0;
    column->chunks = chunk;
  }
  chunk->used += length;
  return chunk->bytes + chunk->used - length;
}

static int hold(name_column *column, PyObject *item, size_t at) {
  if (column->held_count % 256 == 0) {
    size_t room = column->held_count + 256;
    PyObject **held = PyMem_Realloc(column->held, room * sizeof *held);
    size_t *held_at = held == NULL ? NULL : PyMem_Realloc(column->held_at, room * sizeof *held_at);
    if (held != NULL) column->held = held;
    if (held_at == NULL) return -1;
    column->held_at = held_at;
  }
  column->held[column->held_count] = Py_NewRef(item);
  column->held_at[column->held_count++] = at;
  return 0;
}

static int changed_size(void) {
  PyErr_SetString(PyExc_RuntimeError, "the list of names changed size while it was coded");
  return -1;
}

int names_read(PyObject *names, int errors_none, name_column *column) {
  Py_ssize_t count = PySequence_Fast_GET_SIZE(names), i;
  PyObject *const *items = PySequence_Fast_ITEMS(names);
  memset(column, 0, sizeof *column);
  column->count = (size_t)count;
  column->pointers = PyMem_Malloc(((size_t)count + 1) * sizeof *column->pointers);
  column->lengths = PyMem_Malloc(((size_t)count + 1) * sizeof *column->lengths);
  if (column->pointers == NULL || column->lengths == NULL) goto no_memory;
  for (i = 0; i < count; ++i) {
    PyObject *item = items[i];
    size_t length;
    if (i + PREFETCH_AHEAD < count) __builtin_prefetch(items[i + PREFETCH_AHEAD]);
    if (PyUnicode_CheckExact(item) && PyUnicode_IS_COMPACT_ASCII(item) &&
        (length = (size_t)PyUnicode_GET_LENGTH(item)) <= COPY_MOST) {
      char *copy = copy_room(column, length);
      if (copy == NULL) goto no_memory;
      memcpy(copy, PyUnicode_DATA(item), length);
      column->pointers[i] = copy;
      column->lengths[i] = length;
    } else {
      name_text text;
      if (hold(column, item, (size_t)i) < 0) goto no_memory;
      if (read_name(item, i, errors_none, &text) < 0) goto failed;
      column->pointers[i] = text.utf8 != NULL ? text.utf8 : no_name;
      column->lengths[i] = text.utf8 != NULL ? text.length : 0;
      /* Reading a name may run Python code (a missing value is asked what it is), which
       * may change the list. */
      if (PyList_Check(names)) {
        if (PyList_GET_SIZE(names) != count) {
          changed_size();
          goto failed;
        }
        items = PySequence_Fast_ITEMS(names);
      }
    }
  }
  return 0;
no_memory:
  PyErr_NoMemory();
failed:
  names_free(column);
  return -1;
}

PyObject *names_held(const name_column *column, size_t i) {
  size_t low = 0, high = column->held_count;
  while (low < high) {
    size_t middle = low + (high - low) / 2;
    if (column->held_at[middle] < i) low = middle + 1;
    else high = middle;
  }
  return low < column->held_count && column->held_at[low] == i ? column->held[low] : NULL;
}

void names_free(name_column *column) {
  size_t k;
  for (k = 0; k < column->held_count; ++k) Py_DECREF(column->held[k]);
  while (column->chunks != NULL) {
    name_chunk *next = column->chunks->next;
    PyMem_Free(column->chunks);
    column->chunks = next;
  }
  PyMem_Free(column->held);
  PyMem_Free(column->held_at);
  PyMem_Free(column->pointers);
  PyMem_Free(column->lengths);
  memset(column, 0, sizeof *column);
}

void coded_init(coded_column *coded) { memset(coded, 0, sizeof *coded); }

void coded_free(coded_column *coded) {
  free(coded->bytes);
  free(coded->places);
  coded_init(coded);
}

static int reserve(coded_column *coded, size_t room) {
  size_t capacity;
  char *bytes;
  if (coded->capacity - coded->used >= room) return 1;
  capacity = coded->capacity * 2;
  if (capacity < coded->used + room) capacity = coded->used + room;
  bytes = realloc(coded->bytes, capacity);
  if (bytes == NULL) return 0;
  coded->bytes = bytes;
  coded->capacity = capacity;
  return 1;
}

/* A coder of many names: five bytes a code, only a NUL for a name without a letter. */
static int code_batch(batch_coder batch, const quilmark_settings *settings,
                      const name_column *names, coded_column *coded, unlocked *u) {
  size_t from;
  if (!reserve(coded, names->count * 5 + 1)) return -1;
  for (from = 0; from < names->count; from += BLOCK_NAMES) {
    size_t block = names->count - from < BLOCK_NAMES ? names->count - from : BLOCK_NAMES;
    if (unlocked_check(u) < 0) return -2;
    coded->invalid += batch(settings->alphabet, names->pointers + from, names->lengths + from,
                            block, settings->options, coded->bytes + 5 * from);
  }
  coded->used = names->count * 5;
  return 0;
}

int column_code(const quilmark_code *row, batch_coder batch, const quilmark_settings *settings,
                const name_column *names, coded_column *coded, unlocked *u) {
  /* A buffer this long holds nearly every code. */
  const size_t room = row->max_length > 0 ? row->max_length + 1 : 64;
  size_t i;
  if (batch != NULL) return code_batch(batch, settings, names, coded, u);
  coded->places = malloc((names->count + 1) * sizeof *coded->places);
  if (coded->places == NULL || !reserve(coded, names->count * 4 + room)) return -1;
  for (i = 0; i < names->count; ++i) {
    column_place *place = &coded->places[i];
    size_t length;
    if (i % BLOCK_NAMES == 0 && unlocked_check(u) < 0) return -2;
    place->start = coded->used;
    if (names->pointers[i] == no_name) {
      place->length = COLUMN_NO_NAME;
      continue;
    }
    if (!reserve(coded, room)) return -1;
    length = row->code(settings, names->pointers[i], names->lengths[i], coded->bytes + coded->used,
                       coded->capacity - coded->used);
    if (length < QUILMARK_BAD_SETTING && length >= coded->capacity - coded->used) {
      /* A code longer than the room: once more with room for all of it. */
      if (!reserve(coded, length + 1)) return -1;
      length = row->code(settings, names->pointers[i], names->lengths[i],
                         coded->bytes + coded->used, coded->capacity - coded->used);
    }
    place->length = length;
    if (length < QUILMARK_BAD_SETTING) coded->used += length;
  }
  return 0;
}

int column_compare(const quilmark_code *row, const quilmark_settings *settings,
                   const name_column *a, const name_column *b, int *values, unlocked *u) {
  size_t i;
  for (i = 0; i < a->count; ++i) {
    if (i % BLOCK_NAMES == 0 && unlocked_check(u) < 0) return -2;
    values[i] = a->pointers[i] == no_name || b->pointers[i] == no_name
                    ? -2
                    : row->compare(settings, a->pointers[i], a->lengths[i], b->pointers[i],
                                   b->lengths[i]);
  }
  return 0;
}
