/* The codes whose functions version 1.0 shipped, each with fold as its one setting beside
 * the table: this list stays as 1.0 shipped it. A setting these codes gained later is
 * taken by forms of their own (sql_functions.h). */
#ifndef QM_CODES_1_0_H
#define QM_CODES_1_0_H

static const char *const qm_codes_1_0[] = {
    "soundex",    "daitch_mokotoff", "cologne",   "refined_soundex",  "nysiis",
    "caverphone", "match_rating",    "metaphone", "double_metaphone",
};

#endif
