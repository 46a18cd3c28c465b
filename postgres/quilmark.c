/* The SQL functions: each code one line on the library's C interface. */
#include "postgres.h"

#include "catalog/pg_type_d.h"
#include "fmgr.h"
#include "utils/array.h"
#include "utils/builtins.h"

#include "alphabet_cache.h"
#include "name_text.h"
#include "quilmark/phonetic.h"

PG_MODULE_MAGIC;

/* The coders of phonetic.h have this form. */
typedef size_t (*qm_coder)(const quilmark_alphabet *alphabet, const char *utf8, size_t length,
                           unsigned options, char *out, size_t capacity);

/* The settings that follow the names: (fold) or (alphabet, fold), told apart by their
 * number, so that one C function serves both SQL signatures. */
static const quilmark_alphabet *settings_of(FunctionCallInfo fcinfo, int names, unsigned *options) {
  const quilmark_alphabet *alphabet = NULL;
  int fold_argument = names;
  if (PG_NARGS() == names + 2) alphabet = qm_alphabet_argument(fcinfo, fold_argument++);
  if (!PG_GETARG_BOOL(fold_argument)) *options |= QUILMARK_NO_FOLD;
  return alphabet;
}

/* Room for every code of a fixed length and every Daitch-Mokotoff result, on the stack:
 * only a long name's Cologne or Refined Soundex code needs memory of its own. */
typedef struct CodeBuffer {
  char *code; /* the NUL-terminated code: in local, or palloc'd when longer */
  size_t length;
  char local[QUILMARK_DAITCH_MOKOTOFF_MAX + 1];
} CodeBuffer;

/* The code of the name in the first argument. */
static void code_of(FunctionCallInfo fcinfo, qm_coder coder, unsigned options, CodeBuffer *out) {
  size_t utf8_length;
  const char *utf8 = qm_text_utf8(qm_text_argument(fcinfo, 0), &utf8_length);
  const quilmark_alphabet *alphabet = settings_of(fcinfo, 1, &options);
  size_t length = coder(alphabet, utf8, utf8_length, options, out->local, sizeof out->local);

  out->code = out->local;
  if (length < QUILMARK_NO_MEMORY && length >= sizeof out->local) {
    out->code = palloc(length + 1);
    length = coder(alphabet, utf8, utf8_length, options, out->code, length + 1);
  }
  /* The three answers for a name not coded are the highest a size_t holds. */
  if (length >= QUILMARK_NO_MEMORY) qm_report_uncoded(utf8, utf8_length);
  out->length = length;
}

/* A code as text: ASCII, so valid in every database encoding. */
static Datum text_code(FunctionCallInfo fcinfo, qm_coder coder, unsigned options) {
  CodeBuffer out;
  code_of(fcinfo, coder, options, &out);
  PG_RETURN_TEXT_P(cstring_to_text_with_len(out.code, (int)out.length));
}

/* A Soundex code, written by the coder straight into the text it is returned in: a call
 * codes a name in a few hundred instructions, so a copy or a conversion of the name or
 * the code would be a good part of its cost. The coder's NUL goes to a spare byte. */
static Datum soundex_text(FunctionCallInfo fcinfo, unsigned options) {
  size_t utf8_length;
  const char *utf8 = qm_text_utf8(qm_text_argument(fcinfo, 0), &utf8_length);
  const quilmark_alphabet *alphabet = settings_of(fcinfo, 1, &options);
  text *result = palloc(VARHDRSZ + 5);
  size_t length = quilmark_soundex_with(alphabet, utf8, utf8_length, options, VARDATA(result));

  if (length > 4) qm_report_uncoded(utf8, utf8_length);
  SET_VARSIZE(result, VARHDRSZ + length);
  PG_RETURN_TEXT_P(result);
}

/* Codes joined by "|" as a text[]; no code is the empty array. Double Metaphone's are
 * always two, the primary and the alternate, even when they are the same. */
