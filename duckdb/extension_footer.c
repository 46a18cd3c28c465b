/* Appends DuckDB's metadata footer to a built extension, so that DuckDB loads it:
 *
 *   extension_footer FILE PLATFORM C_API_VERSION EXTENSION_VERSION
 *
 * The footer is a WebAssembly custom section named duckdb_signature: eight fields of 32
 * bytes, the last first (the footer's version "4", the platform, the C API version the
 * extension was built against, its own version, the ABI "C_STRUCT", three empty), then 256
 * bytes of signature, left empty: the extension is unsigned. */
#include <stdio.h>
#include <string.h>

enum { FIELD = 32, FIELDS = 8, SIGNATURE = 256 };

int main(int argc, char **argv) {
  static const unsigned char header[] = {0x00, 0x93, 0x04, 0x10, 'd',  'u', 'c', 'k',
                                         'd',  'b',  '_',  's',  'i',  'g', 'n', 'a',
                                         't',  'u',  'r',  'e',  0x80, 0x04};
  const char *fields[FIELDS] = {"4", NULL, NULL, NULL, "C_STRUCT", "", "", ""};
  unsigned char footer[sizeof header + FIELDS * FIELD + SIGNATURE];
  FILE *file;
  int f;
  if (argc != 5) {
    fprintf(stderr, "usage: %s FILE PLATFORM C_API_VERSION EXTENSION_VERSION\n", argv[0]);
    return 2;
  }
  fields[1] = argv[2];
  fields[2] = argv[3];
  fields[3] = argv[4];
  memset(footer, 0, sizeof footer);
  memcpy(footer, header, sizeof header);
  for (f = 0; f < FIELDS; ++f) {
    size_t n = strlen(fields[f]);
    if (n > FIELD) {
      fprintf(stderr, "%s: field %d is longer than %d bytes\n", argv[0], f + 1, FIELD);
      return 1;
    }
    memcpy(footer + sizeof header + (size_t)(FIELDS - 1 - f) * FIELD, fields[f], n);
  }
  file = fopen(argv[1], "ab");
  if (file == NULL || fwrite(footer, 1, sizeof footer, file) != sizeof footer ||
      fclose(file) != 0) {
    perror(argv[1]);
    return 1;
  }
  return 0;
}
