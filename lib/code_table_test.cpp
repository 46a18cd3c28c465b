// The table of codes as a binding reads it: every row's example codes as it says, under
// its variant too, within the length it gives; names find their rows; and the coder's
// answers for a short buffer, an invalid name and a table are those of the named calls.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "quilmark/codes.h"

namespace {

std::string CodeOf(const quilmark_code& code, std::string_view name,
                   const quilmark_settings* settings = nullptr, size_t* length = nullptr) {
  char out[256];
  const size_t n = code.code(settings, name.data(), name.size(), out, sizeof out);
  if (length != nullptr) *length = n;
  return out;
}

TEST(CodeTable, EveryRowCodesItsExampleWithinItsLength) {
  size_t count = 0;
  const quilmark_code* codes = quilmark_codes(&count);
  ASSERT_GE(count, 9u);
  std::set<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    const quilmark_code& code = codes[i];
    SCOPED_TRACE(code.name);
    EXPECT_TRUE(names.insert(code.name).second) << "named twice";
    EXPECT_EQ(std::string_view(code.name).find_first_not_of("abcdefghijklmnopqrstuvwxyz_"),
              std::string_view::npos);
    size_t length = 0;
    EXPECT_EQ(CodeOf(code, code.example, nullptr, &length), code.example_code);
    EXPECT_EQ(length, std::strlen(code.example_code));
    if (code.max_length != 0) {
      EXPECT_LE(length, code.max_length);
    }
    EXPECT_EQ(code.separator != 0, code.max_codes != 1);
    EXPECT_NE(code.title, nullptr);
    EXPECT_NE(code.description, nullptr);
    EXPECT_NE(code.aliases, nullptr);
    if (code.variant != nullptr) {
      quilmark_settings variant{};
      variant.options = code.variant_options;
      EXPECT_EQ(CodeOf(code, code.example, &variant), code.variant_example_code);
    }
    EXPECT_EQ(code.compare_name != nullptr, code.compare != nullptr);
    EXPECT_EQ(code.compare != nullptr, code.compare_kind != QUILMARK_COMPARES_NONE);
    if (code.compare != nullptr) {
      const int same = code.compare(nullptr, code.example, std::strlen(code.example), code.example,
                                    std::strlen(code.example));
      EXPECT_EQ(same, code.compare_max);
    }
    // A name without a letter has the empty code; invalid UTF-8 is refused, OUT empty.
    EXPECT_EQ(CodeOf(code, "123", nullptr, &length), "");
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(CodeOf(code, "Sm\xFFth", nullptr, &length), "");
    EXPECT_EQ(length, QUILMARK_INVALID_UTF8);
    // A buffer too short gets as much as fits, and the full length.
    char small[3];
    EXPECT_EQ(code.code(nullptr, code.example, std::strlen(code.example), small, sizeof small),
              std::strlen(code.example_code));
    EXPECT_EQ(std::string(small), std::string(code.example_code).substr(0, 2));
  }
}

TEST(CodeTable, NamesFindTheirRows) {
  struct Case {
    const char* name;
    const char* row;
    unsigned options;
  };
  const Case cases[] = {
      {"soundex", "soundex", 0},
      {"miracode", "soundex", 0},
      {"russell", "soundex", QUILMARK_RUSSELL},
      {"Double-Metaphone", "double_metaphone", 0},
      {"daitch_mokotoff", "daitch_mokotoff", 0},
      // The names users know.
      {"Simplified-Soundex", "soundex", 0},
      {"american", "soundex", QUILMARK_RUSSELL},
      {"American_Soundex", "soundex", QUILMARK_RUSSELL},
      {"caverphone2", "caverphone", 0},
      {"koelner-phonetik", "cologne", 0},
      {"kolner_phonetik", "cologne", 0},
      {"cologne-phonetic", "cologne", 0},
      {"MRA", "match_rating", 0},
      {"match-rating-approach", "match_rating", 0},
  };
  for (const Case& c : cases) {
    unsigned options = 99;
    const quilmark_code* code = quilmark_code_named(c.name, std::strlen(c.name), &options);
    ASSERT_NE(code, nullptr) << c.name;
    EXPECT_STREQ(code->name, c.row) << c.name;
    EXPECT_EQ(options, c.options) << c.name;
  }
  // Not an alias: fuzzystrmatch's dmetaphone is the primary code alone.
  for (const char* unknown : {"", "sound", "soundexx", "russel", "dmetaphone", "american_"})
    EXPECT_EQ(quilmark_code_named(unknown, std::strlen(unknown), nullptr), nullptr) << unknown;
}

