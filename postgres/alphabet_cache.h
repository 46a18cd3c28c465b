/* National alphabet tables given as text arguments, parsed once for each call site. */
#ifndef QUILMARK_PG_ALPHABET_CACHE_H
#define QUILMARK_PG_ALPHABET_CACHE_H

#include "postgres.h"

#include "fmgr.h"
#include "quilmark/soundex.h"

/* The table whose three lines are the text argument ARGNO of the call. The parsed table
 * is kept with the call site and parsed again only when the text changes; it is freed with
 * the call site's memory. Text that is no table raises an error. */
const quilmark_alphabet *qm_alphabet_argument(FunctionCallInfo fcinfo, int argno);

#endif
