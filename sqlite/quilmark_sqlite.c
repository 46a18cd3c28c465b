/* The quilmark coders as SQL functions, a loadable SQLite extension, one function for each
 * code of the library's table of codes (quilmark_codes) and one for each of its
 * comparisons:
 *
 *   quilmark_soundex(name [, options [, alphabet]])          'A226'
 *   ... every other code the same way, quilmark_<name>
 *   quilmark_difference(a, b [, options [, alphabet]])       0 to 4
 *   ... every other comparison the same way, quilmark_<compare_name>
 *   quilmark_version()                                       '2.1.0 (Unicode 15.0.0)'
 *
 * OPTIONS is a text of words, those of the settings the code reads; ALPHABET the text of a
 * national table (three lines, as in ALPHABET.DAT). A NULL name gives NULL, NULL options
 * or alphabet the defaults. Every name starts with quilmark_, so that none stands in for
 * SQLite's own soundex(), which a build may have. */
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <stdlib.h>
#include <string.h>

#include <quilmark/codes.h>

/* The option words of the settings a code may read, each word a setting's value. */
typedef struct {
  unsigned reads; /* the QUILMARK_READS_* bit of the setting */
  const char *word;
  unsigned bits;
} option_word;

static const option_word option_words[] = {
    {QUILMARK_READS_FOLD, "fold", 0},
    {QUILMARK_READS_FOLD, "no-fold", QUILMARK_NO_FOLD},
    {QUILMARK_READS_NAME_TYPE, "generic", QUILMARK_GENERIC},
    {QUILMARK_READS_NAME_TYPE, "ashkenazi", QUILMARK_ASHKENAZI},
    {QUILMARK_READS_NAME_TYPE, "sephardic", QUILMARK_SEPHARDIC},
    {QUILMARK_READS_RULE_TYPE, "approx", 0},
    {QUILMARK_READS_RULE_TYPE, "exact", QUILMARK_EXACT},
    {QUILMARK_READS_WORDS, "words-apart", QUILMARK_WORDS_APART},
};

/* The settings that take a value, written WORD=VALUE: a number, and language names
 * joined by '+'. */
static const char max_length_word[] = "max-length=";
static const char languages_word[] = "languages=";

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
  char *message = sqlite3_mprintf("quilmark_%s(): the name is not valid UTF-8 (byte %llu)",
                                  function, (unsigned long long)at);
  sqlite3_result_error(context, message != NULL ? message : "not valid UTF-8", -1);
  sqlite3_free(message);
}

/* The next of the blank-separated names at *AT, and its LENGTH; NULL after the last. */
static const char *next_name(const char **at, size_t *length) {
  const char *name = *at + strspn(*at, " ");
  *length = strcspn(name, " ");
  *at = name + *length;
  return *length > 0 ? name : NULL;
}

/* Whether WORD (LENGTH bytes) names the code itself or its variant, by a name or an alias
 * as quilmark_code_named reads them, which only a code with a variant takes as an option:
 * Soundex's "miracode", "russell", "american" and the rest. */
static int variant_word(const quilmark_code *code, const char *word, size_t length,
                        unsigned *bits) {
  unsigned options = 0;
  if (code->variant == NULL || quilmark_code_named(word, length, &options) != code) return 0;
  *bits |= options;
  return 1;
}

/* The blank-separated names of NAMES (none when NULL) to LIST, each with ", " after it, in
 * the form of the option words: hyphens for underscores. */
static void append_names(sqlite3_str *list, const char *names) {
  const char *at = names, *name;
  size_t n, i;
  while (at != NULL && (name = next_name(&at, &n)) != NULL) {
    for (i = 0; i < n; ++i) sqlite3_str_appendchar(list, 1, name[i] == '_' ? '-' : name[i]);
    sqlite3_str_appendall(list, ", ");
  }
}

