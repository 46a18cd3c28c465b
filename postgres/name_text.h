/* Text arguments as the coders read them: UTF-8, whatever the database's encoding. */
#ifndef QUILMARK_PG_NAME_TEXT_H
#define QUILMARK_PG_NAME_TEXT_H

#include "postgres.h"

#include "fmgr.h"
#include "mb/pg_wchar.h"

/* The text argument ARGNO as PG_GETARG_TEXT_PP gives it, a short header left as it is,
 * without a call when the value is already in memory whole, as a name read from a row
 * mostly is. */
static inline text *qm_text_argument(FunctionCallInfo fcinfo, int argno) {
  struct varlena *value = (struct varlena *)DatumGetPointer(PG_GETARG_DATUM(argno));
  if (VARATT_IS_EXTERNAL(value) || VARATT_IS_COMPRESSED(value))
    return (text *)pg_detoast_datum_packed(value);
  return (text *)value;
}

/* qm_text_utf8 outside a UTF8 database. */
const char *qm_text_converted(text *value, size_t *length);

/* The bytes of TEXT in UTF-8, and their number in *LENGTH. In a UTF8 database these are
 * the argument's own bytes, neither copied nor checked again; in another they are
 * converted, and in SQL_ASCII, which cannot be converted, they are read as UTF-8 and
 * checked. Bytes that are not valid in the database's encoding raise the server's own
 * encoding error. */
static inline const char *qm_text_utf8(text *value, size_t *length) {
  if (GetDatabaseEncoding() != PG_UTF8) return qm_text_converted(value, length);
  *length = VARSIZE_ANY_EXHDR(value);
  return VARDATA_ANY(value);
}

/* Raises the server's invalid-encoding error when the bytes are not valid UTF-8. */
void qm_check_utf8(const char *utf8, size_t length);

/* Raises the error for UTF8 that a coder refused: the server's invalid-encoding error
 * when the bytes are not valid UTF-8, or else an out-of-memory error. Never returns. */
void qm_report_uncoded(const char *utf8, size_t length) pg_attribute_noreturn();

#endif
