/* The quilmark codes as DuckDB functions, a loadable extension on DuckDB's stable C
 * extension API, made from the library's table of codes: for every code
 *
 *   qm_NAME(name [, alphabet] [, max_length] [, fold])
 *                                              VARCHAR, or VARCHAR[] for a code of several
 *   qm_NAME(name [, name_type [, rule_type [, languages [, words_apart]]]])
 *                                              for a code that reads those (Beider-Morse)
 *   qm_VARIANT_NAME(...)                       the code's variant (qm_russell_soundex)
 *   qm_COMPARISON(a, b [, alphabet] [, fold])  INTEGER or BOOLEAN (qm_difference)
 *   qm_version()                               the library's version
 *
 * as the PostgreSQL extension names them. A NULL name gives NULL; a NULL alphabet is no
 * table and a NULL fold the default. Whole data chunks are coded at once, and a short
 * code is written straight into its string record. */
#define DUCKDB_EXTENSION_NAME quilmark
#include <duckdb_extension.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <quilmark/codes.h>

DUCKDB_EXTENSION_EXTERN

/* The bytes and length of a string record, read from the record as duckdb.h lays it out:
 * a call through the API for each would cost a good part of coding a name. */
static const char *bytes_of(const duckdb_string_t *s) {
  return s->value.inlined.length <= sizeof s->value.inlined.inlined ? s->value.inlined.inlined
                                                                    : s->value.pointer.ptr;
}
static size_t length_of(const duckdb_string_t *s) { return s->value.inlined.length; }

/* What a registered function codes: a row of the table, with the options that make its
 * variant. */
typedef struct {
  const quilmark_code *code;
  unsigned options;
  int takes;     /* the arguments after the names, TAKES_* */
  char name[96]; /* the SQL name, for messages */
} function_row;

/* The arguments that may follow the names, in this order, each where the code reads its
 * setting: an overload for each set of them. */
enum {
  TAKES_ALPHABET = 1,
  TAKES_MAX_LENGTH = 2,
  TAKES_FOLD = 4,
  /* The settings of the codes that guess a name's language, each a VARCHAR but the last,
   * taken in this order and only as a row of them from the first: (name_type),
   * (name_type, rule_type), ... so that no two overloads have the same types. */
  TAKES_NAME_TYPE = 8,
  TAKES_RULE_TYPE = 16,
  TAKES_LANGUAGES = 32,
  TAKES_WORDS_APART = 64,
  TAKES_ALL = 127
};

/* The words of a setting named by text, and the option bits each gives. */
typedef struct {
  const char *word;
  unsigned bits;
} setting_word;
static const setting_word name_types[] = {{"generic", QUILMARK_GENERIC},
                                          {"ashkenazi", QUILMARK_ASHKENAZI},
                                          {"sephardic", QUILMARK_SEPHARDIC}};
static const setting_word rule_types[] = {{"approx", 0}, {"exact", QUILMARK_EXACT}};

/* The national table of each row of a chunk: the argument is most often the same text row
 * after row, so the last one parsed is kept for the next row. */
typedef struct {
  const char *text;
  size_t length;
  quilmark_alphabet *table;
} alphabet_cache;

static int alphabet_of(duckdb_function_info info, const function_row *row, alphabet_cache *cache,
                       const duckdb_string_t *text, const quilmark_alphabet **out) {
  const char *bytes = bytes_of(text);
  size_t length = length_of(text);
  if (cache->table != NULL && cache->length == length && memcmp(cache->text, bytes, length) == 0) {
    *out = cache->table;
    return 1;
  }
  quilmark_alphabet_free(cache->table);
  cache->table = quilmark_alphabet_from_text(bytes, length);
  cache->text = bytes;
  cache->length = length;
  if (cache->table == NULL) {
    char message[256];
    snprintf(message, sizeof message,
             "%s(): not an alphabet table (three lines: its name, the characters to replace, "
             "and their replacements at the same places)",
             row->name);
    duckdb_scalar_function_set_error(info, message);
    return 0;
  }
  *out = cache->table;
  return 1;
}