/* The words the code takes, for the message that names a word it does not. */
static char *accepted_words(const quilmark_code *code) {
  sqlite3_str *list = sqlite3_str_new(NULL);
  size_t i;
  if (code->variant != NULL) {
    append_names(list, code->aliases);
    append_names(list, code->variant);
    append_names(list, code->variant_aliases);
  }
  for (i = 0; i < sizeof option_words / sizeof option_words[0]; ++i)
    if (code->reads & option_words[i].reads)
      sqlite3_str_appendf(list, "%s, ", option_words[i].word);
  if (code->reads & QUILMARK_READS_MAX_LENGTH) sqlite3_str_appendf(list, "%sN, ", max_length_word);
  if (code->reads & QUILMARK_READS_LANGUAGES)
    sqlite3_str_appendf(list, "%sNAME+NAME, ", languages_word);
  if (sqlite3_str_length(list) >= 2) {
    /* The last ", " goes. */
    char *words = sqlite3_str_finish(list);
    if (words != NULL) words[strlen(words) - 2] = '\0';
    return words;
  }
  sqlite3_str_appendall(list, "no options");
  return sqlite3_str_finish(list);
}

/* The settings of the words of OPTIONS (split by blanks or commas) into *SETTINGS, with
 * the languages, if any, in *LANGUAGES for the caller to free. Returns 0 after setting the
 * error. */
