// The table of codes as a binding reads it: every row's example codes as it says, under
// its variant too, within the length it gives; names find their rows; and the coder's
// answers for a short buffer, an invalid name and a table are those of the named calls.
#include <cstring>
#include <set>
#include <string>
#include <string_view>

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
  };
  for (const Case& c : cases) {
    unsigned options = 99;
    const quilmark_code* code = quilmark_code_named(c.name, std::strlen(c.name), &options);
    ASSERT_NE(code, nullptr) << c.name;
    EXPECT_STREQ(code->name, c.row) << c.name;
    EXPECT_EQ(options, c.options) << c.name;
  }
  for (const char* unknown : {"", "sound", "soundexx", "russel"})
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

}  // namespace