/* Where the settings of row K are in the chunk's vectors, past the NAMES names. */
typedef struct {
  int takes;
  const duckdb_string_t *alphabets;
  uint64_t *alphabet_validity;
  const int32_t *max_lengths;
  uint64_t *max_length_validity;
  const bool *folds;
  uint64_t *fold_validity;
  const duckdb_string_t *name_types, *rule_types, *languages;
  uint64_t *name_type_validity, *rule_type_validity, *languages_validity;
  const bool *words_apart;
  uint64_t *words_apart_validity;
  char *languages_text; /* the row's languages as the coder takes them, NUL-terminated */
  size_t languages_room;
  alphabet_cache cache;
} settings_columns;

static void settings_columns_of(duckdb_data_chunk input, int names, int takes,
                                settings_columns *columns) {
  idx_t at = (idx_t)names;
  memset(columns, 0, sizeof *columns);
  columns->takes = takes;
  if (takes & TAKES_ALPHABET) {
    duckdb_vector v = duckdb_data_chunk_get_vector(input, at++);
    columns->alphabets = duckdb_vector_get_data(v);
    columns->alphabet_validity = duckdb_vector_get_validity(v);
  }
  if (takes & TAKES_MAX_LENGTH) {
    duckdb_vector v = duckdb_data_chunk_get_vector(input, at++);
    columns->max_lengths = duckdb_vector_get_data(v);
    columns->max_length_validity = duckdb_vector_get_validity(v);
  }
  if (takes & TAKES_FOLD) {
    duckdb_vector v = duckdb_data_chunk_get_vector(input, at++);
    columns->folds = duckdb_vector_get_data(v);
    columns->fold_validity = duckdb_vector_get_validity(v);
  }
  if (takes & TAKES_NAME_TYPE) {
    duckdb_vector v = duckdb_data_chunk_get_vector(input, at++);
    columns->name_types = duckdb_vector_get_data(v);
    columns->name_type_validity = duckdb_vector_get_validity(v);
  }
  if (takes & TAKES_RULE_TYPE) {
    duckdb_vector v = duckdb_data_chunk_get_vector(input, at++);
    columns->rule_types = duckdb_vector_get_data(v);
    columns->rule_type_validity = duckdb_vector_get_validity(v);
  }
  if (takes & TAKES_LANGUAGES) {
    duckdb_vector v = duckdb_data_chunk_get_vector(input, at++);
    columns->languages = duckdb_vector_get_data(v);
    columns->languages_validity = duckdb_vector_get_validity(v);
  }
  if (takes & TAKES_WORDS_APART) {
    duckdb_vector v = duckdb_data_chunk_get_vector(input, at++);
    columns->words_apart = duckdb_vector_get_data(v);
    columns->words_apart_validity = duckdb_vector_get_validity(v);
  }
}

/* What the chunk's settings hold beyond the vectors: the alphabet parsed last and the
 * room for a row's languages. */
static void settings_columns_free(settings_columns *columns) {
  quilmark_alphabet_free(columns->cache.table);
  free(columns->languages_text);
}

/* The bits of the word in TEXT among WORDS (COUNT of them), into *BITS; 0 after setting an
 * error that names the value and the choices. */
static int word_of(duckdb_function_info info, const function_row *row, const char *setting,
                   const setting_word *words, size_t count, const duckdb_string_t *text,
                   unsigned *bits) {
  const char *bytes = bytes_of(text);
  size_t length = length_of(text), i;
  char message[256];
  int at;
  for (i = 0; i < count; ++i) {
    if (strlen(words[i].word) == length && memcmp(words[i].word, bytes, length) == 0) {
      *bits |= words[i].bits;
      return 1;
    }
  }
  at = snprintf(message, sizeof message, "%s(): unknown %s '%.*s' (it takes", row->name, setting,
                (int)(length < 40 ? length : 40), bytes);
  for (i = 0; i < count && at > 0 && (size_t)at < sizeof message; ++i)
    at += snprintf(message + at, sizeof message - (size_t)at, "%s %s", i > 0 ? "," : "",
                   words[i].word);
  if (at > 0 && (size_t)at < sizeof message)
    snprintf(message + at, sizeof message - (size_t)at, ")");
  duckdb_scalar_function_set_error(info, message);
  return 0;
}

