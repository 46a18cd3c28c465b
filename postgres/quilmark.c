/* The SQL functions: each code one line on the library's C interface. */
#include "postgres.h"

#include "catalog/pg_type_d.h"
#include "fmgr.h"
#include "utils/array.h"
#include "utils/builtins.h"

#include "name_text.h"
#include "quilmark/phonetic.h"

PG_MODULE_MAGIC;

/* The coders of phonetic.h have this form; Soundex is brought to it below. */
typedef size_t (*qm_coder)(const quilmark_alphabet *alphabet, const char *utf8, size_t length,
                           unsigned options, char *out, size_t capacity);

static size_t soundex_coder(const quilmark_alphabet *alphabet, const char *utf8, size_t length,
                            unsigned options, char *out, size_t capacity) {
  char code[5];
  size_t code_length = quilmark_soundex_with(alphabet, utf8, length, options, code);
  if (code_length != QUILMARK_INVALID_UTF8) strlcpy(out, code, capacity);
  return code_length;
}

/* The code of the name in argument 0, with the settings of the arguments after it:
 * (name, fold). Returned in palloc'd memory, NUL-terminated, its length in *LENGTH. */
static char *code_of(FunctionCallInfo fcinfo, qm_coder coder, unsigned options, size_t *length) {
  text *name = PG_GETARG_TEXT_PP(0);
  bool fold = PG_GETARG_BOOL(1);
  size_t utf8_length;
  const char *utf8 = qm_text_utf8(name, &utf8_length);
  /* Fits every Soundex and Daitch-Mokotoff result; a longer one is coded again. */
  char *out = palloc(QUILMARK_DAITCH_MOKOTOFF_MAX + 1);
  size_t out_length;

  if (!fold) options |= QUILMARK_NO_FOLD;
  out_length = coder(NULL, utf8, utf8_length, options, out, QUILMARK_DAITCH_MOKOTOFF_MAX + 1);
  if (out_length == QUILMARK_INVALID_UTF8) qm_report_uncoded(utf8, utf8_length);
  if (out_length > QUILMARK_DAITCH_MOKOTOFF_MAX) {
    out = repalloc(out, out_length + 1);
    out_length = coder(NULL, utf8, utf8_length, options, out, out_length + 1);
    if (out_length == QUILMARK_INVALID_UTF8) qm_report_uncoded(utf8, utf8_length);
  }
  *length = out_length;
  return out;
}

/* A code as text: ASCII, so valid in every database encoding. */
static Datum text_code(FunctionCallInfo fcinfo, qm_coder coder, unsigned options) {
  size_t length;
  char *code = code_of(fcinfo, coder, options, &length);
  PG_RETURN_TEXT_P(cstring_to_text_with_len(code, (int)length));
}

/* Codes joined by "|" as a text[]; no code is the empty array. */
static Datum array_code(FunctionCallInfo fcinfo, qm_coder coder, unsigned options) {
  size_t length;
  char *codes = code_of(fcinfo, coder, options, &length);
  Datum *elements = palloc(sizeof(Datum) * (length / 2 + 1));
  int count = 0;
  char *start = codes;

  while (length > 0) {
    char *end = strchr(start, '|');
    size_t size = end != NULL ? (size_t)(end - start) : strlen(start);
    elements[count++] = PointerGetDatum(cstring_to_text_with_len(start, (int)size));
    if (end == NULL) break;
    start = end + 1;
  }
  PG_RETURN_ARRAYTYPE_P(construct_array(elements, count, TEXTOID, -1, false, TYPALIGN_INT));
}

/* One SQL function: its C name, the coder and its options, and how the result is returned. */
#define QM_CODE(sql_function, coder, options, result) \
  PG_FUNCTION_INFO_V1(sql_function);                  \
  Datum sql_function(PG_FUNCTION_ARGS) { return result(fcinfo, coder, options); }

QM_CODE(qm_pg_soundex, soundex_coder, 0, text_code)
QM_CODE(qm_pg_russell_soundex, soundex_coder, QUILMARK_RUSSELL, text_code)
QM_CODE(qm_pg_daitch_mokotoff, quilmark_daitch_mokotoff_with, 0, array_code)
QM_CODE(qm_pg_cologne, quilmark_cologne_with, 0, text_code)