static int parse_options(sqlite3_context *context, const quilmark_code *code, const char *function,
                         sqlite3_value *value, quilmark_settings *settings, char **languages) {
  const char *text;
  memset(settings, 0, sizeof *settings);
  *languages = NULL;
  if (value == NULL || sqlite3_value_type(value) == SQLITE_NULL) return 1;
  text = (const char *)sqlite3_value_text(value);
  while (text != NULL && *text) {
    size_t length, i;
    int found = 0;
    text += strspn(text, " ,");
    length = strcspn(text, " ,");
    if (length == 0) break;
    found = variant_word(code, text, length, &settings->options);
    for (i = 0; i < sizeof option_words / sizeof option_words[0]; ++i) {
      const option_word *w = &option_words[i];
      if ((code->reads & w->reads) && strlen(w->word) == length &&
          strncmp(w->word, text, length) == 0) {
        settings->options |= w->bits;
        found = 1;
      }
    }
    if (!found && (code->reads & QUILMARK_READS_MAX_LENGTH) &&
        length > sizeof max_length_word - 1 &&
        strncmp(text, max_length_word, sizeof max_length_word - 1) == 0) {
      const char *digits = text + sizeof max_length_word - 1;
      size_t n = strspn(digits, "0123456789");
      if (digits + n == text + length && n <= 6) {
        settings->max_length = (unsigned)atoi(digits);
        found = 1;
      }
    }
    if (!found && (code->reads & QUILMARK_READS_LANGUAGES) && length > sizeof languages_word - 1 &&
        strncmp(text, languages_word, sizeof languages_word - 1) == 0) {
      size_t n = length - (sizeof languages_word - 1);
      char *names = sqlite3_realloc64(*languages, n + 1);
      if (names == NULL) {
        sqlite3_result_error_nomem(context);
        return 0;
      }
      memcpy(names, text + sizeof languages_word - 1, n);
      names[n] = '\0';
      for (i = 0; i < n; ++i)
        if (names[i] == '+') names[i] = ',';
      *languages = names;
      settings->languages = names;
      found = 1;
    }
    if (!found) {
      char *words = accepted_words(code);
      char *message = sqlite3_mprintf("quilmark_%s(): unknown option '%.*s' (it takes %s)",
                                      function, (int)length, text, words);
      sqlite3_result_error(context, message != NULL ? message : "unknown option", -1);
      sqlite3_free(message);
      sqlite3_free(words);
      sqlite3_free(*languages);
      *languages = NULL;
      return 0;
    }
    text += length;
  }
  return 1;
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
        "quilmark_%s(): no alphabet table in the text (three lines: a name, the characters to "
        "replace, their replacements)",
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

/* The error for a name or settings that the coder refused. */
static void uncoded(sqlite3_context *context, const char *function, size_t answer,
                    sqlite3_value *name) {
  if (answer == QUILMARK_INVALID_UTF8) {
    invalid_utf8(context, function, name);
  } else if (answer == QUILMARK_BAD_SETTING) {
    char *message =
        sqlite3_mprintf("quilmark_%s(): the options name a setting it cannot take", function);
    sqlite3_result_error(context, message != NULL ? message : "a setting it cannot take", -1);
    sqlite3_free(message);
  } else if (answer == QUILMARK_TOO_LONG) {
    sqlite3_result_error_toobig(context);
  } else {
    sqlite3_result_error_nomem(context);
  }
}

/* The answers of a coder for a name not coded are the highest a size_t holds. */
#define NOT_CODED(answer) ((answer) >= QUILMARK_BAD_SETTING)

static void code_function(sqlite3_context *context, int argc, sqlite3_value **argv) {
  const quilmark_code *code = sqlite3_user_data(context);
  const char *function = code->name;
  const quilmark_alphabet *table;
  quilmark_settings settings;
  char *languages;
  char room[256];
  char *out = room;
  const char *name;
  size_t name_length, length;
  int kept;
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return; /* NULL */
  if (!parse_options(context, code, function, argc > 1 ? argv[1] : NULL, &settings, &languages))
    return;
  kept = table_argument(context, function, argc, argv, 2, &table);
  settings.alphabet = table;
  name = (const char *)sqlite3_value_text(argv[0]);
  name_length = (size_t)sqlite3_value_bytes(argv[0]);
  if (!kept) {
    /* the error is set */
  } else if (name == NULL) {
    sqlite3_result_error_nomem(context);
  } else if (NOT_CODED(length = code->code(&settings, name, name_length, room, sizeof room))) {
    uncoded(context, function, length, argv[0]);
  } else {
    if (length >= sizeof room) {
      out = sqlite3_malloc64(length + 1);
      if (out != NULL) code->code(&settings, name, name_length, out, length + 1);
    }
    if (out == NULL) sqlite3_result_error_nomem(context);
    else
      sqlite3_result_text(context, out, (int)length, out == room ? SQLITE_TRANSIENT : sqlite3_free);
  }
  if (kept == 2) quilmark_alphabet_free((quilmark_alphabet *)table);
  sqlite3_free(languages);
}

static void compare_function(sqlite3_context *context, int argc, sqlite3_value **argv) {
  const quilmark_code *code = sqlite3_user_data(context);
  const char *function = code->compare_name;
  const quilmark_alphabet *table;
  quilmark_settings settings;
  char *languages;
  const char *a, *b;
  int value, kept;
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return;
  if (!parse_options(context, code, function, argc > 2 ? argv[2] : NULL, &settings, &languages))
    return;
  kept = table_argument(context, function, argc, argv, 3, &table);
  settings.alphabet = table;
  a = (const char *)sqlite3_value_text(argv[0]);
  b = (const char *)sqlite3_value_text(argv[1]);
  if (!kept) {
    /* the error is set */
  } else if (a == NULL || b == NULL) {
    sqlite3_result_error_nomem(context);
  } else {
    size_t a_length = (size_t)sqlite3_value_bytes(argv[0]);
    value = code->compare(&settings, a, a_length, b, (size_t)sqlite3_value_bytes(argv[1]));
    if (value >= 0) sqlite3_result_int(context, value);
    else
      invalid_utf8(context, function,
                   invalid_at((const unsigned char *)a, a_length) < a_length ? argv[0] : argv[1]);
  }
  if (kept == 2) quilmark_alphabet_free((quilmark_alphabet *)table);
  sqlite3_free(languages);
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
  size_t count, i;
  const quilmark_code *codes = quilmark_codes(&count);
  int rc = SQLITE_OK, arguments;
  (void)error;
  SQLITE_EXTENSION_INIT2(api);
  for (i = 0; i < count && rc == SQLITE_OK; ++i) {
    /* Each code, then its comparison of two names if it has one. */
    int comparison;
    for (comparison = 0; comparison <= 1 && rc == SQLITE_OK; ++comparison) {
      const char *base = comparison ? codes[i].compare_name : codes[i].name;
      const int names = comparison ? 2 : 1;
      char *name;
      if (comparison && (codes[i].compare_kind == QUILMARK_COMPARES_NONE || !codes[i].compare))
        break;
      name = sqlite3_mprintf("quilmark_%s", base);
      if (name == NULL) return SQLITE_NOMEM;
      for (arguments = names; arguments <= names + 2 && rc == SQLITE_OK; ++arguments)
        rc = sqlite3_create_function(db, name, arguments, flags, (void *)&codes[i],
                                     comparison ? compare_function : code_function, NULL, NULL);
      sqlite3_free(name);
    }
  }
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, "quilmark_version", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, NULL,
                                 version_function, NULL, NULL);
  return rc;
}
