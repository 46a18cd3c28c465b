/* The quilmark coders as SQL functions, a loadable SQLite extension:
 *
 *   quilmark_soundex(name [, options [, alphabet]])          'A226'
 *   quilmark_daitch_mokotoff(name [, options [, alphabet]])  '164600|464600'
 *   quilmark_cologne(name [, options [, alphabet]])          '65752682'
 *   quilmark_refined_soundex(name [, options [, alphabet]])  'B1905'
 *   quilmark_nysiis(name [, options [, alphabet]])           'MCANT'
 *   quilmark_caverphone(name [, options [, alphabet]])       'TMPSN11111'
 *   quilmark_match_rating(name [, options [, alphabet]])     'BYRN'
 *   quilmark_metaphone(name [, options [, alphabet]])        '0MPS'
 *   quilmark_double_metaphone(name [, options [, alphabet]]) 'SM0|XMT'
 *   quilmark_difference(a, b [, options [, alphabet]])       0 to 4
 *   quilmark_match_rating_similar(a, b [, options [, alphabet]])  1 or 0
 *   quilmark_version()                                       '2.0.0 (Unicode 15.0.0)'
 *
 * OPTIONS is a text of words, each of the table below; ALPHABET the text of a national
 * table (three lines, as in ALPHABET.DAT). NULL in gives NULL out. Every name starts with
 * quilmark_, so that none stands in for SQLite's own soundex(), which a build may have. */
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <stdlib.h>
#include <string.h>

#include <quilmark/phonetic.h>

typedef size_t (*coder_fn)(const quilmark_alphabet *alphabet, const char *utf8, size_t length,
                           unsigned options, char *out, size_t capacity);

static size_t soundex_into(const quilmark_alphabet *alphabet, const char *utf8, size_t length,
                           unsigned options, char *out, size_t capacity) {
  (void)capacity; /* every caller gives at least five bytes */
  return quilmark_soundex_with(alphabet, utf8, length, options, out);
}

/* One row a code: adding a code of the library is one row here. */
typedef struct {
  const char *name;
  coder_fn code;
  unsigned options; /* the option bits beyond QUILMARK_NO_FOLD that it reads */
} sql_code;

static const sql_code codes[] = {
    {"quilmark_soundex", soundex_into, QUILMARK_RUSSELL},
    {"quilmark_daitch_mokotoff", quilmark_daitch_mokotoff_with, 0},
    {"quilmark_cologne", quilmark_cologne_with, 0},
    {"quilmark_refined_soundex", quilmark_refined_soundex_with, 0},
    {"quilmark_nysiis", quilmark_nysiis_with, 0},
    {"quilmark_caverphone", quilmark_caverphone_with, 0},
    {"quilmark_match_rating", quilmark_match_rating_with, 0},
    {"quilmark_metaphone", quilmark_metaphone_with, 0},
    {"quilmark_double_metaphone", quilmark_double_metaphone_with, 0},
};

/* Two names compared: a value from 0 up, or -1 when either is not valid UTF-8. */
typedef int (*compare_fn)(const quilmark_alphabet *alphabet, const char *a, size_t a_length,
                          const char *b, size_t b_length, unsigned options);

typedef struct {
  const char *name;
  compare_fn compare;
  unsigned options; /* the option bits beyond QUILMARK_NO_FOLD that it reads */
} sql_comparison;

static const sql_comparison comparisons[] = {
    {"quilmark_difference", quilmark_difference_with, QUILMARK_RUSSELL},
    {"quilmark_match_rating_similar", quilmark_match_rating_similar_with, 0},
};

typedef struct {
  const char *word;
  unsigned bits;
} option_word;

static const option_word option_words[] = {
    {"miracode", 0},
    {"russell", QUILMARK_RUSSELL},
    {"fold", 0},
    {"no-fold", QUILMARK_NO_FOLD},
};

