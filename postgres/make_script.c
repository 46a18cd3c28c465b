/* Writes the extension's SQL script from the library's table of codes, so that every code
 * of the library it is linked with has its functions:
 *   make_script install VERSION        the script that creates them (quilmark--1.1.sql)
 *   make_script update FROM TO         the script that makes version FROM into TO
 * The update replaces every function with its definition of TO, and creates the ones that
 * FROM lacks, so that an updated extension has what a new one has. */
#include <stdio.h>
#include <string.h>

#include "sql_functions.h"

static const char *const result_types[] = {"text", "text[]", "integer", "boolean"};

/* TEXT as an SQL string constant. */
static void put_quoted(const char *text) {
  putchar('\'');
  for (; *text; ++text) {
    if (*text == '\'') putchar('\'');
    putchar(*text);
  }
  putchar('\'');
}

/* The arguments of a function of CODE, with the table or without it, in its form with the
 * later settings (required, before the others) or without them; with NAMED, their names
 * and defaults as CREATE FUNCTION declares them, else their types alone as COMMENT ON
 * names them. */
static void put_arguments(const qm_sql_function *function, int with_alphabet, int later,
                          int named) {
  const quilmark_code *code = function->code;
  size_t i;
  int pass;
  putchar('(');
  if (function->names == 1) printf("%s", named ? "name text" : "text");
  else printf("%s", named ? "a text, b text" : "text, text");
  if (with_alphabet) printf("%s", named ? ", alphabet text" : ", text");
  for (pass = 0; pass < 2; ++pass)
    for (i = 0; i < qm_setting_count; ++i) {
      const qm_setting *setting = &qm_settings[i];
      const int is_later = qm_setting_is_later(code, setting);
      if (!(code->reads & setting->reads) || is_later != (pass == 0)) continue;
      if (is_later && !later) continue;
      if (!named) printf(", %s", setting->type);
      else if (is_later) printf(", %s %s", setting->argument, setting->type);
      else printf(", %s %s DEFAULT %s", setting->argument, setting->type, setting->default_value);
    }
  putchar(')');
}

/* What COMMENT ON says of a function: its code's title and line, and an example. */
static void put_comment(const qm_sql_function *function, int with_alphabet, int later) {
  const quilmark_code *code = function->code;
  char text[512];
  const int variant = function->options != 0;
  if (function->names == 2) {
    snprintf(text, sizeof text, "%s (%s)", code->compare_title,
             variant ? code->variant_title : code->title);
  } else {
    snprintf(text, sizeof text, "%s, %s: %s('%s') is %s",
             variant ? code->variant_title : code->title, code->description, function->name,
             code->example, variant ? code->variant_example_code : code->example_code);
  }
  printf("COMMENT ON FUNCTION %s", function->name);
  put_arguments(function, with_alphabet, later, 0);
  printf(" IS ");
  put_quoted(text);
  printf(";\n");
}

/* A function's CREATE statement and its comment. The form with a table is not STRICT: a
 * NULL table is no table, as in every other binding, while a NULL name or setting still
 * gives NULL. */
static void put_function(const qm_sql_function *function, int with_alphabet, int later,
                         const char *create) {
  static const char *const c_functions[] = {"qm_pg_text", "qm_pg_codes", "qm_pg_count",
                                            "qm_pg_truth"};
  printf("%s %s", create, function->name);
  put_arguments(function, with_alphabet, later, 1);
  printf("\nRETURNS %s AS 'MODULE_PATHNAME', '%s'\nLANGUAGE C IMMUTABLE%s PARALLEL SAFE;\n",
         result_types[function->result], c_functions[function->result],
         with_alphabet ? "" : " STRICT");
  put_comment(function, with_alphabet, later);
}

int main(int argc, char **argv) {
  const int install = argc == 3 && strcmp(argv[1], "install") == 0;
  const int update = argc == 4 && strcmp(argv[1], "update") == 0;
  const char *create = install ? "CREATE FUNCTION" : "CREATE OR REPLACE FUNCTION";
  qm_sql_function function;
  size_t i;
  if (!install && !update) {
    fprintf(stderr, "usage: make_script install VERSION | make_script update FROM TO\n");
    return 2;
  }
  if (install) {
    printf("/* quilmark--%s.sql, made from the library's table of codes */\n\n", argv[2]);
    printf("\\echo Use \"CREATE EXTENSION quilmark\" to load this file. \\quit\n\n");
  } else {
    printf("/* quilmark--%s--%s.sql, made from the library's table of codes */\n\n", argv[2],
           argv[3]);
    printf("\\echo Use \"ALTER EXTENSION quilmark UPDATE TO '%s'\" to load this file. \\quit\n\n",
           argv[3]);
  }
  printf(
      "-- Every function is prefixed qm_, so that none takes the place of another extension's\n"
      "-- (fuzzystrmatch has soundex, difference and codes of its own)\n"
      "-- on any search_path. The C functions find their code by the name they are called\n"
      "-- by: a function renamed no longer codes.\n"
      "-- FOLD false codes accented letters as letters of their own. ALPHABET is a national\n"
      "-- alphabet table as text: its name, the characters to replace and their\n"
      "-- replacements, a line each; NULL for none.\n\n");
  for (i = 0; qm_sql_function_at(i, &function); ++i) {
    int later;
    for (later = 0; later <= qm_has_later_settings(function.code); ++later) {
      put_function(&function, 0, later, create);
      if (qm_takes_alphabet(function.code)) put_function(&function, 1, later, create);
    }
    putchar('\n');
  }
  printf(
      "-- The library's version and the Unicode version its reading of names follows: codes\n"
      "-- in an index are those of the version that built it. STABLE, not IMMUTABLE: it\n"
      "-- changes when the library is upgraded.\n");
  printf(
      "%s qm_version() RETURNS text\nAS 'MODULE_PATHNAME', 'qm_pg_version'\n"
      "LANGUAGE C STABLE STRICT PARALLEL SAFE;\n",
      create);
  printf(
      "COMMENT ON FUNCTION qm_version() IS 'the quilmark library''s version and the Unicode "
      "version it reads names by';\n");
  return ferror(stdout) ? 1 : 0;
}