static int valid(uint64_t *validity, idx_t k) {
  return validity == NULL || duckdb_validity_row_is_valid(validity, k);
}

static void report_uncoded(duckdb_function_info info, const function_row *row, size_t answer);

/* The settings of row K, a NULL one its default; 0 after setting the error. */
static int settings_of(duckdb_function_info info, const function_row *row,
                       settings_columns *columns, idx_t k, quilmark_settings *settings) {
  /* Every field the row does not set is its default: none left as the stack had it. */
  memset(settings, 0, sizeof *settings);
  settings->options = row->options;
  if (columns->alphabets != NULL && valid(columns->alphabet_validity, k) &&
      !alphabet_of(info, row, &columns->cache, &columns->alphabets[k], &settings->alphabet))
    return 0;
  if (columns->max_lengths != NULL && valid(columns->max_length_validity, k)) {
    if (columns->max_lengths[k] < 0) {
      char message[160];
      snprintf(message, sizeof message, "%s(): max_length must not be negative", row->name);
      duckdb_scalar_function_set_error(info, message);
      return 0;
    }
    settings->max_length = (unsigned)columns->max_lengths[k];
  }
  if (columns->folds != NULL && valid(columns->fold_validity, k) && !columns->folds[k])
    settings->options |= QUILMARK_NO_FOLD;
  if (columns->name_types != NULL && valid(columns->name_type_validity, k) &&
      !word_of(info, row, "name type", name_types, sizeof name_types / sizeof name_types[0],
               &columns->name_types[k], &settings->options))
    return 0;
  if (columns->rule_types != NULL && valid(columns->rule_type_validity, k) &&
      !word_of(info, row, "rule type", rule_types, sizeof rule_types / sizeof rule_types[0],
               &columns->rule_types[k], &settings->options))
    return 0;
  if (columns->languages != NULL && valid(columns->languages_validity, k)) {
    size_t length = length_of(&columns->languages[k]);
    if (length + 1 > columns->languages_room) {
      char *grown = realloc(columns->languages_text, length + 1);
      if (grown == NULL) {
        report_uncoded(info, row, QUILMARK_NO_MEMORY);
        return 0;
      }
      columns->languages_text = grown;
      columns->languages_room = length + 1;
    }
    memcpy(columns->languages_text, bytes_of(&columns->languages[k]), length);
    columns->languages_text[length] = '\0';
    settings->languages = columns->languages_text;
  }
  if (columns->words_apart != NULL && valid(columns->words_apart_validity, k) &&
      columns->words_apart[k])
    settings->options |= QUILMARK_WORDS_APART;
  return 1;
}

/* A name DuckDB holds is valid UTF-8, so a coder refuses one only for its length or for
 * memory. */
static void report_uncoded(duckdb_function_info info, const function_row *row, size_t answer) {
  char message[160];
  snprintf(message, sizeof message, "%s(): %s", row->name,
           answer == QUILMARK_NO_MEMORY  ? "out of memory"
           : answer == QUILMARK_TOO_LONG ? "the name is too long"
           : answer == QUILMARK_BAD_SETTING
               ? "settings it cannot take (a language it does not know)"
               : "the name cannot be coded");
  duckdb_scalar_function_set_error(info, message);
}

/* The code of NAME under SETTINGS into BUFFER (of CAPACITY bytes), or into memory of its
 * own when longer; its length, or an answer above every length. */
static size_t code_into(const function_row *row, const quilmark_settings *settings,
                        const duckdb_string_t *name, char *buffer, size_t capacity, char **longer) {
  const char *bytes = bytes_of(name);
  size_t length = length_of(name);
  size_t n = row->code->code(settings, bytes, length, buffer, capacity);
  *longer = NULL;
  if (n >= capacity && n < QUILMARK_BAD_SETTING) {
    *longer = malloc(n + 1);
    if (*longer == NULL) return QUILMARK_NO_MEMORY;
    n = row->code->code(settings, bytes, length, *longer, n + 1);
  }
  return n;
}

