#include "column.h"

#include <stdlib.h>
#include <string.h>

const char no_name[1] = "";

/* Names of up to this many bytes of ASCII are copied. */
#define COPY_MOST 64
/* A place's low byte: a copy's length, or one of these. */
#define PLACE_HELD 255u
#define PLACE_NONE 254u
/* How far ahead of the name being read its str is asked into the cache. */
#define PREFETCH_AHEAD 8
/* The coders run over this many names between two looks at the signals. */
#define BLOCK_NAMES 1024

/* Whether a few bytes past a name may be read where they lie in its page, as the library
 * reads them: not under a sanitizer, which would take that for an overflow. */
#if defined(__SANITIZE_ADDRESS__)
#define READS_PAST_NAMES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define READS_PAST_NAMES 0
#else
#define READS_PAST_NAMES 1
#endif
#else
#define READS_PAST_NAMES 1
#endif
#define COPY_WORDS 16

static int grow_copies(name_column *column, size_t wanted) {
  size_t room = column->copies_capacity * 2 > wanted ? column->copies_capacity * 2 : wanted;
  char *bigger = realloc(column->copies, room);
  if (bigger == NULL) return -1;
  column->copies = bigger;
  column->copies_capacity = room;
  return 0;
}

/* A name's bytes copied to TO, which has room for COPY_WORDS more than LENGTH. */
static void copy_name(char *to, const char *from, size_t length) {
#if READS_PAST_NAMES
  /* Sixteen bytes from within the page, in two moves: the coder looks at no byte past
   * LENGTH. */
  if (length <= COPY_WORDS && ((uintptr_t)from & 4095) <= 4096 - COPY_WORDS) {
    memcpy(to, from, COPY_WORDS);
    return;
  }
#endif
  memcpy(to, from, length);
}

static int hold(name_column *column, PyObject *item, size_t at, const name_text *text) {
  size_t n = column->held_count;
  if (n % 256 == 0) {
    size_t room = n + 256;
    PyObject **held = PyMem_Realloc(column->held, room * sizeof *held);
    const char **pointers;
    size_t *lengths;
    if (held == NULL) return -1;
    column->held = held;
    pointers = PyMem_Realloc(column->held_pointers, room * sizeof *pointers);
    if (pointers == NULL) return -1;
    column->held_pointers = pointers;
    lengths = PyMem_Realloc(column->held_lengths, room * sizeof *lengths);
    if (lengths == NULL) return -1;
    column->held_lengths = lengths;
  }
  column->held[n] = Py_NewRef(item);
  column->held_pointers[n] = text->utf8;
  column->held_lengths[n] = text->length;
  column->places[at] = (uint64_t)n << 8 | PLACE_HELD;
  column->held_count = n + 1;
  return 0;
}

