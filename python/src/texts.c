#include "texts.h"

#include <string.h>

/* 131,072 slots, 2 MiB, emptied when half full: room for the 4,600 to 37,000 distinct
 * codes a code of a list like the census list's, those of a few codes coded in turn, each
 * code found in a probe or two. A smaller table, or a fuller one, cost more in misses and
 * in strs made again than it saved (half as many slots: the code of 37,000, 30% dearer). */
#define CACHE_BITS 17
#define CACHE_SLOTS (1u << CACHE_BITS)
#define NOT_SOUNDEX 0x8000u
/* Codes of up to this many bytes are kept. */
#define CACHED_MOST 16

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

/* A code's key: for up to seven bytes the bytes and the length themselves, which tell the
 * code, else a hash, which the str's bytes are compared with. */
/* The first and the last eight of the 8 to 16 bytes at BYTES, which together hold them all:
 * two loads, not a call. */
static inline void ends_of(const char *bytes, size_t length, uint64_t words[2]) {
  memcpy(&words[0], bytes, 8);
  memcpy(&words[1], bytes + length - 8, 8);
}

static inline uint64_t key_of(const char *bytes, size_t length) {
  uint64_t key = length, words[2];
  size_t i;
  if (length <= 7) {
    for (i = 0; i < length; ++i) key = key << 8 | (unsigned char)bytes[i];
    return key;
  }
  ends_of(bytes, length, words);
  key = (words[0] * 0x9E3779B97F4A7C15u) ^ (words[1] * 0xC2B2AE3D27D4EB4Fu) ^ length;
  return (key ^ key >> 29) | (uint64_t)1 << 63; /* never a short code's key */
}

/* Whether the str TEXT is the LENGTH bytes, 8 to 16, at BYTES. */
static inline int same_text(PyObject *text, const char *bytes, size_t length) {
  uint64_t a[2], b[2];
  if ((size_t)PyUnicode_GET_LENGTH(text) != length) return 0;
  ends_of((const char *)PyUnicode_1BYTE_DATA(text), length, a);
  ends_of(bytes, length, b);
  return a[0] == b[0] && a[1] == b[1];
}

static inline size_t slot_of(uint64_t key) {
  return (size_t)((key * 0x9E3779B97F4A7C15u) >> (64 - CACHE_BITS));
}

PyObject *code_text(code_texts *texts, const char *bytes, size_t length) {
  uint64_t key;
  size_t at;
  PyObject *text;
  if (length == 4) {
    unsigned place = soundex_place(bytes);
    if (place < SOUNDEX_CODES) return soundex_text_at(texts, place, bytes);
  }
  if (length > CACHED_MOST) return ascii_text(bytes, length);
  key = key_of(bytes, length);
  at = slot_of(key);
  for (;;) {
    text_slot *slot = &texts->slots[at];
    if (slot->text == NULL) break;
    if (slot->key == key &&
        (length <= 7 || same_text(slot->text, bytes, length)))
      return Py_NewRef(slot->text);
    at = (at + 1) & (CACHE_SLOTS - 1);
  }
  text = ascii_text(bytes, length);
  if (text == NULL) return NULL;
  if (texts->used >= CACHE_SLOTS / 2) {
    /* Full: emptied, so that the codes of the column coded now are kept, not those of
     * the first columns coded, of this code or another. */
    drop_slots(texts);
    at = slot_of(key);
  }
  texts->slots[at].key = key;
  texts->slots[at].text = Py_NewRef(text);
  ++texts->used;
  return text;
}

PyObject *code_object(code_texts *texts, char separator, const char *bytes, size_t length) {
  PyObject *list;
  size_t from = 0, count = 0, i;
  if (!separator) return code_text(texts, bytes, length);
  if (length > 0) {
    count = 1;
    for (i = 0; i < length; ++i) count += bytes[i] == separator;
  }
  list = PyList_New((Py_ssize_t)count);
  if (list == NULL) return NULL;
  for (i = 0; i < count; ++i) {
    size_t to = from;
    PyObject *code;
    while (to < length && bytes[to] != separator) ++to;
    code = code_text(texts, bytes + from, to - from);
    if (code == NULL) {
      Py_DECREF(list);
      return NULL;
    }
    PyList_SET_ITEM(list, (Py_ssize_t)i, code);
    from = to + 1;
  }
  return list;
}
