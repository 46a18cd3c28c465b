/* The extension's SQL functions, made from the library's table of codes: their names,
 * their arguments and what they return, for the script that creates them and for the C
 * functions that serve them, which find their code by the name they are called by. */
#ifndef QUILMARK_PG_SQL_FUNCTIONS_H
#define QUILMARK_PG_SQL_FUNCTIONS_H

#include <stddef.h>

#include "quilmark/codes.h"

/* What a function returns, each served by a C function of its own. */
typedef enum qm_result {
  QM_RESULT_TEXT,  /* one code: text */
  QM_RESULT_CODES, /* a code's several codes: text[] */
  QM_RESULT_COUNT, /* a comparison's number: integer */
  QM_RESULT_TRUTH  /* a comparison's answer: boolean */
} qm_result;

/* A setting argument after the names (and the alphabet): its SQL name, type and default,
 * and how its value becomes settings. */
typedef enum qm_setting_kind {
  QM_SETTING_BOOLEAN, /* true sets bits, false clears them */
  QM_SETTING_WORD,    /* one of a list of words, each its bits */
  QM_SETTING_NUMBER,  /* quilmark_settings.max_length */
  QM_SETTING_TEXT     /* quilmark_settings.languages */
} qm_setting_kind;

typedef struct qm_setting_word {
  const char *word;
  unsigned bits;
} qm_setting_word;

typedef struct qm_setting {
  unsigned reads; /* the QUILMARK_READS_* bit of the codes that take it */
  const char *argument;
  const char *type;
  const char *default_value;
  qm_setting_kind kind;
  unsigned bits;                /* QM_SETTING_BOOLEAN: the bits of true; 0 with invert */
  unsigned unset_bits;          /* QM_SETTING_BOOLEAN: the bits of false */
  const qm_setting_word *words; /* QM_SETTING_WORD: ended by a NULL word */
} qm_setting;

/* Every setting argument, in the order a function takes those its code reads; at most
 * QM_SETTINGS_MAX of them. */
#define QM_SETTINGS_MAX 8
extern const qm_setting qm_settings[];
extern const size_t qm_setting_count;

typedef struct qm_sql_function {
  char name[64]; /* qm_soundex, qm_russell_soundex, qm_difference, ... */
  const quilmark_code *code;
  unsigned options; /* the variant's options, for a variant */
  int names;        /* 1 for a code, 2 for a comparison */
  qm_result result;
} qm_sql_function;

/* The SQL function INDEX of the table into *FUNCTION: each code (qm_NAME), its variant
 * (qm_VARIANT_NAME), its comparison (qm_COMPARE_NAME) and the variant's comparison; 0 past
 * the last. */
int qm_sql_function_at(size_t index, qm_sql_function *function);

/* The SQL function of that NAME into *FUNCTION; 0 for none. */
int qm_sql_function_named(const char *name, qm_sql_function *function);

/* Whether a function of that code takes a table: then it has two forms, with and without
 * it. */
int qm_takes_alphabet(const quilmark_code *code);

/* Whether SETTING, which CODE reads, came to a code whose functions 1.0 shipped after it
 * (a length, say). Such a setting is taken by forms of their own, where it
 * is required: a 1.0 form given another argument could not be replaced by an update, and
 * would then stand beside the new one, which no call could choose between. */
int qm_setting_is_later(const quilmark_code *code, const qm_setting *setting);
/* Whether CODE reads a setting of that kind: then its functions have the forms of the
 * later settings too. */
int qm_has_later_settings(const quilmark_code *code);

/* The setting whose argument is named ARGUMENT; NULL for none. */
const qm_setting *qm_setting_named(const char *argument);

#endif
