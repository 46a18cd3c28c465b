#include "texts.h"

#include <string.h>

/* 131,072 slots of 32 bytes, 4 MiB, emptied when half full: room for the 4,600 to 37,000
 * distinct codes a code of a list like the census list's, those of a few codes coded in
 * turn, each code found in a probe or two. A smaller table, or a fuller one, cost more in
 * misses and in strs made again than it saved (half as many slots: the code of 37,000, 30%
 * dearer). */
#define CACHE_BITS 17
#define CACHE_SLOTS (1u << CACHE_BITS)
#define NOT_SOUNDEX 0x8000u
/* Codes of up to this many bytes are kept: the code and its length fill two words. */
#define CACHED_MOST 15

uint16_t soundex_weights[4][256];

static void make_soundex_weights(void) {
  static const unsigned scale[4] = {7 * 7 * 7, 7 * 7, 7, 1};
  unsigned place, c;
  for (place = 0; place < 4; ++place)
    for (c = 0; c < 256; ++c) {
      unsigned value = place == 0 ? c - 'A' : c - '0', top = place == 0 ? 26 : 7;
      soundex_weights[place][c] = (uint16_t)(value < top ? value * scale[place] : NOT_SOUNDEX);
    }
}

int texts_init(code_texts *texts) {
  /* The weights are the same for every interpreter; writing them again is harmless. */
  make_soundex_weights();
  texts->used = 0;
  texts->emptied = 0;
  texts->slots = PyMem_Calloc(CACHE_SLOTS, sizeof *texts->slots);
  texts->soundex = PyMem_Calloc(SOUNDEX_CODES, sizeof *texts->soundex);
  if (texts->slots == NULL || texts->soundex == NULL) {
    texts_free(texts);
    PyErr_NoMemory();
    return -1;
  }
  return 0;
}

static void drop_slots(code_texts *texts) {
  size_t i;
  for (i = 0; i < CACHE_SLOTS; ++i) Py_CLEAR(texts->slots[i].text);
  texts->used = 0;
  ++texts->emptied;
}

void texts_free(code_texts *texts) {
  size_t i;
  if (texts->slots != NULL)
    for (i = 0; i < CACHE_SLOTS; ++i) Py_CLEAR(texts->slots[i].text);
  if (texts->soundex != NULL)
    for (i = 0; i < SOUNDEX_CODES; ++i) Py_CLEAR(texts->soundex[i]);
  PyMem_Free(texts->slots);
  PyMem_Free(texts->soundex);
  texts->slots = NULL;
  texts->soundex = NULL;
  texts->used = 0;
}

static PyObject *ascii_text(const char *bytes, size_t length) {
  PyObject *text = PyUnicode_New((Py_ssize_t)length, 127);
  if (text != NULL) memcpy(PyUnicode_1BYTE_DATA(text), bytes, length);
  return text;
}

PyObject *soundex_text_made(code_texts *texts, unsigned at, const char *bytes) {
  PyObject *text = ascii_text(bytes, 4);
  if (text != NULL) texts->soundex[at] = Py_NewRef(text);
  return text;
}

/* A code's key is the code itself: its bytes, zero past its end, and its length in the
 * top byte of the second word. Comparing two words tells two codes apart with no branch
 * on their lengths, which vary too much from name to name to predict. */
typedef struct {
  uint64_t words[2];
} code_key;

static inline uint64_t le64(uint64_t w) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return __builtin_bswap64(w);
#else
  return w;
#endif
}

/* The bytes of each word that a code of LENGTH (0 to CACHED_MOST) bytes fills, the first
 * byte the lowest. */
static const uint64_t first_word_bytes[CACHED_MOST + 1] = {
    0, 0xFFull, 0xFFFFull, 0xFFFFFFull, 0xFFFFFFFFull, 0xFFFFFFFFFFull, 0xFFFFFFFFFFFFull,
    0xFFFFFFFFFFFFFFull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull};
static const uint64_t second_word_bytes[CACHED_MOST + 1] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFull, 0xFFFFull, 0xFFFFFFull, 0xFFFFFFFFull,
    0xFFFFFFFFFFull, 0xFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFull};

/* The key of the code of LENGTH bytes (at most CACHED_MOST) at BYTES, of which 16 may be
 * read. */
static inline code_key key_of_padded(const char *bytes, size_t length) {
  uint64_t w0, w1;
  code_key key;
  memcpy(&w0, bytes, 8);
  memcpy(&w1, bytes + 8, 8);
  key.words[0] = le64(w0) & first_word_bytes[length];
  key.words[1] = (le64(w1) & second_word_bytes[length]) | (uint64_t)length << 56;
  return key;
}

