/* Codes its arguments with the static library, from C alone. */
#include <stdio.h>

#include <quilmark/soundex.h>

int main(int argc, char **argv) {
  int i;
  for (i = 1; i < argc; ++i) {
    char code[5];
    size_t n = 0;
    while (argv[i][n] != '\0') ++n;
    quilmark_soundex(argv[i], n, 0, code);
    printf("%s %s\n", code, argv[i]);
  }
  return 0;
}