/* Sets string K of VECTOR: a code of up to twelve bytes is written into its record, a
 * longer one given to DuckDB to copy. */
static void put_string(duckdb_vector vector, duckdb_string_t *strings, idx_t k, const char *code,
                       size_t length) {
  if (length <= sizeof strings[k].value.inlined.inlined) {
    duckdb_string_t *s = &strings[k];
    memset(s, 0, sizeof *s);
    s->value.inlined.length = (uint32_t)length;
    memcpy(s->value.inlined.inlined, code, length);
  } else {
    duckdb_vector_assign_string_element_len(vector, k, code, length);
  }
}

enum { LOCAL_ROOM = 256 };

/* Marks row K of OUTPUT NULL. */
static void set_null(duckdb_vector output, idx_t k) {
  duckdb_vector_ensure_validity_writable(output);
  duckdb_validity_set_row_invalid(duckdb_vector_get_validity(output), k);
}

/* The code of a name longer than LOCAL_ROOM allows, in memory of its own. */
static int put_longer(duckdb_function_info info, const function_row *row,
                      const quilmark_settings *settings, const duckdb_string_t *name,
                      duckdb_vector output, duckdb_string_t *out, idx_t k) {
  char local[LOCAL_ROOM], *longer;
  size_t n = code_into(row, settings, name, local, sizeof local, &longer);
  if (n >= QUILMARK_BAD_SETTING) {
    free(longer);
    report_uncoded(info, row, n);
    return 0;
  }
  put_string(output, out, k, longer != NULL ? longer : local, n);
  free(longer);
  return 1;
}

/* qm_NAME for a code of one code: VARCHAR. A row's settings are read only where the call
 * takes them; the code goes to a buffer on the stack, or for a name of a long code to
 * memory of its own. */
static void code_text(duckdb_function_info info, duckdb_data_chunk input, duckdb_vector output,
                      int takes) {
  const function_row *row = duckdb_scalar_function_get_extra_info(info);
  const quilmark_coder coder = row->code->code;
  idx_t count = duckdb_data_chunk_get_size(input), k;
  duckdb_vector names = duckdb_data_chunk_get_vector(input, 0);
  const duckdb_string_t *name = duckdb_vector_get_data(names);
  uint64_t *name_validity = duckdb_vector_get_validity(names);
  duckdb_string_t *out = duckdb_vector_get_data(output);
  settings_columns columns;
  quilmark_settings settings;
  memset(&settings, 0, sizeof settings);
  settings.options = row->options;
  settings_columns_of(input, 1, takes, &columns);
  for (k = 0; k < count; ++k) {
    size_t n;
    if (name_validity != NULL && !duckdb_validity_row_is_valid(name_validity, k)) {
      set_null(output, k);
      continue;
    }
    if (takes != 0 && !settings_of(info, row, &columns, k, &settings)) break;
    /* A code shorter than the record's twelve bytes is written into it whole, its NUL
     * and the zeros DuckDB expects after it included. */
    memset(&out[k], 0, sizeof out[k]);
    n = coder(&settings, bytes_of(&name[k]), length_of(&name[k]), out[k].value.inlined.inlined,
              sizeof out[k].value.inlined.inlined);
    if (n < sizeof out[k].value.inlined.inlined) {
      out[k].value.inlined.length = (uint32_t)n;
    } else if (!put_longer(info, row, &settings, &name[k], output, out, k)) {
      break;
    }
  }
  settings_columns_free(&columns);
}