TEST(CodeTable, SettingsReachTheCoder) {
  const quilmark_code* soundex = quilmark_code_named("soundex", 7, nullptr);
  ASSERT_NE(soundex, nullptr);
  quilmark_alphabet* table = quilmark_alphabet_from_text("Test\n\xC3\xBC\nX\n", 13);
  ASSERT_NE(table, nullptr);
  quilmark_settings settings{};
  settings.options = QUILMARK_NO_FOLD;
  settings.alphabet = table;
  EXPECT_EQ(CodeOf(*soundex, "M\xC3\xBCller", &settings), "M246");
  settings.alphabet = nullptr;
  EXPECT_EQ(CodeOf(*soundex, "\xC3\xBCller", &settings), "L600");  // ü no letter unfolded
  EXPECT_EQ(CodeOf(*soundex, "M\xC3\xBCller"), "M460");
  quilmark_alphabet_free(table);
}

// max_length reaches the codes that read it, through the same coder: 0 their own length,
// another cut there, QUILMARK_NO_LIMIT none; the codes that do not read it ignore it.
TEST(CodeTable, MaxLengthReachesTheCodesThatReadIt) {
  struct Case {
    const char* code;
    unsigned max_length;
    const char* name;
    const char* want;
  };
  const Case cases[] = {
      {"metaphone", 0, "Christensen", "KRST"},
      {"metaphone", 6, "Christensen", "KRSTNS"},
      {"metaphone", QUILMARK_NO_LIMIT, "Christensen", "KRSTNSN"},
      {"metaphone", 2,
       "M\xC3\xBCller-L\xC3\xBC"
       "denscheidt",
       "ML"},
      {"double_metaphone", 0, "Schwarzenegger", "XRSN|XFRT"},
      {"double_metaphone", 8, "Schwarzenegger", "XRSNKR|XFRTSNKR"},
      {"double_metaphone", QUILMARK_NO_LIMIT, "Jankelowicz", "JNKLTS|ANKLFX"},
      {"nysiis", 0, "Christensen", "CRASTA"},
      {"nysiis", 3, "Christensen", "CRA"},
      {"nysiis", QUILMARK_NO_LIMIT, "Christensen", "CRASTANSAN"},
      {"nysiis", 1000,
       "Wei\xC3\x9F"
       "enberger",
       "WASANBARGAR"},  // ß is SS
      {"caverphone", 3, "Thompson", "TMPSN11111"},
      {"soundex", 2, "Ashcraft", "A226"},
  };
  for (const Case& c : cases) {
    const quilmark_code* code = quilmark_code_named(c.code, std::strlen(c.code), nullptr);
    ASSERT_NE(code, nullptr) << c.code;
    quilmark_settings settings{};
    settings.max_length = c.max_length;
    size_t length = 0;
    EXPECT_EQ(CodeOf(*code, c.name, &settings, &length), c.want) << c.code << " " << c.max_length;
    EXPECT_EQ(length, std::strlen(c.want)) << c.code;
    EXPECT_EQ((code->reads & QUILMARK_READS_MAX_LENGTH) != 0,
              std::string_view(c.code).find("metaphone") != std::string_view::npos ||
                  std::string_view(c.code) == "nysiis")
        << c.code;
    // Too little room: as much as fits, the full length, as with the code's own length.
    char small[3];
    EXPECT_EQ(code->code(&settings, c.name, std::strlen(c.name), small, sizeof small),
              std::strlen(c.want));
    EXPECT_EQ(std::string(small), std::string(c.want).substr(0, 2));
  }
  // The refusals are the same with a length.
  const quilmark_code* metaphone = quilmark_code_named("metaphone", 9, nullptr);
  quilmark_settings settings{};
  settings.max_length = 10;
  size_t length = 0;
  EXPECT_EQ(CodeOf(*metaphone, "Sm\xFFth", &settings, &length), "");
  EXPECT_EQ(length, QUILMARK_INVALID_UTF8);
  char out[8] = "x";
  EXPECT_EQ(metaphone->code(&settings, nullptr, QUILMARK_MAX_LENGTH + 1, out, sizeof out),
            QUILMARK_TOO_LONG);
  EXPECT_STREQ(out, "");
}

