/* One parsed alphabet table for each call site: the argument is most often the same
 * constant or column value row after row, and parsing it every row would cost more than
 * coding the name. */
#include "alphabet_cache.h"

#include "name_text.h"
#include "utils/memutils.h"

/* The library's table lives outside PostgreSQL's memory: freed when the call site's
 * memory goes. */
static void free_table(void *arg) {
  AlphabetCache *cache = arg;
  quilmark_alphabet_free(cache->table);
  cache->table = NULL;
}

void qm_alphabet_cache_init(AlphabetCache *cache, MemoryContext memory) {
  memset(cache, 0, sizeof *cache);
  cache->free_callback.func = free_table;
  cache->free_callback.arg = cache;
  MemoryContextRegisterResetCallback(memory, &cache->free_callback);
}

const quilmark_alphabet *qm_alphabet_of(AlphabetCache *cache, MemoryContext memory, text *value) {
  size_t length;
  const char *utf8 = qm_text_utf8(value, &length);
  char *copy;
  quilmark_alphabet *table;

  if (cache->table != NULL && cache->length == length && memcmp(cache->text, utf8, length) == 0)
    return cache->table;

  /* Copied first: an allocation that fails then leaves no table behind. */
  copy = MemoryContextAlloc(memory, length + 1);
  memcpy(copy, utf8, length);
  copy[length] = '\0';
  table = quilmark_alphabet_from_text(copy, length);
  if (table == NULL) {
    pfree(copy);
    ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("not an alphabet table"),
                    errdetail("A table is three lines: its name, the characters to replace, "
                              "and their replacements at the same places.")));
  }
  quilmark_alphabet_free(cache->table);
  if (cache->text != NULL) pfree(cache->text);
  cache->text = copy;
  cache->length = length;
  cache->table = table;
  return table;
}