/* qm_NAME for a code of several codes: VARCHAR[], one element a code. */
static void code_list(duckdb_function_info info, duckdb_data_chunk input, duckdb_vector output,
                      int takes) {
  const function_row *row = duckdb_scalar_function_get_extra_info(info);
  idx_t count = duckdb_data_chunk_get_size(input), k;
  duckdb_vector names = duckdb_data_chunk_get_vector(input, 0);
  const duckdb_string_t *name = duckdb_vector_get_data(names);
  uint64_t *name_validity = duckdb_vector_get_validity(names);
  duckdb_vector child = duckdb_list_vector_get_child(output);
  settings_columns columns;
  char local[LOCAL_ROOM];
  settings_columns_of(input, 1, takes, &columns);
  for (k = 0; k < count; ++k) {
    quilmark_settings settings;
    duckdb_list_entry *entries = duckdb_vector_get_data(output);
    idx_t used = duckdb_list_vector_get_size(output), elements = 0;
    char *longer;
    const char *code, *end;
    size_t n;
    entries[k].offset = used;
    entries[k].length = 0;
    if (!valid(name_validity, k)) {
      duckdb_vector_ensure_validity_writable(output);
      duckdb_validity_set_row_invalid(duckdb_vector_get_validity(output), k);
      continue;
    }
    if (!settings_of(info, row, &columns, k, &settings)) break;
    n = code_into(row, &settings, &name[k], local, sizeof local, &longer);
    if (n >= QUILMARK_BAD_SETTING) {
      report_uncoded(info, row, n);
      free(longer);
      break;
    }
    code = longer != NULL ? longer : local;
    end = code + n;
    /* No code is the empty list; the codes joined by the separator are its elements. */
    if (n > 0) {
      const char *at;
      elements = 1;
      for (at = code; at < end; ++at) elements += *at == row->code->separator;
    }
    if (duckdb_list_vector_reserve(output, used + elements) == DuckDBError) {
      report_uncoded(info, row, QUILMARK_NO_MEMORY);
      free(longer);
      break;
    }
    if (elements > 0) {
      duckdb_string_t *strings = duckdb_vector_get_data(child);
      const char *from = code;
      idx_t e;
      for (e = 0; e < elements; ++e) {
        const char *to = memchr(from, row->code->separator, (size_t)(end - from));
        if (to == NULL) to = end;
        put_string(child, strings, used + e, from, (size_t)(to - from));
        from = to + 1;
      }
    }
    duckdb_list_vector_set_size(output, used + elements);
    /* Reserving may have moved the entries. */
    entries = duckdb_vector_get_data(output);
    entries[k].offset = used;
    entries[k].length = elements;
    free(longer);
  }
  settings_columns_free(&columns);
}

/* qm_COMPARISON: INTEGER or BOOLEAN. */
static void compare(duckdb_function_info info, duckdb_data_chunk input, duckdb_vector output,
                    int takes) {
  const function_row *row = duckdb_scalar_function_get_extra_info(info);
  idx_t count = duckdb_data_chunk_get_size(input), k;
  duckdb_vector va = duckdb_data_chunk_get_vector(input, 0),
                vb = duckdb_data_chunk_get_vector(input, 1);
  const duckdb_string_t *a = duckdb_vector_get_data(va), *b = duckdb_vector_get_data(vb);
  uint64_t *a_validity = duckdb_vector_get_validity(va),
           *b_validity = duckdb_vector_get_validity(vb);
  int truth = row->code->compare_kind == QUILMARK_COMPARES_TRUTH;
  int32_t *numbers = duckdb_vector_get_data(output);
  bool *truths = duckdb_vector_get_data(output);
  settings_columns columns;
  settings_columns_of(input, 2, takes, &columns);
  for (k = 0; k < count; ++k) {
    quilmark_settings settings;
    int answer;
    if (!valid(a_validity, k) || !valid(b_validity, k)) {
      duckdb_vector_ensure_validity_writable(output);
      duckdb_validity_set_row_invalid(duckdb_vector_get_validity(output), k);
      continue;
    }
    if (!settings_of(info, row, &columns, k, &settings)) break;
    answer = row->code->compare(&settings, bytes_of(&a[k]), length_of(&a[k]), bytes_of(&b[k]),
                                length_of(&b[k]));
    if (answer < 0) {
      report_uncoded(info, row, QUILMARK_TOO_LONG);
      break;
    }
    if (truth) truths[k] = answer != 0;
    else numbers[k] = answer;
  }
  settings_columns_free(&columns);
}

