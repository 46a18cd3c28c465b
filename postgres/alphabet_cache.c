/* One parsed alphabet table for each call site: the argument is most often the same
 * constant or column value row after row, and parsing it every row would cost more than
 * coding the name. */
#include "alphabet_cache.h"

#include "name_text.h"
#include "utils/memutils.h"

typedef struct AlphabetCache {
  char *text; /* the UTF-8 the table was parsed from */
  size_t length;
  quilmark_alphabet *table; /* NULL until a table was parsed */
  MemoryContextCallback free_callback;
} AlphabetCache;

/* The library's table lives outside PostgreSQL's memory: freed when the call site's
 * memory goes. */
static void free_table(void *arg) {
  AlphabetCache *cache = arg;
  quilmark_alphabet_free(cache->table);
  cache->table = NULL;
}

static AlphabetCache *cache_of(FmgrInfo *flinfo) {
  AlphabetCache *cache = flinfo->fn_extra;
  if (cache == NULL) {
    cache = MemoryContextAllocZero(flinfo->fn_mcxt, sizeof *cache);
    cache->free_callback.func = free_table;
    cache->free_callback.arg = cache;
    MemoryContextRegisterResetCallback(flinfo->fn_mcxt, &cache->free_callback);
    flinfo->fn_extra = cache;
  }
  return cache;
}

const quilmark_alphabet *qm_alphabet_argument(FunctionCallInfo fcinfo, int argno) {
  size_t length;
  const char *utf8 = qm_text_utf8(PG_GETARG_TEXT_PP(argno), &length);
  AlphabetCache *cache = cache_of(fcinfo->flinfo);
  char *text;
  quilmark_alphabet *table;

  if (cache->table != NULL && cache->length == length && memcmp(cache->text, utf8, length) == 0)
    return cache->table;

  /* Copied first: an allocation that fails then leaves no table behind. */
  text = MemoryContextAlloc(fcinfo->flinfo->fn_mcxt, length + 1);
  memcpy(text, utf8, length);
  text[length] = '\0';
  table = quilmark_alphabet_from_text(text, length);
  if (table == NULL) {
    pfree(text);
    ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("not an alphabet table"),
                    errdetail("A table is three lines: its name, the characters to replace, "
                              "and their replacements at the same places.")));
  }
  quilmark_alphabet_free(cache->table);
  if (cache->text != NULL) pfree(cache->text);
  cache->text = text;
  cache->length = length;
  cache->table = table;
  return table;
}
