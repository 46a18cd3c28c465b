/* The names and arguments of the extension's SQL functions, from the table of codes. */
#include "sql_functions.h"

#include <stdio.h>
#include <string.h>

#include "codes_1_0.h"

static const qm_setting_word name_types[] = {
    {"generic", QUILMARK_GENERIC},
    {"ashkenazi", QUILMARK_ASHKENAZI},
    {"sephardic", QUILMARK_SEPHARDIC},
    {NULL, 0},
};

/* The approximate rules are the absence of QUILMARK_EXACT, so "approx" adds no bits and leaves the
   options as they were. */
static const qm_setting_word rule_types[] = {
    {"approx", 0},
    {"exact", QUILMARK_EXACT},
    {NULL, 0},
};

/* The defaults are SQL source text, which is why those of type text carry their own quotes. A
   boolean may set its bits on either side: fold adds QUILMARK_NO_FOLD when false and nothing when
   true, words_apart adds its bit when true and nothing when false. */
const qm_setting qm_settings[] = {
    {QUILMARK_READS_FOLD, "fold", "boolean", "true", QM_SETTING_BOOLEAN, 0, QUILMARK_NO_FOLD, NULL},
    {QUILMARK_READS_MAX_LENGTH, "max_length", "integer", "0", QM_SETTING_NUMBER, 0, 0, NULL},
    {QUILMARK_READS_NAME_TYPE, "name_type", "text", "'generic'", QM_SETTING_WORD, 0, 0, name_types},
    {QUILMARK_READS_RULE_TYPE, "rule_type", "text", "'approx'", QM_SETTING_WORD, 0, 0, rule_types},
    {QUILMARK_READS_LANGUAGES, "languages", "text", "''", QM_SETTING_TEXT, 0, 0, NULL},
    {QUILMARK_READS_WORDS, "words_apart", "boolean", "false", QM_SETTING_BOOLEAN,
     QUILMARK_WORDS_APART, 0, NULL},
};
const size_t qm_setting_count = sizeof qm_settings / sizeof qm_settings[0];
/* Stops the build when the table outgrows QM_SETTINGS_MAX, the size of the arrays each call site
   keeps: the array type would then have a length of -1. */
typedef char
    qm_settings_fit[sizeof qm_settings / sizeof qm_settings[0] <= QM_SETTINGS_MAX ? 1 : -1];

int qm_setting_is_later(const quilmark_code *code, const qm_setting *setting) {
  size_t i;
  /* Fold belongs to the 1.0 forms themselves, so it is not later even for a code in the 1.0 list. */
  if (setting->reads == QUILMARK_READS_FOLD) return 0;
  for (i = 0; i < sizeof qm_codes_1_0 / sizeof qm_codes_1_0[0]; ++i)
    if (strcmp(code->name, qm_codes_1_0[i]) == 0) return 1;
  return 0;
}

int qm_has_later_settings(const quilmark_code *code) {
  size_t i;
  for (i = 0; i < qm_setting_count; ++i)
    if ((code->reads & qm_settings[i].reads) && qm_setting_is_later(code, &qm_settings[i]))
      return 1;
  return 0;
}

const qm_setting *qm_setting_named(const char *argument) {
  size_t i;
  for (i = 0; i < qm_setting_count; ++i)
    if (strcmp(qm_settings[i].argument, argument) == 0) return &qm_settings[i];
  return NULL;
}

int qm_takes_alphabet(const quilmark_code *code) {
  return (code->reads & QUILMARK_READS_ALPHABET) != 0;
}

/* Function KIND of CODE into *FUNCTION, if the code has it: 0 the code itself, 1 its
 * variant, 2 its comparison, 3 the comparison under the variant. */
static int function_of(const quilmark_code *code, int kind, qm_sql_function *function) {
  /* Kind 3, for example, is odd and at least 2: the comparison under the variant. */
  const int variant = kind % 2 == 1, comparison = kind >= 2;
  if (variant && code->variant == NULL) return 0;
  if (comparison && (code->compare_kind == QUILMARK_COMPARES_NONE || code->compare == NULL))
    return 0;
  /* A variant "russell" of a code "soundex" gives qm_russell_soundex. A name of more than 63
     characters would be cut to fit. */
  snprintf(function->name, sizeof function->name, "qm_%s%s%s", variant ? code->variant : "",
           variant ? "_" : "", comparison ? code->compare_name : code->name);
  function->code = code;
  function->options = variant ? code->variant_options : 0;
  function->names = comparison ? 2 : 1;
  if (!comparison) function->result = code->separator != 0 ? QM_RESULT_CODES : QM_RESULT_TEXT;
  else
    function->result =
        code->compare_kind == QUILMARK_COMPARES_COUNT ? QM_RESULT_COUNT : QM_RESULT_TRUTH;
  return 1;
}

int qm_sql_function_at(size_t index, qm_sql_function *function) {
  size_t count, i;
  const quilmark_code *codes = quilmark_codes(&count);
  for (i = 0; i < count; ++i) {
    int kind;
    /* The index is counted down only when function_of succeeds, so a kind the code lacks takes no
       number: for a first code with a comparison but no variant, index 1 is the comparison. A
       return of 0 can still leave *FUNCTION overwritten. */
    for (kind = 0; kind < 4; ++kind)
      if (function_of(&codes[i], kind, function) && index-- == 0) return 1;
  }
  return 0;
}

int qm_sql_function_named(const char *name, qm_sql_function *function) {
  size_t i;
  /* Each step walks the table again from its start. The match is exact in case, and the first one
     wins. */
  for (i = 0; qm_sql_function_at(i, function); ++i)
    if (strcmp(function->name, name) == 0) return 1;
  return 0;
}
