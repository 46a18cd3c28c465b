/* National alphabet tables given as text arguments, parsed once for each call site. */
#ifndef QUILMARK_PG_ALPHABET_CACHE_H
#define QUILMARK_PG_ALPHABET_CACHE_H

#include "postgres.h"

#include "fmgr.h"
#include "quilmark/soundex.h"

/* The table last parsed at one call site, kept in the call site's memory. */
typedef struct AlphabetCache {
  char *text; /* the UTF-8 the table was parsed from */
  size_t length;
  quilmark_alphabet *table; /* NULL until a table was parsed */
  MemoryContextCallback free_callback;
} AlphabetCache;

/* Makes CACHE empty, its table freed when the memory MEMORY goes. */
void qm_alphabet_cache_init(AlphabetCache *cache, MemoryContext memory);

/* The table whose three lines are VALUE. The parsed table is kept in CACHE and parsed again
 * only when the text changes. Text that is no table raises an error. */
const quilmark_alphabet *qm_alphabet_of(AlphabetCache *cache, MemoryContext memory, text *value);

#endif