// A column coded at once is coded as each of its names: ASCII, accented, decomposed, not
// UTF-8, longer than the fast conversion takes, empty; without a fold and with a table;
// and OUT too short stops the call at the name that does not fit, for a call from there.
TEST(CodeTable, ManyNamesAreCodedAsEachName) {
  const std::string names[] = {"Ashcraft",
                               "M\xC3\xBCller-L\xC3\xBC"
                               "denscheidt",
                               "Stra\xC3\x9F"
                               "e",
                               "Mu\xCC\x88ller",
                               "Sm\xFFth",
                               "",
                               "1234",
                               std::string(300, 'x') + "Johnson",
                               "\xC4\x84"
                               "bramowicz",
                               "Tymczak",
                               "Thompson"};
  constexpr size_t Count = std::size(names);
  const char* pointers[Count];
  size_t lengths[Count];
  for (size_t i = 0; i < Count; ++i) {
    pointers[i] = names[i].data();
    lengths[i] = names[i].size();
  }
  quilmark_alphabet* table = quilmark_alphabet_from_text("Test\n\xC3\xBC\nX\n", 13);
  ASSERT_NE(table, nullptr);
  quilmark_settings unfolded{};
  unfolded.options = QUILMARK_NO_FOLD;
  unfolded.alphabet = table;
  size_t count = 0;
  const quilmark_code* codes = quilmark_codes(&count);
  for (const quilmark_settings* settings : {static_cast<const quilmark_settings*>(nullptr),
                                            static_cast<const quilmark_settings*>(&unfolded)}) {
    for (size_t c = 0; c < count; ++c) {
      const quilmark_code& code = codes[c];
      SCOPED_TRACE(code.name);
      // Room for every code of every name: Beider-Morse gives a long name many tokens.
      static char out[1 << 20];
      size_t results[Count];
      ASSERT_EQ(
          quilmark_code_many(&code, settings, pointers, lengths, Count, out, sizeof out, results),
          Count);
      size_t at = 0;
      for (size_t i = 0; i < Count; ++i) {
        static char one[sizeof out];
        const size_t length =
            code.code(settings, names[i].data(), names[i].size(), one, sizeof one);
        EXPECT_EQ(results[i], length) << i;
        if (length > sizeof out) continue;
        EXPECT_EQ(std::string_view(out + at, length), std::string_view(one, length)) << i;
        at += length;
      }
      // Room for the first code and not the second: one name coded, then the rest.
      const size_t first = results[0];
      EXPECT_EQ(
          quilmark_code_many(&code, settings, pointers, lengths, Count, out, first + 2, results),
          1u);
      EXPECT_EQ(results[1], CodeOf(code, names[1], settings).size());
      EXPECT_EQ(quilmark_code_many(&code, settings, pointers + 1, lengths + 1, Count - 1,
                                   out + first, sizeof out - first, results + 1),
                Count - 1);
    }
  }
  quilmark_alphabet_free(table);
}

