/* The C interface compiled as C and called from C: each coder, a short buffer, no letter. */
#include <stdio.h>
#include <string.h>

#include "quilmark/phonetic.h"

static int failures = 0;

static void expect(const char* what, size_t length, const char* out, size_t want_length, const char* want) {
  if (length != want_length || strcmp(out, want) != 0) {
    fprintf(stderr, "%s: got %zu \"%s\", want %zu \"%s\"\n", what, length, out, want_length, want);
    ++failures;
  }
}

int main(void) {
  char codes[QUILMARK_DAITCH_MOKOTOFF_MAX + 1];
  char code[64];
  char small[5];
  expect("Johnson", quilmark_daitch_mokotoff("Johnson", 7, 1, codes, sizeof codes), codes, 13,
         "164600|464600");
  expect("Johnson cut", quilmark_daitch_mokotoff("Johnson", 7, 1, small, sizeof small), small, 13, "1646");
  expect("Van Dyke", quilmark_daitch_mokotoff("Van Dyke", 8, 1, codes, sizeof codes), codes, 6, "763500");
  expect("no letter", quilmark_daitch_mokotoff("123", 3, 1, codes, sizeof codes), codes, 0, "");
  /* M\x81ller is Mueller in code page 437; without folding the u-umlaut is left out. */
  expect("Cologne", quilmark_cologne("M\x81ller-L\x81" "denscheidt", 19, 1, code, sizeof code), code, 8,
         "65752682");
  expect("Cologne cut", quilmark_cologne("Breschnew", 9, 1, small, sizeof small), small, 5, "1786");
  expect("Cologne no fold", quilmark_cologne("\x90mile", 5, 0, code, sizeof code), code, 2, "65");
  expect("Cologne fold", quilmark_cologne("\x90mile", 5, 1, code, sizeof code), code, 3, "065");
  return failures == 0 ? 0 : 1;
}
