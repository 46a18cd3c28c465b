/*
 * Codes a batch of names into one growing buffer, with a place for each name that holds where its
 * code starts and its length, or a marker when there is none. column_init comes first; column_code
 * can then run repeatedly on the same column, each run overwriting the last and reusing its
 * memory, until column_free. Starts are offsets, not pointers, because the buffer may move as it
 * grows. A 0 returned means memory ran out.
 */
#include "column.h"

#include <stdlib.h>

/* Makes sure ROOM bytes are free after USED, at least doubling so that many small additions cost
   few reallocations: with 100 bytes, 90 used and 20 wanted, it grows to 200. On failure the old
   buffer stays in the column, for column_free to release. */
static int reserve(coded_column *column, size_t room) {
  size_t capacity;
  char *bytes;
  if (column->capacity - column->used >= room) return 1;
  capacity = column->capacity * 2;
  if (capacity < column->used + room) capacity = column->used + room;
  bytes = realloc(column->bytes, capacity);
  if (bytes == NULL) return 0;
  column->bytes = bytes;
  column->capacity = capacity;
  return 1;
}

void column_init(coded_column *column) {
  column->bytes = NULL;
  column->used = column->capacity = 0;
  column->places = NULL;
  column->place_count = 0;
  column->pointers = NULL;
  column->lengths = NULL;
}

/* The names at once through the kind's coder of many, five bytes a code: four
 * characters or none. A code left
 * empty is either a name without a letter or one that is not UTF-8; only when the coder
 * counted any of the latter is each empty one asked again. */
static int code_many(const code_kind *kind, const quilmark_alphabet *alphabet, unsigned options,
                     const name_text *names, size_t count, coded_column *column) {
  size_t i, invalid;
  if (!reserve(column, count * 5 + 1)) return 0;
  for (i = 0; i < count; ++i) {
    /* A missing name still takes a slot, as an empty string, so that code i stays at byte 5 * i;
       its place is marked below. */
    column->pointers[i] = names[i].utf8 != NULL ? names[i].utf8 : "";
    column->lengths[i] = names[i].utf8 != NULL ? names[i].length : 0;
  }
  invalid = kind->many(alphabet, column->pointers, column->lengths, count, options, column->bytes);
  for (i = 0; i < count; ++i) {
    column_place *place = &column->places[i];
    const char *code = column->bytes + 5 * i;
    place->start = 5 * i;
    place->length = names[i].utf8 == NULL ? COLUMN_NO_NAME : code[0] == '\0' ? 0 : 4;
    if (invalid > 0 && place->length == 0) {
      char again[5];
      place->length = kind->code(alphabet, names[i].utf8, names[i].length, options, again,
                                 sizeof again) == QUILMARK_INVALID_UTF8
                          ? COLUMN_INVALID
                          : 0;
    }
  }
  column->used = 5 * count;
  return 1;
}

int column_code(const code_kind *kind, const quilmark_alphabet *alphabet, unsigned options,
                const name_text *names, size_t count, coded_column *column) {
  size_t i;
  column->used = 0;
  if (column->place_count < count) {
    free(column->places);
    free(column->pointers);
    free(column->lengths);
    column->places = malloc(count * sizeof *column->places);
    column->pointers = malloc(count * sizeof *column->pointers);
    column->lengths = malloc(count * sizeof *column->lengths);
    /* If one allocation fails, a count of 0 makes the next call with names free and allocate all
       three again. */
    column->place_count =
        column->places == NULL || column->pointers == NULL || column->lengths == NULL ? 0 : count;
    if (column->place_count == 0) return 0;
  }
  if (kind->many != NULL) return code_many(kind, alphabet, options, names, count, column);
  if (!reserve(column, count * 4 + kind->room)) return 0;
  for (i = 0; i < count; ++i) {
    column_place *place = &column->places[i];
    size_t length;
    place->start = column->used;
    if (names[i].utf8 == NULL) {
      place->length = COLUMN_NO_NAME;
      continue;
    }
    if (!reserve(column, kind->room)) return 0;
    length = kind->code(alphabet, names[i].utf8, names[i].length, options,
                        column->bytes + column->used, column->capacity - column->used);
    /* A length equal to the free space was cut too, since the NUL needs a byte. */
    if (length != QUILMARK_INVALID_UTF8 && length >= column->capacity - column->used) {
      /* A code longer than the room: once more with room for all of it. */
      if (!reserve(column, length + 1)) return 0;
      length = kind->code(alphabet, names[i].utf8, names[i].length, options,
                          column->bytes + column->used, column->capacity - column->used);
    }
    place->length = length;
    /* The NUL is not counted, so the next code overwrites it: codes lie end to end, and only the
       lengths separate them. */
    if (length != QUILMARK_INVALID_UTF8) column->used += length;
  }
  return 1;
}

void column_free(coded_column *column) {
  free(column->bytes);
  free(column->places);
  free(column->pointers);
  free(column->lengths);
  column_init(column);
}