int names_read(PyObject *names, int errors_none, scratch_pool *pool, name_column *column) {
  Py_ssize_t count = PySequence_Fast_GET_SIZE(names), i;
  PyObject *const *items = PySequence_Fast_ITEMS(names);
  memset(column, 0, sizeof *column);
  column->count = (size_t)count;
  column->places =
      scratch_take(pool, ((size_t)count + 1) * sizeof *column->places, &column->places_size);
  /* Most names are short. */
  column->copies =
      scratch_take(pool, (size_t)count * 8 + COPY_MOST + COPY_WORDS, &column->copies_capacity);
  if (column->places == NULL || column->copies == NULL) goto no_memory;
  for (i = 0; i < count; ++i) {
    PyObject *item = items[i];
    size_t length;
    if (i + PREFETCH_AHEAD < count) __builtin_prefetch(items[i + PREFETCH_AHEAD]);
    if (PyUnicode_CheckExact(item) && PyUnicode_IS_COMPACT_ASCII(item) &&
        (length = (size_t)PyUnicode_GET_LENGTH(item)) <= COPY_MOST) {
      if (column->copies_capacity - column->copied < COPY_MOST + COPY_WORDS &&
          grow_copies(column, column->copied + COPY_MOST + COPY_WORDS + (size_t)(count - i) * 8) <
              0)
        goto no_memory;
      copy_name(column->copies + column->copied, PyUnicode_DATA(item), length);
      column->places[i] = (uint64_t)column->copied << 8 | length;
      column->copied += length;
    } else {
      name_text text;
      if (read_name(item, i, errors_none, &text) < 0) goto failed;
      if (text.utf8 == NULL) {
        column->places[i] = PLACE_NONE;
      } else if (hold(column, item, (size_t)i, &text) < 0) {
        goto no_memory;
      }
      /* Reading a name may run Python code (a missing value is asked what it is), which
       * may change the list. */
      if (PyList_Check(names)) {
        if (PyList_GET_SIZE(names) != count) {
          PyErr_SetString(PyExc_RuntimeError, "the list of names changed size while it was coded");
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
  names_free(column, pool);
  return -1;
}

void names_block(const name_column *column, size_t from, size_t count, const char **pointers,
                 size_t *lengths) {
  size_t i;
  for (i = 0; i < count; ++i) {
    const uint64_t place = column->places[from + i];
    const unsigned tag = (unsigned)(place & 255);
    if (tag <= COPY_MOST) {
      pointers[i] = column->copies + (place >> 8);
      lengths[i] = tag;
    } else if (tag == PLACE_HELD) {
      pointers[i] = column->held_pointers[place >> 8];
      lengths[i] = column->held_lengths[place >> 8];
    } else {
      pointers[i] = no_name;
      lengths[i] = 0;
    }
  }
}

int names_missing(const name_column *column, size_t i) {
  return (column->places[i] & 255) == PLACE_NONE;
}

PyObject *names_held(const name_column *column, size_t i) {
  const uint64_t place = column->places[i];
  return (place & 255) == PLACE_HELD ? column->held[place >> 8] : NULL;
}

void names_free(name_column *column, scratch_pool *pool) {
  size_t k;
  for (k = 0; k < column->held_count; ++k) Py_DECREF(column->held[k]);
  PyMem_Free(column->held);
  PyMem_Free(column->held_pointers);
  PyMem_Free(column->held_lengths);
  scratch_give(pool, column->copies, column->copies_capacity);
  scratch_give(pool, column->places, column->places_size);
  memset(column, 0, sizeof *column);
}

int coded_init(coded_column *coded, batch_coder batch, const name_column *names,
               scratch_pool *pool) {
  memset(coded, 0, sizeof *coded);
  coded->bytes = scratch_take(pool, names->count * (batch != NULL ? 5 : 4) + 256, &coded->capacity);
  if (batch == NULL)
    coded->lengths =
        scratch_take(pool, (names->count + 1) * sizeof *coded->lengths, &coded->lengths_size);
  if (coded->bytes == NULL || (batch == NULL && coded->lengths == NULL)) {
    coded_free(coded, pool);
    PyErr_NoMemory();
    return -1;
  }
  return 0;
}

void coded_free(coded_column *coded, scratch_pool *pool) {
  scratch_give(pool, coded->bytes, coded->capacity);
  scratch_give(pool, coded->lengths, coded->lengths_size);
  memset(coded, 0, sizeof *coded);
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

static uint32_t status_of(size_t length) {
  if (length == QUILMARK_INVALID_UTF8) return CODED_INVALID;
  if (length == QUILMARK_BAD_SETTING) return CODED_BAD_SETTING;
  return CODED_NO_MEMORY;
}

/* A coded name's place in the lengths: its length, or what stands for the coder's answer. */
static uint32_t coded_length(size_t length) {
  return length < CODED_LONGEST ? (uint32_t)length : status_of(length);
}

/* The COUNT names at POINTERS and LENGTHS coded by ROW's coder of many into CODED, their
 * lengths put at the places WHERE; a code there is no memory for stands as CODED_NO_MEMORY. */
static void code_present(const quilmark_code *row, const quilmark_settings *settings,
                        const char **pointers, size_t *lengths, const size_t *where, size_t count,
                        coded_column *coded) {
  size_t results[BLOCK_NAMES], done = 0, i;
  while (done < count) {
    const size_t n = quilmark_code_many(row, settings, pointers + done, lengths + done,
                                        count - done, coded->bytes + coded->used,
                                        coded->capacity - coded->used - CODED_SLACK,
                                        results + done);
    for (i = done; i < done + n; ++i) {
      coded->lengths[where[i]] = coded_length(results[i]);
      if (results[i] < CODED_LONGEST) coded->used += results[i];
    }
    done += n;
    if (done < count) {
      /* A code longer than the room: once more with room for all of it. */
      if (results[done] >= CODED_LONGEST || !reserve(coded, results[done] + 1 + CODED_SLACK))
        coded->lengths[where[done++]] = CODED_NO_MEMORY;
    }
  }
}

int column_code(const quilmark_code *row, batch_coder batch, const quilmark_settings *settings,
                const name_column *names, coded_column *coded, unlocked *u) {
  /* A buffer this long holds nearly every code. */
  const size_t room = row->max_length > 0 ? row->max_length + 1 : 64;
  const char *pointers[BLOCK_NAMES];
  size_t lengths[BLOCK_NAMES], where[BLOCK_NAMES], from, i;
  if (!reserve(coded, batch != NULL ? names->count * 5 + 1 : room + CODED_SLACK)) return -1;
  for (from = 0; from < names->count; from += BLOCK_NAMES) {
    const size_t block = names->count - from < BLOCK_NAMES ? names->count - from : BLOCK_NAMES;
    size_t present = 0;
    if (unlocked_check(u) < 0) return -2;
    names_block(names, from, block, pointers, lengths);
    if (batch != NULL) {
      coded->invalid += batch(settings->alphabet, pointers, lengths, block, settings->options,
                              coded->bytes + 5 * from);
      continue;
    }
    /* The places with a name, packed for the coder of many. */
    for (i = 0; i < block; ++i) {
      if (pointers[i] == no_name) {
        coded->lengths[from + i] = CODED_NO_NAME;
        continue;
      }
      pointers[present] = pointers[i];
      lengths[present] = lengths[i];
      where[present++] = from + i;
    }
    if (!reserve(coded, room * present + CODED_SLACK)) return -1;
    code_present(row, settings, pointers, lengths, where, present, coded);
  }
  if (batch != NULL) coded->used = names->count * 5;
  return 0;
}

int column_compare(const quilmark_code *row, const quilmark_settings *settings,
                   const name_column *a, const name_column *b, int *values, unlocked *u) {
  const char *pa[BLOCK_NAMES], *pb[BLOCK_NAMES];
  size_t la[BLOCK_NAMES], lb[BLOCK_NAMES], from, i;
  for (from = 0; from < a->count; from += BLOCK_NAMES) {
    const size_t block = a->count - from < BLOCK_NAMES ? a->count - from : BLOCK_NAMES;
    if (unlocked_check(u) < 0) return -2;
    names_block(a, from, block, pa, la);
    names_block(b, from, block, pb, lb);
    for (i = 0; i < block; ++i)
      values[from + i] = pa[i] == no_name || pb[i] == no_name
                             ? -2
                             : row->compare(settings, pa[i], la[i], pb[i], lb[i]);
  }
  return 0;
}
