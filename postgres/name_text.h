/* Text arguments as the coders read them: UTF-8, whatever the database's encoding. */
#ifndef QUILMARK_PG_NAME_TEXT_H
#define QUILMARK_PG_NAME_TEXT_H

#include "postgres.h"

/* The bytes of TEXT in UTF-8, and their number in *LENGTH. In a UTF8 database these are
 * the argument's own bytes; in another they are converted, and in SQL_ASCII, which
 * cannot be converted, they are read as UTF-8 and checked. Bytes that are not valid in
 * the database's encoding raise the server's own encoding error. */
const char *qm_text_utf8(text *value, size_t *length);

/* Raises the server's invalid-encoding error when the bytes are not valid UTF-8. */
void qm_check_utf8(const char *utf8, size_t length);

/* Raises the error for UTF8 that a coder refused: the server's invalid-encoding error
 * when the bytes are not valid UTF-8, or else an out-of-memory error. Never returns. */
void qm_report_uncoded(const char *utf8, size_t length) pg_attribute_noreturn();

#endif
