/* The SQL functions: one C function for each shape of result, serving every code of the
 * library's table. Each finds its code by the SQL name it is called by, once a call site,
 * so that a code the table gains has its functions with no change here. */
#include "postgres.h"

#include "access/htup_details.h"
#include "catalog/pg_type_d.h"
#include "fmgr.h"
#include "funcapi.h"
#include "lib/stringinfo.h"
#include "miscadmin.h"
#include "utils/array.h"
#include "utils/builtins.h"
#include "utils/lsyscache.h"
#include "utils/memutils.h"
#include "utils/syscache.h"

#include "alphabet_cache.h"
#include "name_text.h"
#include "sql_functions.h"

PG_MODULE_MAGIC;

/* What a call site keeps from one call to the next in fn_extra: its function, the settings
 * every call starts from, and the last table it parsed. */
typedef struct CallSite {
  qm_sql_function function;
  quilmark_settings defaults; /* the function's options and the interrupt check */
  bool utf8_database;         /* the names' bytes are UTF-8 as they are */
  int alphabet_argument; /* the table's argument, or -1 for a form without one */
  int settings;          /* the number of setting arguments after the names */
  const qm_setting *setting[QM_SETTINGS_MAX]; /* those settings, */
  int setting_argument[QM_SETTINGS_MAX];      /* and their arguments */
  AlphabetCache alphabet;
} CallSite;

/* The arguments of the called form into SITE, by their names: each version's forms, and
 * each form of a version, may take the table and the settings in arguments of their own
 * (a form of 1.0 with fold alone beside a later form that takes a length too). */
static void find_arguments(FunctionCallInfo fcinfo, CallSite *site) {
  HeapTuple procedure = SearchSysCache1(PROCOID, ObjectIdGetDatum(fcinfo->flinfo->fn_oid));
  Oid *types;
  char **names, *modes;
  int count, i;
  if (!HeapTupleIsValid(procedure))
    elog(ERROR, "cache lookup failed for function %u", fcinfo->flinfo->fn_oid);
  count = get_func_arg_info(procedure, &types, &names, &modes);
  ReleaseSysCache(procedure);
  site->alphabet_argument = -1;
  for (i = site->function.names; i < count; ++i) {
    const char *name = names != NULL ? names[i] : NULL;
    const qm_setting *setting = name != NULL ? qm_setting_named(name) : NULL;
    if (name != NULL && strcmp(name, "alphabet") == 0) {
      site->alphabet_argument = i;
    } else if (setting != NULL && (site->function.code->reads & setting->reads) &&
               site->settings < QM_SETTINGS_MAX) {
      site->setting[site->settings] = setting;
      site->setting_argument[site->settings++] = i;
    } else {
      ereport(ERROR, (errcode(ERRCODE_UNDEFINED_FUNCTION),
                      errmsg("quilmark's %s takes no argument named %s", site->function.name,
                             name != NULL ? name : "(none)"),
                      errhint("The extension's functions find their settings by the names of "
                              "their arguments: declare them as the extension does.")));
    }
  }
}

static int cancel_waits(void *context);

/* The call site's first call: its function found by its name. */
static pg_noinline CallSite *new_call_site(FunctionCallInfo fcinfo) {
  char *name = get_func_name(fcinfo->flinfo->fn_oid);
  CallSite *site = MemoryContextAllocZero(fcinfo->flinfo->fn_mcxt, sizeof *site);
  if (name == NULL || !qm_sql_function_named(name, &site->function))
    ereport(ERROR,
            (errcode(ERRCODE_UNDEFINED_FUNCTION),
             errmsg("quilmark has no code for a function named %s", name != NULL ? name : "(none)"),
             errhint("The extension's functions find their code by their names: "
                     "call them by the names the extension gave them.")));
  find_arguments(fcinfo, site);
  site->defaults.options = site->function.options;
  site->defaults.interrupted = cancel_waits;
  site->utf8_database = GetDatabaseEncoding() == PG_UTF8;
  qm_alphabet_cache_init(&site->alphabet, fcinfo->flinfo->fn_mcxt);
  fcinfo->flinfo->fn_extra = site;
  return site;
}

