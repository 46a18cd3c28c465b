#define _POSIX_C_SOURCE 200809L
/* Runs SQL in an in-memory DuckDB database and prints what each statement gives, for the
 * extension's tests and its benchmark:
 *
 *   duckdb_sql [--unsigned] [--threads N] [--time] SQL...
 *
 * Each argument is one statement; with "-" the statements are read from standard input,
 * one a line. Rows are printed with their columns separated by tabs, NULL as NULL and a
 * list as [a, b]. An error is printed to standard error and ends the run with status 1.
 * --unsigned opens the database with allow_unsigned_extensions; --time prints the
 * seconds each statement took to standard error. */
#include <duckdb.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int run(duckdb_connection connection, const char *sql, int timed) {
  duckdb_result result;
  double start = now();
  idx_t rows, columns, r, c;
  if (duckdb_query(connection, sql, &result) == DuckDBError) {
    fprintf(stderr, "%s\n", duckdb_result_error(&result));
    duckdb_destroy_result(&result);
    return 0;
  }
  if (timed) fprintf(stderr, "%.6f\t%s\n", now() - start, sql);
  rows = duckdb_row_count(&result);
  columns = duckdb_column_count(&result);
  for (r = 0; r < rows; ++r) {
    for (c = 0; c < columns; ++c) {
      if (c > 0) putchar('\t');
      if (duckdb_value_is_null(&result, c, r)) {
        fputs("NULL", stdout);
      } else {
        char *text = duckdb_value_varchar(&result, c, r);
        fputs(text != NULL ? text : "", stdout);
        duckdb_free(text);
      }
    }
    putchar('\n');
  }
  duckdb_destroy_result(&result);
  return 1;
}

int main(int argc, char **argv) {
  duckdb_database database;
  duckdb_connection connection;
  duckdb_config config;
  char *error = NULL;
  int a = 1, ok = 1, timed = 0;
  const char *threads = NULL;
  if (duckdb_create_config(&config) == DuckDBError) return 1;
  for (; a < argc && strncmp(argv[a], "--", 2) == 0; ++a) {
    if (strcmp(argv[a], "--unsigned") == 0) {
      duckdb_set_config(config, "allow_unsigned_extensions", "true");
    } else if (strcmp(argv[a], "--time") == 0) {
      timed = 1;
    } else if (strcmp(argv[a], "--threads") == 0 && a + 1 < argc) {
      threads = argv[++a];
      duckdb_set_config(config, "threads", threads);
    } else {
      fprintf(stderr, "unknown option %s\n", argv[a]);
      return 2;
    }
  }
  if (duckdb_open_ext(NULL, &database, config, &error) == DuckDBError) {
    fprintf(stderr, "%s\n", error != NULL ? error : "cannot open a database");
    duckdb_free(error);
    return 1;
  }
  duckdb_destroy_config(&config);
  if (duckdb_connect(database, &connection) == DuckDBError) return 1;
  for (; a < argc && ok; ++a) {
    if (strcmp(argv[a], "-") == 0) {
      char *line = NULL;
      size_t room = 0;
      ssize_t n;
      while (ok && (n = getline(&line, &room, stdin)) > 0) {
        if (line[n - 1] == '\n') line[n - 1] = '\0';
        if (line[0] != '\0') ok = run(connection, line, timed);
      }
      free(line);
    } else {
      ok = run(connection, argv[a], timed);
    }
  }
  duckdb_disconnect(&connection);
  duckdb_close(&database);
  return ok ? 0 : 1;
}