/* One C function for each shape, as DuckDB calls them: the arguments its overload takes
 * are in its row. */
#define SHAPE(kind)                                                                      \
  static void kind##_any(duckdb_function_info i, duckdb_data_chunk c, duckdb_vector o) { \
    const function_row *row = duckdb_scalar_function_get_extra_info(i);                  \
    kind(i, c, o, row->takes);                                                           \
  }
SHAPE(code_text)
SHAPE(code_list)
SHAPE(compare)

static void version(duckdb_function_info info, duckdb_data_chunk input, duckdb_vector output) {
  const char *text = quilmark_version();
  idx_t count = duckdb_data_chunk_get_size(input), k;
  (void)info;
  for (k = 0; k < count; ++k)
    duckdb_vector_assign_string_element_len(output, k, text, strlen(text));
}

static void free_row(void *row) { free(row); }

/* Registers NAME: one overload for each set of settings the code reads, all calling
 * SHAPE with a row of their own. */
static int register_set(duckdb_connection connection, const char *name, const quilmark_code *code,
                        unsigned options, int names, duckdb_type result, int list,
                        duckdb_scalar_function_t shape) {
  duckdb_scalar_function_set set = duckdb_create_scalar_function_set(name);
  duckdb_logical_type varchar = duckdb_create_logical_type(DUCKDB_TYPE_VARCHAR);
  duckdb_logical_type boolean = duckdb_create_logical_type(DUCKDB_TYPE_BOOLEAN);
  duckdb_logical_type integer = duckdb_create_logical_type(DUCKDB_TYPE_INTEGER);
  duckdb_logical_type returns =
      list ? duckdb_create_list_type(varchar) : duckdb_create_logical_type(result);
  int takes, ok = 1;
  for (takes = 0; takes <= TAKES_ALL && ok; ++takes) {
    duckdb_scalar_function function;
    function_row *row;
    int k;
    if ((takes & TAKES_ALPHABET) && !(code->reads & QUILMARK_READS_ALPHABET)) continue;
    if ((takes & TAKES_MAX_LENGTH) && !(code->reads & QUILMARK_READS_MAX_LENGTH)) continue;
    if ((takes & TAKES_FOLD) && !(code->reads & QUILMARK_READS_FOLD)) continue;
    if ((takes & TAKES_NAME_TYPE) && !(code->reads & QUILMARK_READS_NAME_TYPE)) continue;
    if ((takes & TAKES_RULE_TYPE) && !(code->reads & QUILMARK_READS_RULE_TYPE)) continue;
    if ((takes & TAKES_LANGUAGES) && !(code->reads & QUILMARK_READS_LANGUAGES)) continue;
    if ((takes & TAKES_WORDS_APART) && !(code->reads & QUILMARK_READS_WORDS)) continue;
    /* The text settings only as a row from the first (see TAKES_NAME_TYPE). */
    if (((takes & TAKES_RULE_TYPE) && !(takes & TAKES_NAME_TYPE)) ||
        ((takes & TAKES_LANGUAGES) && !(takes & TAKES_RULE_TYPE)) ||
        ((takes & TAKES_WORDS_APART) && !(takes & TAKES_LANGUAGES)))
      continue;
    row = malloc(sizeof *row);
    if (row == NULL) {
      ok = 0;
      break;
    }
    row->code = code;
    row->options = options;
    row->takes = takes;
    snprintf(row->name, sizeof row->name, "%s", name);
    function = duckdb_create_scalar_function();
    duckdb_scalar_function_set_name(function, name);
    for (k = 0; k < names; ++k) duckdb_scalar_function_add_parameter(function, varchar);
    if (takes & TAKES_ALPHABET) duckdb_scalar_function_add_parameter(function, varchar);
    if (takes & TAKES_MAX_LENGTH) duckdb_scalar_function_add_parameter(function, integer);
    if (takes & TAKES_FOLD) duckdb_scalar_function_add_parameter(function, boolean);
    if (takes & TAKES_NAME_TYPE) duckdb_scalar_function_add_parameter(function, varchar);
    if (takes & TAKES_RULE_TYPE) duckdb_scalar_function_add_parameter(function, varchar);
    if (takes & TAKES_LANGUAGES) duckdb_scalar_function_add_parameter(function, varchar);
    if (takes & TAKES_WORDS_APART) duckdb_scalar_function_add_parameter(function, boolean);
    duckdb_scalar_function_set_return_type(function, returns);
    /* NULLs are the functions' own: a NULL table is no table. */
    duckdb_scalar_function_set_special_handling(function);
    duckdb_scalar_function_set_extra_info(function, row, free_row);
    duckdb_scalar_function_set_function(function, shape);
    ok = duckdb_add_scalar_function_to_set(set, function) == DuckDBSuccess;
    duckdb_destroy_scalar_function(&function);
  }
  if (ok) ok = duckdb_register_scalar_function_set(connection, set) == DuckDBSuccess;
  duckdb_destroy_scalar_function_set(&set);
  duckdb_destroy_logical_type(&returns);
  duckdb_destroy_logical_type(&integer);
  duckdb_destroy_logical_type(&boolean);
  duckdb_destroy_logical_type(&varchar);
  return ok;
}