// Plain ASCII names, which a column codes where they lie, code as each name does: the
// census list and random names of every length around the 32 bytes read in place, with
// control characters and bytes above 7Fh mixed in, one after the other as a binding lays
// a column out, and each again at the end of a page that is followed by none.
TEST(CodeTable, ManyNamesReadWhereTheyLieAreCodedAsEachName) {
  std::vector<std::string> names;
  std::ifstream census(SURNAMES_FILE);
  size_t line_number = 0;
  for (std::string line; std::getline(census, line); ++line_number)
    if (line_number % 4 == 0) names.push_back(line);
  ASSERT_GT(names.size(), 20000u);
  std::mt19937 random(33);
  const std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz -'.";
  for (size_t i = 0; i < 3000; ++i) {
    std::string name(1 + random() % 40, ' ');
    for (char& c : name) c = letters[random() % letters.size()];
    if (i % 5 == 0) name[random() % name.size()] = "\t\x7F\x01\xC3\xFF"[random() % 5];
    names.push_back(name);
  }
  // One after the other, as the Python module copies a column's names.
  std::string column;
  for (const std::string& name : names) column += name;
  const long page = ::sysconf(_SC_PAGESIZE);
  auto* pages = static_cast<char*>(::mmap(nullptr, 2 * size_t(page), PROT_READ | PROT_WRITE,
                                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(::mprotect(pages + page, size_t(page), PROT_NONE), 0);

  size_t count = 0;
  const quilmark_code* codes = quilmark_codes(&count);
  quilmark_alphabet* table = quilmark_alphabet_from_text("Test\n{\nS\n", 10);
  ASSERT_NE(table, nullptr);
  quilmark_settings unfolded{};
  unfolded.options = QUILMARK_NO_FOLD;
  unfolded.alphabet = table;
  std::vector<const char*> pointers(names.size());
  std::vector<size_t> lengths(names.size()), results(names.size());
  std::vector<char> out(names.size() * 256);
  for (const quilmark_settings* settings : {static_cast<const quilmark_settings*>(nullptr),
                                            static_cast<const quilmark_settings*>(&unfolded)}) {
    for (size_t c = 0; c < count; ++c) {
      const quilmark_code& code = codes[c];
      SCOPED_TRACE(code.name);
      // Beider-Morse, slow and coded by its own coder, on a tenth of them.
      const size_t step = std::string_view(code.name) == "beider_morse" ? 10 : 1;
      size_t n = 0, from = 0;
      for (size_t i = 0; i < names.size(); from += names[i].size(), i += 1) {
        if (i % step != 0) continue;
        pointers[n] = column.data() + from;
        lengths[n++] = names[i].size();
      }
      ASSERT_EQ(quilmark_code_many(&code, settings, pointers.data(), lengths.data(), n, out.data(),
                                   out.size(), results.data()),
                n);
      size_t at = 0;
      for (size_t k = 0; k < n; ++k) {
        static char one[1 << 16];
        const size_t length = code.code(settings, pointers[k], lengths[k], one, sizeof one);
        ASSERT_EQ(results[k], length) << std::string_view(pointers[k], lengths[k]);
        if (length >= sizeof one) continue;  // not valid UTF-8: nothing written
        ASSERT_EQ(std::string_view(out.data() + at, length), std::string_view(one, length))
            << std::string_view(pointers[k], lengths[k]);
        at += length;
        // The name again with nothing readable past it.
        char* const end = pages + page - lengths[k];
        std::memcpy(end, pointers[k], lengths[k]);
        const char* const last = end;
        size_t last_length = lengths[k], last_result = 0;
        static char alone[sizeof one];
        ASSERT_EQ(quilmark_code_many(&code, settings, &last, &last_length, 1, alone, sizeof alone,
                                     &last_result),
                  1u);
        ASSERT_EQ(std::string_view(alone, last_result), std::string_view(one, length));
      }
    }
  }
  quilmark_alphabet_free(table);
  ::munmap(pages, 2 * size_t(page));
}

}  // namespace
