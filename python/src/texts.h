/* The strs of codes, made once each: a column has few distinct codes (the census list's
 * 88,799 names about 5,000 Soundex codes), and making a str costs about as much as coding
 * the name. Touched only with the interpreter lock held. */
#ifndef QUILMARK_PY_TEXTS_H
#define QUILMARK_PY_TEXTS_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <stdint.h>
#include <string.h>

/* A word loaded from memory in the order of its bytes. */
static inline uint32_t le32(uint32_t w) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return __builtin_bswap32(w);
#else
  return w;
#endif
}

/* A Soundex code, a letter A-Z and three digits 0-6, has a place of its own in a table of
 * every such code, found with no hashing; other codes of up to 15 bytes are kept in a
 * table of fixed size that is emptied when it is half full, and so are the parts of a
 * joined code of up to 15 bytes, as a tuple of their strs. */
#define SOUNDEX_CODES (26 * 7 * 7 * 7)

typedef struct {
  uint64_t words[2]; /* the code's key (texts.c) */
  PyObject *text;    /* NULL: a free slot */
  uint64_t unused;   /* a slot in one line of the cache, not two */
} text_slot;

typedef struct {
  text_slot *slots;
  size_t used;
  size_t emptied;     /* how many times the slots were emptied */
  PyObject **soundex; /* SOUNDEX_CODES places */
} code_texts;

int texts_init(code_texts *texts);
void texts_free(code_texts *texts);

/* A Soundex code's place in the table as the sum of one value for each of its four bytes:
 * at least SOUNDEX_CODES for any byte out of its range (and for an empty code). */
extern uint16_t soundex_weights[4][256];

/* The place of the four bytes at BYTES among the Soundex codes, at least SOUNDEX_CODES when
 * they are none. One load of the four, which the coder has just stored. */
static inline unsigned soundex_place(const char *bytes) {
  uint32_t w;
  memcpy(&w, bytes, 4);
  w = le32(w);
  return (unsigned)soundex_weights[0][w & 255] + soundex_weights[1][w >> 8 & 255] +
         soundex_weights[2][w >> 16 & 255] + soundex_weights[3][w >> 24];
}

/* The str of the Soundex code at place AT (below SOUNDEX_CODES), a new reference: inline,
 * as a Soundex column makes one a name. */
PyObject *soundex_text_made(code_texts *texts, unsigned at, const char *bytes);
static inline PyObject *soundex_text_at(code_texts *texts, unsigned at, const char *bytes) {
  PyObject *text = texts->soundex[at];
  return text != NULL ? Py_NewRef(text) : soundex_text_made(texts, at, bytes);
}

/* The str of a code of LENGTH bytes of ASCII, a new reference. */
PyObject *code_text(code_texts *texts, const char *bytes, size_t length);

/* The strs of COUNT codes of ASCII, the LENGTHS[j] bytes at BYTES[j], each with 16 bytes
 * readable from its start, into OUT, new references: looked up together, so that the
 * table's misses overlap, as they do not one code at a time. COUNT is at most
 * TEXTS_MANY_MOST. 0, or -1 with the exception set and no reference kept. */
#define TEXTS_MANY_MOST 256
int code_texts_many(code_texts *texts, const char *const *bytes, const uint32_t *lengths,
                    size_t count, PyObject **out);

/* The same for codes of several parts joined by SEPARATOR, each made a list of its parts'
 * strs (an empty code an empty list). */
int code_lists_many(code_texts *texts, char separator, const char *const *bytes,
                    const uint32_t *lengths, size_t count, PyObject **out);

/* A code as a function gives it: its str, or for a code that gives several (SEPARATOR
 * not 0) a list of their strs. */
PyObject *code_object(code_texts *texts, char separator, const char *bytes, size_t length);

#endif