/* Every function of one row of the table: its code, its variant's, its comparison and
 * its variant's comparison. */
static int register_code(duckdb_connection connection, const quilmark_code *code) {
  const char *variants[2];
  unsigned options[2];
  int v, n = 1, ok = 1;
  variants[0] = NULL;
  options[0] = 0;
  if (code->variant != NULL) {
    variants[n] = code->variant;
    options[n++] = code->variant_options;
  }
  for (v = 0; v < n && ok; ++v) {
    char name[96];
    const char *prefix = variants[v] != NULL ? variants[v] : "";
    const char *joint = variants[v] != NULL ? "_" : "";
    snprintf(name, sizeof name, "qm_%s%s%s", prefix, joint, code->name);
    ok = register_set(connection, name, code, options[v], 1, DUCKDB_TYPE_VARCHAR,
                      code->separator != 0, code->separator != 0 ? code_list_any : code_text_any);
    if (ok && code->compare != NULL) {
      snprintf(name, sizeof name, "qm_%s%s%s", prefix, joint, code->compare_name);
      ok = register_set(
          connection, name, code, options[v], 2,
          code->compare_kind == QUILMARK_COMPARES_TRUTH ? DUCKDB_TYPE_BOOLEAN : DUCKDB_TYPE_INTEGER,
          0, compare_any);
    }
  }
  return ok;
}

static int register_version(duckdb_connection connection) {
  duckdb_scalar_function function = duckdb_create_scalar_function();
  duckdb_logical_type varchar = duckdb_create_logical_type(DUCKDB_TYPE_VARCHAR);
  int ok;
  duckdb_scalar_function_set_name(function, "qm_version");
  duckdb_scalar_function_set_return_type(function, varchar);
  duckdb_scalar_function_set_function(function, version);
  ok = duckdb_register_scalar_function(connection, function) == DuckDBSuccess;
  duckdb_destroy_scalar_function(&function);
  duckdb_destroy_logical_type(&varchar);
  return ok;
}

DUCKDB_EXTENSION_ENTRYPOINT(duckdb_connection connection, duckdb_extension_info info,
                            struct duckdb_extension_access *access) {
  size_t count, i;
  const quilmark_code *codes = quilmark_codes(&count);
  for (i = 0; i < count; ++i) {
    if (!register_code(connection, &codes[i])) {
      access->set_error(info, "quilmark: a function could not be registered");
      return false;
    }
  }
  if (!register_version(connection)) {
    access->set_error(info, "quilmark: qm_version could not be registered");
    return false;
  }
  return true;
}