static pg_attribute_always_inline CallSite *call_site(FunctionCallInfo fcinfo) {
  CallSite *site = fcinfo->flinfo->fn_extra;
  return likely(site != NULL) ? site : new_call_site(fcinfo);
}

/* Asked by the library between the pieces of a long name: whether a cancel, a timeout or
 * a termination waits, which the CHECK_FOR_INTERRUPTS after the call turns into its
 * error. It is not raised in here: a longjmp must not cross the library's C++ frames. */
static int cancel_waits(void *context) {
  (void)context;
  return InterruptPending && (QueryCancelPending || ProcDiePending) && InterruptHoldoffCount == 0 &&
         QueryCancelHoldoffCount == 0 && CritSectionCount == 0;
}

/* The words of a setting, for the error that names a word it does not take. */
static char *setting_words(const qm_setting *setting) {
  StringInfoData words;
  const qm_setting_word *w;
  initStringInfo(&words);
  for (w = setting->words; w->word != NULL; ++w)
    appendStringInfo(&words, "%s%s", w == setting->words ? "" : ", ", w->word);
  return words.data;
}

/* The setting of argument ARGUMENT, of a kind other than a boolean, into *SETTINGS. */
static pg_noinline void other_setting(FunctionCallInfo fcinfo, const qm_setting *setting,
                                      int argument, quilmark_settings *settings) {
  switch (setting->kind) {
    case QM_SETTING_BOOLEAN:
      settings->options |= PG_GETARG_BOOL(argument) ? setting->bits : setting->unset_bits;
      break;
    case QM_SETTING_NUMBER: {
      int32 number = PG_GETARG_INT32(argument);
      if (number < 0)
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("%s must not be negative", setting->argument)));
      settings->max_length = (unsigned)number;
      break;
    }
    case QM_SETTING_WORD: {
      char *word = text_to_cstring(PG_GETARG_TEXT_PP(argument));
      const qm_setting_word *w = setting->words;
      while (w->word != NULL && pg_strcasecmp(w->word, word) != 0) ++w;
      if (w->word == NULL)
        ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                        errmsg("unknown %s \"%s\"", setting->argument, word),
                        errhint("%s is one of %s.", setting->argument, setting_words(setting))));
      settings->options |= w->bits;
      break;
    }
    case QM_SETTING_TEXT: settings->languages = text_to_cstring(PG_GETARG_TEXT_PP(argument)); break;
  }
}

/* The settings of the call's arguments after the names: the table, if this form takes
 * one, and the settings its code reads. False when one is NULL, which gives NULL. */
static pg_attribute_always_inline bool settings_of(FunctionCallInfo fcinfo, CallSite *site,
                                                   quilmark_settings *settings) {
  int i;
  *settings = site->defaults;
  if (site->alphabet_argument >= 0 && !PG_ARGISNULL(site->alphabet_argument))
    settings->alphabet = qm_alphabet_of(&site->alphabet, fcinfo->flinfo->fn_mcxt,
                                        PG_GETARG_TEXT_PP(site->alphabet_argument));
  for (i = 0; i < site->settings; ++i) {
    const qm_setting *setting = site->setting[i];
    const int argument = site->setting_argument[i];
    if (PG_ARGISNULL(argument)) return false;
    if (likely(setting->kind == QM_SETTING_BOOLEAN))
      settings->options |= PG_GETARG_BOOL(argument) ? setting->bits : setting->unset_bits;
    else other_setting(fcinfo, setting, argument, settings);
  }
  return true;
}

/* The error for a name, or settings, that the coder refused. Never returns. */
static void report_uncoded(size_t answer, const char *utf8, size_t length) pg_attribute_noreturn();
static void report_uncoded(size_t answer, const char *utf8, size_t length) {
  if (answer == QUILMARK_BAD_SETTING)
    ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
                    errmsg("the settings cannot be taken by this code")));
  if (answer == QUILMARK_TOO_LONG)
    ereport(ERROR, (errcode(ERRCODE_PROGRAM_LIMIT_EXCEEDED),
                    errmsg("a name of %zu bytes is too long to code", length)));
  qm_report_uncoded(utf8, length);
}