/* The first byte at which TEXT stops being UTF-8, for the error message. */
static size_t invalid_at(const unsigned char *text, size_t length) {
  size_t i = 0;
  while (i < length) {
    unsigned char c = text[i];
    size_t n = c < 0x80                 ? 1
               : c >= 0xC2 && c <= 0xDF ? 2
               : c >= 0xE0 && c <= 0xEF ? 3
               : c >= 0xF0 && c <= 0xF4 ? 4
                                        : 0;
    size_t k;
    if (n == 0 || i + n > length) return i;
    for (k = 1; k < n; ++k)
      if ((text[i + k] & 0xC0) != 0x80) return i;
    /* Overlong forms, surrogates and code points beyond U+10FFFF. */
    if ((c == 0xE0 && text[i + 1] < 0xA0) || (c == 0xED && text[i + 1] >= 0xA0) ||
        (c == 0xF0 && text[i + 1] < 0x90) || (c == 0xF4 && text[i + 1] >= 0x90))
      return i;
    i += n;
  }
  return length;
}

static void invalid_utf8(sqlite3_context *context, const char *function, sqlite3_value *value) {
  const unsigned char *text = sqlite3_value_text(value);
  size_t at = invalid_at(text, (size_t)sqlite3_value_bytes(value));
  char *message = sqlite3_mprintf("%s(): the name is not valid UTF-8 (byte %llu)", function,
                                  (unsigned long long)at);
  sqlite3_result_error(context, message != NULL ? message : "not valid UTF-8", -1);
  sqlite3_free(message);
}

/* The option bits of OPTIONS (words split by blanks or commas); -1 after setting the
 * error. */
static long parse_options(sqlite3_context *context, const char *function, unsigned accepted,
                          sqlite3_value *value) {
  const char *text;
  long bits = 0;
  if (value == NULL || sqlite3_value_type(value) == SQLITE_NULL) return 0;
  text = (const char *)sqlite3_value_text(value);
  while (text != NULL && *text) {
    size_t length, i;
    int found = 0;
    text += strspn(text, " ,");
    length = strcspn(text, " ,");
    if (length == 0) break;
    for (i = 0; i < sizeof option_words / sizeof option_words[0]; ++i) {
      const option_word *w = &option_words[i];
      if (strlen(w->word) == length && strncmp(w->word, text, length) == 0 &&
          (w->bits & ~(accepted | QUILMARK_NO_FOLD)) == 0) {
        bits |= (long)w->bits;
        found = 1;
      }
    }
    if (!found) {
      char *message = sqlite3_mprintf(
          "%s(): unknown option '%.*s' (it takes %s)", function, (int)length, text,
          accepted & QUILMARK_RUSSELL ? "miracode, russell, fold, no-fold" : "fold, no-fold");
      sqlite3_result_error(context, message != NULL ? message : "unknown option", -1);
      sqlite3_free(message);
      return -1;
    }
    text += length;
  }
  return bits;
}

static void free_table(void *table) { quilmark_alphabet_free(table); }

/* The table of argument ARGUMENT, made once for a constant argument and kept by SQLite
 * with the statement; NULL for none. Returns 0 after setting the error. */
static int table_argument(sqlite3_context *context, const char *function, int argc,
                          sqlite3_value **argv, int argument, const quilmark_alphabet **table) {
  quilmark_alphabet *made;
  *table = NULL;
  if (argc <= argument || sqlite3_value_type(argv[argument]) == SQLITE_NULL) return 1;
  *table = sqlite3_get_auxdata(context, argument);
  if (*table != NULL) return 1;
  made = quilmark_alphabet_from_text((const char *)sqlite3_value_text(argv[argument]),
                                     (size_t)sqlite3_value_bytes(argv[argument]));
  if (made == NULL) {
    char *message = sqlite3_mprintf(
        "%s(): no alphabet table in the text (three lines: a name, the characters to replace, "
        "their replacements)",
        function);
    sqlite3_result_error(context, message != NULL ? message : "no alphabet table", -1);
    sqlite3_free(message);
    return 0;
  }
  /* SQLite frees the table at once when it cannot keep it, so it is read back. */
  sqlite3_set_auxdata(context, argument, made, free_table);
  *table = sqlite3_get_auxdata(context, argument);
  if (*table == NULL) {
    made = quilmark_alphabet_from_text((const char *)sqlite3_value_text(argv[argument]),
                                       (size_t)sqlite3_value_bytes(argv[argument]));
    if (made == NULL) {
      sqlite3_result_error_nomem(context);
      return 0;
    }
    /* Used for this one call, and then freed by the caller. */
    *table = made;
    return 2;
  }
  return 1;
}

