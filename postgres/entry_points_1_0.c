/* The C functions that version 1.0's script names, one for each SQL function: a database
 * whose extension is still at 1.0, and CREATE EXTENSION quilmark VERSION '1.0', call these.
 * Each is the function of its result's shape, which finds its code by the SQL name it is
 * called by. Version 1.1 and later name only those; this list stays as 1.0 shipped it. */
#include "postgres.h"

#include "fmgr.h"

Datum qm_pg_text(PG_FUNCTION_ARGS);
Datum qm_pg_codes(PG_FUNCTION_ARGS);
Datum qm_pg_count(PG_FUNCTION_ARGS);
Datum qm_pg_truth(PG_FUNCTION_ARGS);

#define QM_1_0(c_function, shape)  \
  PG_FUNCTION_INFO_V1(c_function); \
  Datum c_function(PG_FUNCTION_ARGS) { return shape(fcinfo); }

QM_1_0(qm_pg_soundex, qm_pg_text)
QM_1_0(qm_pg_russell_soundex, qm_pg_text)
QM_1_0(qm_pg_daitch_mokotoff, qm_pg_codes)
QM_1_0(qm_pg_cologne, qm_pg_text)
QM_1_0(qm_pg_refined_soundex, qm_pg_text)
QM_1_0(qm_pg_nysiis, qm_pg_text)
QM_1_0(qm_pg_caverphone, qm_pg_text)
QM_1_0(qm_pg_match_rating, qm_pg_text)
QM_1_0(qm_pg_metaphone, qm_pg_text)
QM_1_0(qm_pg_double_metaphone, qm_pg_codes)
QM_1_0(qm_pg_difference, qm_pg_count)
QM_1_0(qm_pg_russell_difference, qm_pg_count)
QM_1_0(qm_pg_match_rating_similar, qm_pg_truth)
