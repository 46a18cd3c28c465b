/* Prints, for each name given in UTF-8, its Soundex/Miracode and Russell-Soundex codes
 * and its Daitch-Mokotoff codes, the first and the last through the alphabet table named
 * by -a FILE when there is one:
 *
 *   cc main.c $(pkg-config --cflags --libs quilmark) -o consumer_c
 */
#include <stdio.h>
#include <string.h>

#include <quilmark/phonetic.h>
#include <quilmark/soundex.h>

int main(int argc, char **argv) {
  quilmark_alphabet *table = NULL;
  int first = 1;
  if (argc > 2 && strcmp(argv[1], "-a") == 0) {
    table = quilmark_alphabet_load(argv[2]);
    if (table == NULL) {
      fprintf(stderr, "consumer_c: %s holds no alphabet table\n", argv[2]);
      return 1;
    }
    first = 3;
  }
  for (int i = first; i < argc; ++i) {
    char plain[5], russell[5], codes[QUILMARK_DAITCH_MOKOTOFF_MAX + 1];
    size_t n = quilmark_soundex_with(table, argv[i], strlen(argv[i]), 0, plain);
    size_t r = quilmark_soundex(argv[i], strlen(argv[i]), QUILMARK_RUSSELL, russell);
    size_t d =
        quilmark_daitch_mokotoff_with(table, argv[i], strlen(argv[i]), 0, codes, sizeof codes);
    if (n == QUILMARK_INVALID_UTF8 || r == QUILMARK_INVALID_UTF8 || d == QUILMARK_INVALID_UTF8) {
      fprintf(stderr, "consumer_c: argument %d is not UTF-8\n", i);
      quilmark_alphabet_free(table);
      return 1;
    }
    printf("%s %s %zu %s %s\n", plain, russell, n, codes, argv[i]);
  }
  quilmark_alphabet_free(table);
  return 0;
}