/* The same for a code with nothing readable past it. */
static inline code_key key_of(const char *bytes, size_t length) {
  char padded[16] = {0};
  memcpy(padded, bytes, length);
  return key_of_padded(padded, length);
}

static inline size_t slot_of(code_key key) {
  const uint64_t mixed = (key.words[0] * 0x9E3779B97F4A7C15u) ^ (key.words[1] * 0xC2B2AE3D27D4EB4Fu);
  return (size_t)((mixed ^ mixed >> 29) * 0x9E3779B97F4A7C15u >> (64 - CACHE_BITS));
}

static inline int same_key(const text_slot *slot, code_key key) {
  return ((slot->words[0] ^ key.words[0]) | (slot->words[1] ^ key.words[1])) == 0;
}

/* The key of a joined code's parts, apart from a code's own: a bit of its length byte. */
#define PARTS_KEY ((uint64_t)0x80 << 56)

/* The object kept for KEY, whose slot is AT, or NULL. */
static inline PyObject *kept_at(const code_texts *texts, code_key key, size_t at) {
  for (;;) {
    const text_slot *slot = &texts->slots[at];
    if (slot->text == NULL || same_key(slot, key)) return slot->text;
    at = (at + 1) & (CACHE_SLOTS - 1);
  }
}

/* OBJECT kept for KEY, not kept yet. */
static void keep(code_texts *texts, code_key key, PyObject *object) {
  size_t at;
  if (texts->used >= CACHE_SLOTS / 2) {
    /* Full: emptied, so that the codes of the column coded now are kept, not those of
     * the first columns coded, of this code or another. */
    drop_slots(texts);
  }
  at = slot_of(key);
  while (texts->slots[at].text != NULL) at = (at + 1) & (CACHE_SLOTS - 1);
  texts->slots[at].words[0] = key.words[0];
  texts->slots[at].words[1] = key.words[1];
  texts->slots[at].text = Py_NewRef(object);
  ++texts->used;
}

/* The str of the code of LENGTH bytes (at most CACHED_MOST) at BYTES, whose key is KEY
 * and whose slot AT, as the table finds it or makes it. */
static PyObject *cached_text(code_texts *texts, const char *bytes, size_t length, code_key key,
                             size_t at) {
  PyObject *text = kept_at(texts, key, at);
  if (text != NULL) return Py_NewRef(text);
  text = ascii_text(bytes, length);
  if (text != NULL) keep(texts, key, text);
  return text;
}

PyObject *code_text(code_texts *texts, const char *bytes, size_t length) {
  code_key key;
  if (length == 4) {
    unsigned place = soundex_place(bytes);
    if (place < SOUNDEX_CODES) return soundex_text_at(texts, place, bytes);
  }
  if (length > CACHED_MOST) return ascii_text(bytes, length);
  key = key_of(bytes, length);
  return cached_text(texts, bytes, length, key, slot_of(key));
}

/* Looking codes up together, so that the table's misses overlap, as they do not one code
 * at a time: each code's slot asked into the cache; then what those slots hold. The keys
 * (with FLAG) and slots into KEYS and AT, but for a code too long to keep. */
static void ask_slots(code_texts *texts, const char *const *bytes, const uint32_t *lengths,
                      size_t count, uint64_t flag, code_key *keys, uint32_t *at) {
  size_t j;
  for (j = 0; j < count; ++j) {
    if (lengths[j] > CACHED_MOST) continue;
    keys[j] = key_of_padded(bytes[j], lengths[j]);
    keys[j].words[1] |= flag;
    at[j] = (uint32_t)slot_of(keys[j]);
    __builtin_prefetch(&texts->slots[at[j]]);
  }
  for (j = 0; j < count; ++j) {
    PyObject *text;
    if (lengths[j] <= CACHED_MOST && (text = texts->slots[at[j]].text) != NULL)
      __builtin_prefetch(text, 1);
  }
}

/* The object in the slot AT when it is KEY's: nearly always, with a branch that is
 * predicted; else NULL, for kept_at to look further. */
static inline PyObject *first_kept(const code_texts *texts, code_key key, uint32_t at) {
  const text_slot *slot = &texts->slots[at];
  return __builtin_expect(slot->text != NULL && same_key(slot, key), 1) ? slot->text : NULL;
}