static Datum array_code(FunctionCallInfo fcinfo, qm_coder coder, unsigned options) {
  CodeBuffer out;
  Datum *elements;
  int count = 0;
  char *start;

  code_of(fcinfo, coder, options, &out);
  elements = palloc(sizeof(Datum) * (out.length / 2 + 1));
  start = out.code;
  while (out.length > 0) {
    char *end = strchr(start, '|');
    size_t size = end != NULL ? (size_t)(end - start) : strlen(start);
    elements[count++] = PointerGetDatum(cstring_to_text_with_len(start, (int)size));
    if (end == NULL) break;
    start = end + 1;
  }
  PG_RETURN_ARRAYTYPE_P(construct_array(elements, count, TEXTOID, -1, false, TYPALIGN_INT));
}

/* The comparisons of two names in soundex.h and phonetic.h have this form: a negative
 * answer when either name is not valid UTF-8. */
typedef int (*qm_comparer)(const quilmark_alphabet *alphabet, const char *a, size_t a_length,
                           const char *b, size_t b_length, unsigned options);

/* The comparison of the first two arguments; inlined, so that each SQL function calls its
 * comparison directly. */
static pg_attribute_always_inline int compared(FunctionCallInfo fcinfo, qm_comparer comparer,
                                               unsigned options) {
  size_t a_length, b_length;
  const char *a = qm_text_utf8(qm_text_argument(fcinfo, 0), &a_length);
  const char *b = qm_text_utf8(qm_text_argument(fcinfo, 1), &b_length);
  const quilmark_alphabet *alphabet = settings_of(fcinfo, 2, &options);
  int answer = comparer(alphabet, a, a_length, b, b_length, options);

  if (answer < 0) {
    qm_check_utf8(a, a_length);
    qm_report_uncoded(b, b_length);
  }
  return answer;
}

/* A similarity as a number, as Soundex's 0 to 4. */
static Datum integer_comparison(FunctionCallInfo fcinfo, qm_comparer comparer, unsigned options) {
  PG_RETURN_INT32(compared(fcinfo, comparer, options));
}

/* Whether the names are alike. */
static Datum boolean_comparison(FunctionCallInfo fcinfo, qm_comparer comparer, unsigned options) {
  PG_RETURN_BOOL(compared(fcinfo, comparer, options) != 0);
}

/* One SQL function: its C name, the coder (or the comparison) and its options, and how the
 * result is returned. A code that phonetic.h gains joins with a line here and its two
 * signatures (with and without a table) in quilmark--1.0.sql. Soundex, the code most called, has a
 * way of its own above. */
#define QM_CODE(sql_function, coder, options, result) \
  PG_FUNCTION_INFO_V1(sql_function);                  \
  Datum sql_function(PG_FUNCTION_ARGS) { return result(fcinfo, coder, options); }

PG_FUNCTION_INFO_V1(qm_pg_soundex);
Datum qm_pg_soundex(PG_FUNCTION_ARGS) { return soundex_text(fcinfo, 0); }

PG_FUNCTION_INFO_V1(qm_pg_russell_soundex);
Datum qm_pg_russell_soundex(PG_FUNCTION_ARGS) { return soundex_text(fcinfo, QUILMARK_RUSSELL); }

QM_CODE(qm_pg_daitch_mokotoff, quilmark_daitch_mokotoff_with, 0, array_code)
QM_CODE(qm_pg_cologne, quilmark_cologne_with, 0, text_code)
QM_CODE(qm_pg_refined_soundex, quilmark_refined_soundex_with, 0, text_code)
QM_CODE(qm_pg_nysiis, quilmark_nysiis_with, 0, text_code)
QM_CODE(qm_pg_caverphone, quilmark_caverphone_with, 0, text_code)
QM_CODE(qm_pg_match_rating, quilmark_match_rating_with, 0, text_code)
QM_CODE(qm_pg_metaphone, quilmark_metaphone_with, 0, text_code)
QM_CODE(qm_pg_double_metaphone, quilmark_double_metaphone_with, 0, array_code)

QM_CODE(qm_pg_difference, quilmark_difference_with, 0, integer_comparison)
QM_CODE(qm_pg_russell_difference, quilmark_difference_with, QUILMARK_RUSSELL, integer_comparison)
QM_CODE(qm_pg_match_rating_similar, quilmark_match_rating_similar_with, 0, boolean_comparison)

PG_FUNCTION_INFO_V1(qm_pg_version);
Datum qm_pg_version(PG_FUNCTION_ARGS) { PG_RETURN_TEXT_P(cstring_to_text(quilmark_version())); }
