#include "column.h"

#include <stdlib.h>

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
}

int column_code(const code_kind *kind, const quilmark_alphabet *alphabet, unsigned options,
                const name_text *names, size_t count, coded_column *column) {
  size_t i;
  column->used = 0;
  if (column->place_count < count) {
    free(column->places);
    column->places = malloc(count * sizeof *column->places);
    column->place_count = column->places == NULL ? 0 : count;
    if (column->places == NULL) return 0;
  }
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
    if (length != QUILMARK_INVALID_UTF8 && length >= column->capacity - column->used) {
      /* A code longer than the room: once more with room for all of it. */
      if (!reserve(column, length + 1)) return 0;
      length = kind->code(alphabet, names[i].utf8, names[i].length, options,
                          column->bytes + column->used, column->capacity - column->used);
    }
    place->length = length;
    if (length != QUILMARK_INVALID_UTF8) column->used += length;
  }
  return 1;
}

void column_free(coded_column *column) {
  free(column->bytes);
  free(column->places);
  column_init(column);
}