/* The answers of a coder for a name not coded are the highest a size_t holds. */
#define NOT_CODED(answer) ((answer) >= QUILMARK_INTERRUPTED)

/* The code of a name, stopped by a cancel. Should the interrupt not end the call after
 * all, the name is coded again without the check, so that it is coded at most twice. */
static pg_attribute_always_inline size_t code_name(const quilmark_code *code,
                                                   quilmark_settings *settings, const char *utf8,
                                                   size_t length, char *out, size_t capacity) {
  size_t answer = code->code(settings, utf8, length, out, capacity);
  if (answer == QUILMARK_INTERRUPTED) {
    CHECK_FOR_INTERRUPTS();
    settings->interrupted = NULL;
    answer = code->code(settings, utf8, length, out, capacity);
  }
  return answer;
}

/* The room beyond the name's length first given to a code whose length grows with the
 * name; a longer code is coded again into text of its length. */
#define FIRST_ROOM 64

/* The code of the name in the first argument as text, or NULL for a NULL argument. A code
 * of a fixed length is written by the coder straight into the text it is returned in: a
 * Soundex call codes a name in a few hundred instructions, so a copy of the code would be
 * a good part of its cost. Given LOCAL, text with room for LOCAL_ROOM bytes and a NUL,
 * the code goes there when it fits, and into text of its own only when not. */
static pg_attribute_always_inline text *coded(FunctionCallInfo fcinfo, CallSite *site,
                                              text *local, size_t local_room) {
  quilmark_settings settings;
  const quilmark_code *code = site->function.code;
  size_t utf8_length, room = code->max_length, length;
  const char *utf8;
  text *value, *result;

  if (PG_ARGISNULL(0) || !settings_of(fcinfo, site, &settings)) return NULL;
  value = qm_text_argument(fcinfo, 0);
  if (likely(site->utf8_database)) {
    utf8_length = VARSIZE_ANY_EXHDR(value);
    utf8 = VARDATA_ANY(value);
  } else {
    utf8 = qm_text_converted(value, &utf8_length);
  }
  /* A code whose length grows with the name is seldom longer than the name: coded once. */
  if (room == 0) room = Min(utf8_length + FIRST_ROOM, (size_t)(MaxAllocSize - VARHDRSZ - 1));
  if (local != NULL) room = Min(room, local_room);
  result = local != NULL ? local : palloc(VARHDRSZ + room + 1);
  length = code_name(code, &settings, utf8, utf8_length, VARDATA(result), room + 1);
  if (NOT_CODED(length)) report_uncoded(length, utf8, utf8_length);
  if (length > room) {
    if (length > MaxAllocSize - VARHDRSZ - 1)
      ereport(ERROR,
              (errcode(ERRCODE_PROGRAM_LIMIT_EXCEEDED),
               errmsg("the code of a name of %zu bytes is too long for a text value", utf8_length),
               errdetail("The code has %zu bytes; a text value has at most %zu.", length,
                         (size_t)(MaxAllocSize - VARHDRSZ - 1))));
    if (result != local) pfree(result);
    result = palloc(VARHDRSZ + length + 1);
    length = code_name(code, &settings, utf8, utf8_length, VARDATA(result), length + 1);
    if (NOT_CODED(length)) report_uncoded(length, utf8, utf8_length);
  }
  SET_VARSIZE(result, VARHDRSZ + length);
  return result;
}

PG_FUNCTION_INFO_V1(qm_pg_text);
Datum qm_pg_text(PG_FUNCTION_ARGS) {
  text *code = coded(fcinfo, call_site(fcinfo), NULL, 0);
  if (code == NULL) PG_RETURN_NULL();
  PG_RETURN_TEXT_P(code);
}

/* The room on the stack for the joined codes of a name: most codes' whole result. */
#define LOCAL_CODES 256

/* The codes between START and END, parted by SEPARATOR, as a text[]: laid out as
 * construct_array lays it out (each element a text with a full header, at an int's
 * alignment, the padding zero), in one allocation with no Datum or text of each code. */