int code_texts_many(code_texts *texts, const char *const *bytes, const uint32_t *lengths,
                    size_t count, PyObject **out) {
  code_key keys[TEXTS_MANY_MOST];
  uint32_t at[TEXTS_MANY_MOST];
  size_t j;
  ask_slots(texts, bytes, lengths, count, 0, keys, at);
  for (j = 0; j < count; ++j) {
    const size_t length = lengths[j];
    PyObject *text;
    if (length > CACHED_MOST) {
      text = ascii_text(bytes[j], length);
    } else if ((text = first_kept(texts, keys[j], at[j])) != NULL) {
      out[j] = Py_NewRef(text);
      continue;
    } else {
      text = cached_text(texts, bytes[j], length, keys[j], at[j]);
    }
    if (text == NULL) {
      while (j > 0) Py_DECREF(out[--j]);
      return -1;
    }
    out[j] = text;
  }
  return 0;
}

/* The strs of the parts of the code of LENGTH bytes at BYTES, split at SEPARATOR, as a
 * tuple (LIST false) or a list; an empty code has none. */
static PyObject *parts_of(code_texts *texts, char separator, const char *bytes, size_t length,
                          int list) {
  PyObject *parts;
  size_t from = 0, count = 0, i;
  if (length > 0) {
    count = 1;
    for (i = 0; i < length; ++i) count += bytes[i] == separator;
  }
  parts = list ? PyList_New((Py_ssize_t)count) : PyTuple_New((Py_ssize_t)count);
  if (parts == NULL) return NULL;
  for (i = 0; i < count; ++i) {
    size_t to = from;
    PyObject *code;
    while (to < length && bytes[to] != separator) ++to;
    code = code_text(texts, bytes + from, to - from);
    if (code == NULL) {
      Py_DECREF(parts);
      return NULL;
    }
    if (list)
      PyList_SET_ITEM(parts, (Py_ssize_t)i, code);
    else
      PyTuple_SET_ITEM(parts, (Py_ssize_t)i, code);
    from = to + 1;
  }
  return parts;
}

/* A list of the strs of PARTS, a tuple: each result its own list, as a caller may change it. */
static PyObject *list_of(PyObject *parts) {
  const Py_ssize_t count = PyTuple_GET_SIZE(parts);
  PyObject *list = PyList_New(count);
  Py_ssize_t i;
  if (list != NULL)
    for (i = 0; i < count; ++i) PyList_SET_ITEM(list, i, Py_NewRef(PyTuple_GET_ITEM(parts, i)));
  return list;
}

int code_lists_many(code_texts *texts, char separator, const char *const *bytes,
                    const uint32_t *lengths, size_t count, PyObject **out) {
  code_key keys[TEXTS_MANY_MOST];
  uint32_t at[TEXTS_MANY_MOST];
  PyObject *kept[TEXTS_MANY_MOST];
  const size_t emptied = texts->emptied;
  size_t j;
  /* A joined code is kept whole, as the tuple of its parts' strs: one look-up a name, and
   * no splitting. The strs of the tuples found are asked into the cache too. */
  ask_slots(texts, bytes, lengths, count, PARTS_KEY, keys, at);
  for (j = 0; j < count; ++j) {
    PyObject *parts = lengths[j] <= CACHED_MOST ? first_kept(texts, keys[j], at[j]) : NULL;
    kept[j] = parts;
    if (parts != NULL) {
      Py_ssize_t i;
      for (i = 0; i < PyTuple_GET_SIZE(parts); ++i)
        __builtin_prefetch(PyTuple_GET_ITEM(parts, i), 1);
    }
  }
  for (j = 0; j < count; ++j) {
    const size_t length = lengths[j];
    PyObject *list, *parts = kept[j];
    /* The table emptied since (by a code made below): what was found is gone. */
    if (texts->emptied != emptied) parts = NULL;
    if (length > CACHED_MOST) {
      list = parts_of(texts, separator, bytes[j], length, 1);
    } else if (parts != NULL || (parts = kept_at(texts, keys[j], at[j])) != NULL) {
      list = list_of(parts);
    } else if ((parts = parts_of(texts, separator, bytes[j], length, 0)) != NULL) {
      keep(texts, keys[j], parts);
      list = list_of(parts);
      Py_DECREF(parts);
    } else {
      list = NULL;
    }
    if (list == NULL) {
      while (j > 0) Py_DECREF(out[--j]);
      return -1;
    }
    out[j] = list;
  }
  return 0;
}

PyObject *code_object(code_texts *texts, char separator, const char *bytes, size_t length) {
  if (!separator) return code_text(texts, bytes, length);
  return parts_of(texts, separator, bytes, length, 1);
}
