/* The database's text converted to the UTF-8 that the coders read. */
#include "name_text.h"

#include <limits.h>

const char *qm_text_converted(text *value, size_t *length) {
  const char *bytes = VARDATA_ANY(value);
  int size = VARSIZE_ANY_EXHDR(value);
  char *converted;

  *length = (size_t)size;
  /* Checks SQL_ASCII bytes as UTF-8 and returns them; converts any other encoding into a
   * new NUL-terminated string. */
  converted = pg_server_to_any(bytes, size, PG_UTF8);
  if (converted != bytes) *length = strlen(converted);
  return converted;
}

void qm_check_utf8(const char *utf8, size_t length) {
  /* The same check as the server's own conversions, so the same SQLSTATE and message.
   * A text value is far below INT_MAX bytes. */
  pg_verify_mbstr(PG_UTF8, utf8, (int)Min(length, (size_t)INT_MAX), false);
}

void qm_report_uncoded(const char *utf8, size_t length) {
  qm_check_utf8(utf8, length);
  ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("out of memory"),
                  errdetail("Could not code a name of %zu bytes.", length)));
}
