#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/test_support.h"
#include "text/alphabet.h"

namespace {

namespace fs = std::filesystem;
using text::Alphabet;

const std::string Muller = "m\x81ller";  // ü is 129 in code page 437

class AlphabetTest : public ::testing::Test {
 protected:
  tests::ScratchDir scratch;
  const fs::path& dir = scratch.path;
  void TearDown() override {
    text::LoadAlphabetFrom("");  // later tests start without a table
  }
  std::string Write(const std::string& content, const std::string& name = "ALPHABET.DAT") {
    std::ofstream(dir / name, std::ios::binary) << content;
    return (dir / name).string();
  }
  void Load(const std::string& content) { text::LoadAlphabetFrom(Write(content)); }
  static std::string Upper(const std::string& s) { return text::UpperCaseName(text::Text(s)).Str(); }
  static void ExpectNoTable(const std::string& what) {
    EXPECT_FALSE(Alphabet.AlphabetLoaded) << what;
    EXPECT_EQ(Alphabet.AlphabetName, "None loaded") << what;
    EXPECT_EQ(Upper(Muller), "M\x81LLER") << what;
  }
};

TEST_F(AlphabetTest, TableTranslatesCharactersAboveZ) {
  struct Case {
    const char* what;
    std::string file;
    std::string muller;
    size_t count;
  } cases[] = {
      {"u umlaut to capital", "German\r\n\x81\r\n\x9A\r\n", "M\x9ALLER", 1},
      {"to a plain letter", "German\r\n\x81\r\nU\r\n", "MULLER", 1},
      {"replacement kept lower case", "German\r\n\x81\r\nu\r\n", "MuLLER", 1},
      {"chained entries", "German\r\n\x81\x9A\r\n\x9AU\r\n", "MULLER", 2},
      {"a letter entry never matches directly", "German\r\ne\r\nX\r\n", "M\x81LLER", 1},
      {"but matches an earlier replacement", "German\r\n\x81" "e\r\neX\r\n", "MXLLER", 2},
      {"five against three entries", "German\r\n\x84\x94\x81\x8E\x99\r\nAOU\r\n", "MULLER", 3},
      {"bare LF line ends", "German\n\x81\n\x9A\n", "M\x9ALLER", 1},
      {"no line end after line 3", "German\n\x81\n\x9A", "M\x9ALLER", 1},
  };
  for (const Case& c : cases) {
    Load(c.file);
    EXPECT_TRUE(Alphabet.AlphabetLoaded) << c.what;
    EXPECT_EQ(Alphabet.AlphabetName, "German") << c.what;
    EXPECT_EQ(Alphabet.AlphabetCount, c.count) << c.what;
    EXPECT_EQ(Upper(Muller), c.muller) << c.what;
  }
  // Dropped entries of a longer line 2 do nothing.
  Load("German\r\n\x84\x94\x81\x8E\x99\r\nAOU\r\n");
  EXPECT_EQ(Upper("\x8E\x99\x84"), "\x8E\x99" "A");
}

TEST_F(AlphabetTest, OnlyThirtyCharactersOfALineCount) {
  std::string from, to;
  for (int i = 0; i < 40; ++i) {
    from += char(200 + i);
    to += char('A' + i % 26);
  }
  Load(std::string(100000, 'n') + "\r\n" + from + "\r\n" + to + "\r\nignored\r\n");
  ASSERT_TRUE(Alphabet.AlphabetLoaded);
  EXPECT_EQ(Alphabet.AlphabetName, std::string(30, 'n'));
  EXPECT_EQ(Alphabet.AlphabetCount, 30);
  EXPECT_EQ(Upper("\xC8\xE5\xE6"), "AD\xE6");  // entries 1 and 30 apply, 31 is gone
}

TEST_F(AlphabetTest, CodesAboveZUpToDeleteGoThroughTheTable) {
  Load("Symbols\r\n{|}~\x7F\r\nabcde\r\n");
  EXPECT_EQ(Upper("{|}~\x7F" "az"), "abcdeAZ");
}

TEST_F(AlphabetTest, UnusableFilesLeaveNoTable) {
  Load("German\r\n\x81\r\n\x9A\r\n");
  ASSERT_TRUE(Alphabet.AlphabetLoaded);
  text::LoadAlphabetFrom((dir / "missing.dat").string());
  ExpectNoTable("missing file");

  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty file", ""},
      {"two lines", "German\r\n\x81\r\n"},
      {"empty third line", "German\r\n\x81\r\n\r\nU\r\n"},
      {"binary file", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\n\x81\n\x9A\n", 15)},
  };
  for (const Case& c : cases) {
    Load("German\r\n\x81\r\n\x9A\r\n");
    Load(c.file);
    ExpectNoTable(c.what);
  }
  text::LoadAlphabetFrom(dir.string());
  ExpectNoTable("directory");
}

TEST_F(AlphabetTest, Utf8FilesAreConvertedWhenCodePage437HoldsThem) {
  struct Case {
    const char* what;
    std::string file;
    std::string name, from, to;
  } cases[] = {
      {"UTF-8", "Deutsch\nü\nÜ\n", "Deutsch", "\x81", "\x9A"},
      {"with a byte order mark", "\xEF\xBB\xBF" "Deutsch\r\nü\r\nU\r\n", "Deutsch", "\x81", "U"},
      {"first line only", "Ünicode\nx\ny\n", "\x9Anicode", "x", "y"},
      // ł is missing from code page 437: the bytes stand as they are.
      {"letter code page 437 lacks", "Polski\nł\nL\n", "Polski", "\xC5", "L"},
      {"invalid UTF-8", "Deutsch\n\x81\n\xC3\xBC\n", "Deutsch", "\x81", "\xC3"},
  };
  for (const Case& c : cases) {
    Load(c.file);
    EXPECT_TRUE(Alphabet.AlphabetLoaded) << c.what;
    EXPECT_EQ(Alphabet.AlphabetName, c.name) << c.what;
    EXPECT_EQ(Alphabet.AlphabetFrom, c.from) << c.what;
    EXPECT_EQ(Alphabet.AlphabetTo, c.to) << c.what;
  }
}

TEST_F(AlphabetTest, LongUtf8LinesKeepThirtyCharacters) {
  std::string umlauts;
  for (int i = 0; i < 70; ++i) umlauts += "ü";
  // Line 2 runs past what is kept of it and ends there in the middle of a character.
  Load("Deutsch\nx" + umlauts + "\n" + std::string(40, 'U') + "\n");
  ASSERT_TRUE(Alphabet.AlphabetLoaded);
  EXPECT_EQ(Alphabet.AlphabetFrom, "x" + std::string(29, '\x81'));
  EXPECT_EQ(Alphabet.AlphabetCount, 30);
}

TEST_F(AlphabetTest, LoadAlphabetReadsTheCurrentDirectory) {
  Write("German\r\n\x81\r\n\x9A\r\n");
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  text::LoadAlphabet();
  EXPECT_EQ(Upper(Muller), "M\x9ALLER");
  fs::remove(dir / "ALPHABET.DAT");
  text::LoadAlphabet();
  fs::current_path(before);
  ExpectNoTable("file gone");
}

}  // namespace