static void code_function(sqlite3_context *context, int argc, sqlite3_value **argv) {
  const sql_code *code = sqlite3_user_data(context);
  const quilmark_alphabet *table;
  char room[QUILMARK_DAITCH_MOKOTOFF_MAX + 1];
  char *out = room;
  const char *name;
  size_t name_length, length;
  long options;
  int kept;
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return; /* NULL */
  options = parse_options(context, code->name, code->options, argc > 1 ? argv[1] : NULL);
  if (options < 0) return;
  kept = table_argument(context, code->name, argc, argv, 2, &table);
  if (!kept) return;
  name = (const char *)sqlite3_value_text(argv[0]);
  name_length = (size_t)sqlite3_value_bytes(argv[0]);
  if (name == NULL) {
    sqlite3_result_error_nomem(context);
  } else if ((length = code->code(table, name, name_length, (unsigned)options, room,
                                  sizeof room)) == QUILMARK_INVALID_UTF8) {
    invalid_utf8(context, code->name, argv[0]);
  } else {
    if (length >= sizeof room) {
      out = sqlite3_malloc64(length + 1);
      if (out != NULL) code->code(table, name, name_length, (unsigned)options, out, length + 1);
    }
    if (out == NULL) sqlite3_result_error_nomem(context);
    else
      sqlite3_result_text(context, out, (int)length, out == room ? SQLITE_TRANSIENT : sqlite3_free);
  }
  if (kept == 2) quilmark_alphabet_free((quilmark_alphabet *)table);
}

static void compare_function(sqlite3_context *context, int argc, sqlite3_value **argv) {
  const sql_comparison *comparison = sqlite3_user_data(context);
  const quilmark_alphabet *table;
  const char *a, *b;
  long options;
  int value, kept;
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return;
  options =
      parse_options(context, comparison->name, comparison->options, argc > 2 ? argv[2] : NULL);
  if (options < 0) return;
  kept = table_argument(context, comparison->name, argc, argv, 3, &table);
  if (!kept) return;
  a = (const char *)sqlite3_value_text(argv[0]);
  b = (const char *)sqlite3_value_text(argv[1]);
  if (a == NULL || b == NULL) {
    sqlite3_result_error_nomem(context);
  } else {
    size_t a_length = (size_t)sqlite3_value_bytes(argv[0]);
    value = comparison->compare(table, a, a_length, b, (size_t)sqlite3_value_bytes(argv[1]),
                                (unsigned)options);
    if (value >= 0) sqlite3_result_int(context, value);
    else
      invalid_utf8(context, comparison->name,
                   invalid_at((const unsigned char *)a, a_length) < a_length ? argv[0] : argv[1]);
  }
  if (kept == 2) quilmark_alphabet_free((quilmark_alphabet *)table);
}

static void version_function(sqlite3_context *context, int argc, sqlite3_value **argv) {
  (void)argc;
  (void)argv;
  sqlite3_result_text(context, quilmark_version(), -1, SQLITE_STATIC);
}

#ifdef _WIN32
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
    int sqlite3_quilmark_init(sqlite3 *db, char **error, const sqlite3_api_routines *api) {
  /* The same name and arguments always give the same code, and the functions read and
   * change nothing else: fit for indexes, views and triggers of any schema. */
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  size_t i;
  int rc = SQLITE_OK, arguments;
  (void)error;
  SQLITE_EXTENSION_INIT2(api);
  for (i = 0; i < sizeof codes / sizeof codes[0] && rc == SQLITE_OK; ++i)
    for (arguments = 1; arguments <= 3 && rc == SQLITE_OK; ++arguments)
      rc = sqlite3_create_function(db, codes[i].name, arguments, flags, (void *)&codes[i],
                                   code_function, NULL, NULL);
  for (i = 0; i < sizeof comparisons / sizeof comparisons[0] && rc == SQLITE_OK; ++i)
    for (arguments = 2; arguments <= 4 && rc == SQLITE_OK; ++arguments)
      rc = sqlite3_create_function(db, comparisons[i].name, arguments, flags,
                                   (void *)&comparisons[i], compare_function, NULL, NULL);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, "quilmark_version", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, NULL,
                                 version_function, NULL, NULL);
  return rc;
}
