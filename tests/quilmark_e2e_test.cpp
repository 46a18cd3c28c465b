// quilmark as a user meets it: the built program in a pseudo-terminal, keys and mouse
// as a terminal sends them, the screen read through a real terminal emulator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/pty_harness.h"

namespace {

using namespace std::chrono_literals;
using pty_test::Options;
using pty_test::Session;

constexpr int FieldColumn = 44, FieldRow = 20, ResultRow = 22;
constexpr char MiddleDot[] = "\xC2\xB7";

// ANSI palette indexes of the PC colours the page uses.
constexpr int AnsiRed = 1, AnsiBlue = 4, AnsiMagenta = 5, AnsiLightGrey = 7,
              AnsiBrightCyan = 14, AnsiWhite = 15, AnsiYellow = 11;

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class Quilmark : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("qm_e2e_" + std::to_string(::getpid()) + "_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());

  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::unique_ptr<Session> Start(Options opt = {}) {
    opt.cwd = dir.string();
    auto s = std::make_unique<Session>(std::vector<std::string>{QUILMARK}, opt);
    // The field is drawn last and the cursor put into it: then the page is complete.
    EXPECT_TRUE(s->WaitFor([](const Session& t) {
      return t.Row(FieldRow).find(MiddleDot) != std::string::npos &&
             t.Cursor() == std::make_pair(FieldColumn, FieldRow);
    })) << s->Screen();
    return s;
  }

  // Types TEXT and Enter, and waits for the result line to read LINE.
  static void Confirm(Session& s, std::string_view text, const std::string& line) {
    s.Send(text);
    s.Send("\r");
    EXPECT_TRUE(s.WaitFor([&](const Session& t) { return t.Row(ResultRow) == " " + line; }))
        << s.Screen();
  }

  static bool ClosingPageLeft(Session& s) {
    return !s.AltScreen() && s.Row(1).starts_with("Quilmark Data Works") &&
           s.Cursor().second == 21;
  }
};

TEST_F(Quilmark, ShowsThePageInItsColours) {
  auto s = Start();
  EXPECT_TRUE(s->AltScreen());
  EXPECT_EQ(s->Row(1), " Quilmark v2.00");
  EXPECT_EQ(s->Row(2), Repeat("\xE2\x96\x80", 80));
  EXPECT_EQ(s->Row(5), " The soundex system is a method of representing names based on how they sound");
  EXPECT_EQ(s->Row(12),
            "    1 = B,F,P,V                   Letters A,E,H,I,O,U,W, and Y aren't used.");
  EXPECT_EQ(s->Row(25), " AltD=Clear name field   ESC=Exit program");

  struct CellColours {
    int col, row, fg, bg;
  } cells[] = {
      {2, 1, AnsiWhite, AnsiRed},        {80, 1, AnsiWhite, AnsiRed},
      {1, 2, AnsiLightGrey, AnsiBlue},   {2, 5, AnsiLightGrey, AnsiBlue},
      // Light grey on black is the console's own attribute: the terminal's default colours.
      {FieldColumn, FieldRow, pty_test::kDefaultColour, pty_test::kDefaultColour},
      {2, 25, AnsiWhite, AnsiMagenta},   {80, 24, AnsiWhite, AnsiMagenta},
  };
  for (const CellColours& c : cells) {
    pty_test::Cell cell = s->At(c.col, c.row);
    EXPECT_EQ(cell.fg, c.fg) << c.col << "," << c.row;
    EXPECT_EQ(cell.bg, c.bg) << c.col << "," << c.row;
  }
}

TEST_F(Quilmark, CodesTypedNamesAndHighlightsTheCode) {
  auto s = Start();
  Confirm(*s, "Smith", "The Soundex/Miracode for SMITH is S530");
  EXPECT_EQ(s->At(2, ResultRow).fg, AnsiBrightCyan);
  EXPECT_EQ(s->At(36, ResultRow).fg, AnsiWhite);
  EXPECT_EQ(s->At(36, ResultRow).bg, AnsiBlue);
  EXPECT_EQ(s->At(FieldColumn, FieldRow).fg, AnsiYellow);  // typed text in the field colour

  // Alt-D empties the field and leaves the result line.
  s->Send("\x1B" "d");
  ASSERT_TRUE(s->WaitFor([](const Session& t) {
    return t.Row(FieldRow).ends_with(Repeat(MiddleDot, 22)) &&
           t.Cursor() == std::make_pair(FieldColumn, FieldRow);
  })) << s->Screen();
  EXPECT_EQ(s->Row(ResultRow), " The Soundex/Miracode for SMITH is S530");

  // UTF-8 text arrives as code page 437; a letter it lacks comes as its base letter.
  Confirm(*s, "Müller", "The Soundex/Miracode for MüLLER is M460");
  s->Send("\x1B" "d");
  Confirm(*s, "Émile", "The Soundex/Miracode for ÉMILE is E540");
  s->Send("\x1B" "d");
  Confirm(*s, "Šotra", "The Soundex/Miracode for SOTRA is S360");
}

TEST_F(Quilmark, EscLeavesTheClosingPageBelowWhichThePromptComes) {
  auto s = Start();
  s->Send("\x1B");
  EXPECT_EQ(s->WaitExit(), 0);
  EXPECT_TRUE(ClosingPageLeft(*s)) << s->Screen();
  EXPECT_TRUE(s->CursorVisible());
  EXPECT_EQ(s->Row(20), "");
}

TEST_F(Quilmark, RightButtonClickEnds) {
  auto s = Start();
  s->Send("\x1B[<2;10;10M\x1B[<2;10;10m");
  EXPECT_EQ(s->WaitExit(), 0);
  EXPECT_TRUE(ClosingPageLeft(*s)) << s->Screen();
}

// The keypad's centre key has no code and is swallowed; it never changes what comes
// after it. An accented letter after it is still a letter (á is also Alt-D's code), and
// a click made while it was being swallowed does not act after the next key.
TEST_F(Quilmark, TheKeypadCentreKeyChangesNothingAfterIt) {
  for (const char* centre : {"\x1b[E", "\x1bOE", "\x1b[G"}) {
    SCOPED_TRACE(centre + 1);
    auto s = Start();
    s->Send("Smith");
    s->Send(centre);
    Confirm(*s, "\xC3\xA1", "The Soundex/Miracode for SMITH\xC3\xA1 is S530");
    s->Send("\x1B" "d");
    s->Send("Bo");
    ASSERT_TRUE(s->WaitFor([](const Session& t) {
      return t.Row(FieldRow).find("Bo" + Repeat(MiddleDot, 20)) != std::string::npos;
    })) << s->Screen();
    // Once the centre key is read the key reader waits on the keyboard alone.
    s->Send(centre);
    ASSERT_TRUE(s->WaitInputRead());
    s->Send("\x1B[<2;10;10M\x1B[<2;10;10m");  // a right click: Esc, were it to act
    ASSERT_TRUE(s->WaitInputRead());
    s->Send("x");
    Confirm(*s, "", "The Soundex/Miracode for BOX is B200");
    s->Send("\x1B");
    EXPECT_EQ(s->WaitExit(), 0);
  }
}

TEST_F(Quilmark, AlphabetFileChangesTheUpperCasedName) {
  // Code page 437 bytes, lines ended by CR LF as a PC editor writes them.
  std::ofstream(dir / "ALPHABET.DAT", std::ios::binary) << "German\r\n\x81\r\n\x9A\r\n";
  auto s = Start();
  Confirm(*s, "Müller", "The Soundex/Miracode for MÜLLER is M460");
}

TEST_F(Quilmark, CtrlCEndsWith255) {
  auto s = Start();
  s->Send("\x03");
  EXPECT_EQ(s->WaitExit(), 255);
  EXPECT_FALSE(s->AltScreen());
  EXPECT_NE(s->Screen().find("^C"), std::string::npos) << s->Screen();
}

}  // namespace
