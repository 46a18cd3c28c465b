/* The C interface compiled as C and called from C: each coder on UTF-8, a short buffer, no
 * letter, folding off, a table, invalid UTF-8. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "quilmark/phonetic.h"

/* Running total of failed checks. A mismatch is printed and counted but does not stop the run, so
   one run reports them all; main turns a nonzero total into exit status 1. */
static int failures = 0;

/* LENGTH is the coder's return value and OUT the buffer it filled. OUT goes in as a pointer, so
   strcmp reads the finished code whichever argument is evaluated first. */
static void expect(const char* what, size_t length, const char* out, size_t want_length,
                   const char* want) {
  /* Length and text are compared separately because a cut code returns its full length, which is
     then more than strlen(out). */
  if (length != want_length || strcmp(out, want) != 0) {
    fprintf(stderr, "%s: got %zu \"%s\", want %zu \"%s\"\n", what, length, out, want_length, want);
    ++failures;
  }
}

int main(void) {
  char codes[QUILMARK_DAITCH_MOKOTOFF_MAX + 1];
  char code[64];
  /* Room for four characters and the terminating NUL, so longer codes are cut. */
  char small[5];
  expect("Johnson", quilmark_daitch_mokotoff("Johnson", 7, 0, codes, sizeof codes), codes, 13,
         "164600|464600");
  /* The answer is still 13, six digits, the bar and six digits, though only "1646" fits. */
  expect("Johnson cut", quilmark_daitch_mokotoff("Johnson", 7, 0, small, sizeof small), small, 13,
         "1646");
  expect("Van Dyke", quilmark_daitch_mokotoff("Van Dyke", 8, 0, codes, sizeof codes), codes, 6,
         "763500");
  /* The buffer still holds "763500" from the call before, so an empty text here means the coder
     wrote the NUL itself. */
  expect("no letter", quilmark_daitch_mokotoff("123", 3, 0, codes, sizeof codes), codes, 0, "");
  /* The literal is split after \xBC because the d that follows is a hex digit and would be read
     into the escape. The length counts bytes: 21 for 19 characters. */
  expect("Cologne",
         quilmark_cologne("M\xC3\xBCller-L\xC3\xBC"
                          "denscheidt",
                          21, 0, code, sizeof code),
         code, 8, "65752682");
  expect("Cologne cut", quilmark_cologne("Breschnew", 9, 0, small, sizeof small), small, 5, "1786");
  /* U+00C9 and, written decomposed, E and U+0301: both the letter E only when folded. */
  expect("Cologne no fold",
         quilmark_cologne("\xC3\x89mile", 6, QUILMARK_NO_FOLD, code, sizeof code), code, 2, "65");
  /* Folded, the first vowel gives the leading 0; unfolded, only the m and l give digits, 65. */
  expect("Cologne fold", quilmark_cologne("E\xCC\x81mile", 7, 0, code, sizeof code), code, 3,
         "065");
  expect("Russell does not apply",
         quilmark_cologne("Breschnew", 9, QUILMARK_RUSSELL, code, sizeof code), code, 5, "17863");
  expect("ligature", quilmark_daitch_mokotoff("\xEF\xAC\x81scher", 8, 0, codes, sizeof codes),
         codes, 6, "749000");
  /* D, a with ogonek, browski: the chart's own letter, which Cologne folds to A. */
  expect("Daitch-Mokotoff's own letters",
         quilmark_daitch_mokotoff("D\xC4\x85"
                                  "browski",
                                  10, 0, codes, sizeof codes),
         codes, 13, "367974|379745");
  expect("Cologne folds them",
         quilmark_cologne("D\xC4\x85"
                          "browski",
                          10, 0, code, sizeof code),
         code, 6, "217384");
  {
    /* Longer than the fast conversion takes: the full one keeps them too. */
    char name[400];
    /* 390 blanks, then the ten bytes of the name, with no NUL after them: the coder goes by the
       length alone. */
    memset(name, ' ', sizeof name);
    memcpy(name + sizeof name - 10,
           "D\xC4\x85"
           "browski",
           10);
    expect("Daitch-Mokotoff's own letters, long",
           quilmark_daitch_mokotoff(name, sizeof name, 0, codes, sizeof codes), codes, 13,
           "367974|379745");
  }
  expect("Refined Soundex", quilmark_refined_soundex("Br\xC3\xA1z", 5, 0, code, sizeof code), code,
         5, "B1905");
  expect("Refined Soundex cut", quilmark_refined_soundex("Testing", 7, 0, small, sizeof small),
         small, 8, "T603");
  expect("NYSIIS", quilmark_nysiis("Macintosh", 9, 0, code, sizeof code), code, 5, "MCANT");
  expect("NYSIIS cut", quilmark_nysiis("Frazier", 7, 0, small, sizeof small), small, 6, "FRAS");
  expect("Caverphone", quilmark_caverphone("Thompson", 8, 0, code, sizeof code), code, 10,
         "TMPSN11111");
  /* Nothing is padded when there is no letter: the code is empty, not ten 1s. */
  expect("Caverphone, no letter", quilmark_caverphone("12", 2, 0, code, sizeof code), code, 0, "");
  expect("Match Rating", quilmark_match_rating("Catherine", 9, 0, code, sizeof code), code, 5,
         "CTHRN");
  /* Two equal names without a letter are not similar, and invalid UTF-8 has an answer of its own,
     apart from 0 and 1. */
  if (quilmark_match_rating_similar("Catherine", 9, "Kathryn", 7, 0) != 1 ||
      quilmark_match_rating_similar("Smith", 5, "Schmidt", 7, 0) != 0 ||
      quilmark_match_rating_similar("12", 2, "12", 2, 0) != 0 ||
      quilmark_match_rating_similar("Smith", 5, "\xC3", 1, 0) != QUILMARK_INVALID_SIMILARITY) {
    fprintf(stderr, "Match Rating similarity\n");
    ++failures;
  }
  expect("Metaphone", quilmark_metaphone("Thompson", 8, 0, code, sizeof code), code, 4, "0MPS");
  /* A stated size of 2 leaves room for one character and the NUL, whatever the array holds. */
  expect("Metaphone cut", quilmark_metaphone("Knight", 6, 0, small, 2), small, 2, "N");
  expect("Double Metaphone", quilmark_double_metaphone("Smith", 5, 0, code, sizeof code), code, 7,
         "SM0|XMT");
  /* The cut counts characters of the whole text, so it can end on the bar between two codes. */
  expect("Double Metaphone cut", quilmark_double_metaphone("Smith", 5, 0, small, sizeof small),
         small, 7, "SM0|");
  expect("Beider-Morse", quilmark_beider_morse("Schwarz", 7, 0, NULL, code, sizeof code), code, 20,
         "svYrts|svarts|svorts");
  expect("Beider-Morse cut", quilmark_beider_morse("Schwarz", 7, 0, NULL, small, sizeof small),
         small, 20, "svYr");
  expect("Beider-Morse exact, German",
         quilmark_beider_morse("Schwarz", 7, QUILMARK_ASHKENAZI | QUILMARK_EXACT, "german", code,
                               sizeof code),
         code, 6, "Svarts");
  /* Filled beforehand so that the empty text expected below must come from the failing call. */
  strcpy(code, "junk");
  /* One unknown language rejects the whole list, though german is known. */
  expect("Beider-Morse unknown language",
         quilmark_beider_morse("Schwarz", 7, 0, "german,klingon", code, sizeof code), code,
         QUILMARK_BAD_SETTING, "");
  expect("Beider-Morse invalid UTF-8", quilmark_beider_morse("M\xFCller", 6, 0, NULL, code, sizeof code),
         code, QUILMARK_INVALID_UTF8, "");

  strcpy(code, "junk");
  expect("invalid UTF-8", quilmark_cologne("M\xFCller", 6, 0, code, sizeof code), code,
         QUILMARK_INVALID_UTF8, "");
  strcpy(codes, "junk");
  expect("invalid UTF-8", quilmark_daitch_mokotoff("\xC3", 1, 0, codes, sizeof codes), codes,
         QUILMARK_INVALID_UTF8, "");

  /* A table that turns u-umlaut into X: Muller then has the letters MXLLER. */
  const char* path = "phonetic_c_test.dat";
  /* Binary mode keeps the \r\n line ends and the byte \x81 as written. */
  FILE* file = fopen(path, "wb");
  if (file == NULL) return 1;
  fputs("Test\r\n\x81\r\nX\r\n", file);
  fclose(file);
  quilmark_alphabet* table = quilmark_alphabet_load(path);
  /* Removed before the check for NULL, so a failed load leaves no file behind either. */
  remove(path);
  if (table == NULL) {
    fprintf(stderr, "no table\n");
    return 1;
  }
  /* M gives 6, X 48, the two Ls one 5 and R 7. */
  expect("table", quilmark_cologne_with(table, "M\xC3\xBCller", 7, 0, code, sizeof code), code, 5,
         "64857");
  expect("table", quilmark_daitch_mokotoff_with(table, "M\xC3\xBCller", 7, 0, codes, sizeof codes),
         codes, 6, "654890");
  expect("no table",
         quilmark_daitch_mokotoff_with(NULL, "M\xC3\xBCller", 7, 0, codes, sizeof codes), codes, 6,
         "689000");
  /* Freed only after the last call that takes the table. */
  quilmark_alphabet_free(table);
  return failures == 0 ? 0 : 1;
}