static ArrayType *codes_array(const char *start, const char *end, char separator) {
  const char *at, *next, *stop;
  size_t bytes = ARR_OVERHEAD_NONULLS(1);
  int count = 0;
  ArrayType *array;
  char *element;

  if (start == end) return construct_empty_array(TEXTOID);
  /* Every separator parts two codes, the empty ones too. */
  for (at = start;; at = next + 1) {
    next = memchr(at, separator, end - at);
    stop = next != NULL ? next : end;
    bytes += INTALIGN(VARHDRSZ + (stop - at));
    ++count;
    if (next == NULL) break;
  }
  if (!AllocSizeIsValid(bytes))
    ereport(ERROR, (errcode(ERRCODE_PROGRAM_LIMIT_EXCEEDED),
                    errmsg("array size exceeds the maximum allowed (%d)", (int)MaxAllocSize)));
  array = palloc0(bytes);
  SET_VARSIZE(array, bytes);
  array->ndim = 1;
  array->dataoffset = 0;
  array->elemtype = TEXTOID;
  ARR_DIMS(array)[0] = count;
  ARR_LBOUND(array)[0] = 1;
  element = ARR_DATA_PTR(array);
  for (at = start;; at = next + 1) {
    next = memchr(at, separator, end - at);
    stop = next != NULL ? next : end;
    SET_VARSIZE(element, VARHDRSZ + (stop - at));
    memcpy(VARDATA(element), at, stop - at);
    element += INTALIGN(VARHDRSZ + (stop - at));
    if (next == NULL) break;
  }
  return array;
}

/* A code's several codes, joined by its separator, as a text[]; no code is the empty
 * array. A code that always gives the same number of codes (a primary and an alternate)
 * gives them all, empty ones too. */
PG_FUNCTION_INFO_V1(qm_pg_codes);
Datum qm_pg_codes(PG_FUNCTION_ARGS) {
  CallSite *site = call_site(fcinfo);
  union {
    int32 align; /* a varlena's header is an int's */
    char bytes[VARHDRSZ + LOCAL_CODES + 1];
  } local;
  text *joined = coded(fcinfo, site, (text *)local.bytes, LOCAL_CODES);
  const char *start;

  if (joined == NULL) PG_RETURN_NULL();
  start = VARDATA(joined);
  PG_RETURN_ARRAYTYPE_P(
      codes_array(start, start + VARSIZE(joined) - VARHDRSZ, site->function.code->separator));
}

/* The comparison of the first two arguments; false for a NULL argument. */
static pg_attribute_always_inline bool compared(FunctionCallInfo fcinfo, int *answer) {
  CallSite *site = call_site(fcinfo);
  quilmark_settings settings;
  size_t a_length, b_length;
  const char *a, *b;

  if (PG_ARGISNULL(0) || PG_ARGISNULL(1) || !settings_of(fcinfo, site, &settings)) return false;
  a = qm_text_utf8(qm_text_argument(fcinfo, 0), &a_length);
  b = qm_text_utf8(qm_text_argument(fcinfo, 1), &b_length);
  *answer = site->function.code->compare(&settings, a, a_length, b, b_length);
  if (*answer == QUILMARK_INTERRUPTED_COMPARISON) {
    CHECK_FOR_INTERRUPTS();
    settings.interrupted = NULL;
    *answer = site->function.code->compare(&settings, a, a_length, b, b_length);
  }
  if (*answer < 0) {
    qm_check_utf8(a, a_length);
    qm_report_uncoded(b, b_length);
  }
  return true;
}

/* A similarity as a number, as Soundex's 0 to 4. */
PG_FUNCTION_INFO_V1(qm_pg_count);
Datum qm_pg_count(PG_FUNCTION_ARGS) {
  int answer;
  if (!compared(fcinfo, &answer)) PG_RETURN_NULL();
  PG_RETURN_INT32(answer);
}

/* Whether the names are alike. */
PG_FUNCTION_INFO_V1(qm_pg_truth);
Datum qm_pg_truth(PG_FUNCTION_ARGS) {
  int answer;
  if (!compared(fcinfo, &answer)) PG_RETURN_NULL();
  PG_RETURN_BOOL(answer != 0);
}

PG_FUNCTION_INFO_V1(qm_pg_version);
Datum qm_pg_version(PG_FUNCTION_ARGS) { PG_RETURN_TEXT_P(cstring_to_text(quilmark_version())); }
