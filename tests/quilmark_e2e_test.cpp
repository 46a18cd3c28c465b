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
constexpr int AnsiBlack = 0, AnsiRed = 1, AnsiBlue = 4, AnsiMagenta = 5, AnsiLightGrey = 7,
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
      // The console's own attribute too is light grey on black, whatever the terminal's
      // own colours.
      {FieldColumn, FieldRow, AnsiLightGrey, AnsiBlack},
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

TEST_F(Quilmark, ACharacterTypedInTheColourInForceCostsItsOwnBytes) {
  auto s = Start();
  s->Send("S");
  ASSERT_TRUE(s->WaitFor([](const Session& t) { return t.Cursor() == std::make_pair(FieldColumn + 1, FieldRow); }));
  for (const char* typed : {"m", "\xC3\xBC"}) {  // ü: code page 437 129, out as UTF-8 again
    const size_t before = s->RawOutput().size();
    s->Send(typed);
    const int col = FieldColumn + (typed[0] == 'm' ? 2 : 3);
    ASSERT_TRUE(s->WaitFor([&](const Session& t) { return t.Cursor() == std::make_pair(col, FieldRow); }));
    EXPECT_EQ(s->RawOutput().substr(before), typed);
  }
}

TEST_F(Quilmark, EscLeavesTheClosingPageBelowWhichThePromptComes) {
  auto s = Start();
  s->Send("\x1B");
  EXPECT_EQ(s->WaitExit(), 0);
  EXPECT_TRUE(ClosingPageLeft(*s)) << s->Screen();
  EXPECT_TRUE(s->CursorVisible());
  EXPECT_EQ(s->Row(20), "");
  // Left on the normal screen, the console's own attribute is the terminal's colours.
  EXPECT_EQ(s->At(7, 5).text, "H");  // "Home:"
  EXPECT_EQ(s->At(7, 5).fg, pty_test::kDefaultColour);
  EXPECT_EQ(s->At(7, 5).bg, pty_test::kDefaultColour);
}

TEST_F(Quilmark, RightButtonClickEnds) {
  auto s = Start();
  s->Send("\x1B[<2;10;10M\x1B[<2;10;10m");
  EXPECT_EQ(s->WaitExit(), 0);
  EXPECT_TRUE(ClosingPageLeft(*s)) << s->Screen();
}

constexpr char KeyHelp[] = " AltD=Clear name field   ESC=Exit program";

// At 80 x 24 the page shows without its blank row 24; every other row is in its place.
bool ShortPageShown(const Session& t) {
  return t.Row(1) == " Quilmark v2.00" && t.Row(17) == "    6 = R" &&
         t.Row(FieldRow).starts_with(" Type the name to convert and press ENTER:") &&
         t.Row(24) == KeyHelp;
}

Options Size(int cols, int rows) {
  Options opt;
  opt.cols = cols;
  opt.rows = rows;
  return opt;
}

TEST_F(Quilmark, TwentyFourRowsShowThePageWithoutItsBlankRow) {
  auto s = Start(Size(80, 24));
  EXPECT_TRUE(ShortPageShown(*s)) << s->Screen();
  EXPECT_EQ(s->At(2, 24).bg, AnsiMagenta);
  Confirm(*s, "Smith", "The Soundex/Miracode for SMITH is S530");
  EXPECT_TRUE(ShortPageShown(*s)) << s->Screen();
  EXPECT_EQ(s->At(36, ResultRow).fg, AnsiWhite);
}

TEST_F(Quilmark, ResizingTo24RowsAndBackMidTypingMovesNothingButTheKeyHelp) {
  auto s = Start();
  s->Send("Smi");
  ASSERT_TRUE(s->WaitFor([](const Session& t) { return t.Cursor() == std::make_pair(FieldColumn + 3, FieldRow); }));
  s->Resize(80, 24);
  ASSERT_TRUE(s->WaitFor([](const Session& t) {
    return ShortPageShown(t) && t.Cursor() == std::make_pair(FieldColumn + 3, FieldRow);
  })) << s->Screen();
  Confirm(*s, "th", "The Soundex/Miracode for SMITH is S530");
  EXPECT_TRUE(ShortPageShown(*s)) << s->Screen();
  s->Resize(80, 25);
  ASSERT_TRUE(s->WaitFor([](const Session& t) { return t.Row(25) == KeyHelp && t.Row(24).empty(); }))
      << s->Screen();
  EXPECT_EQ(s->Row(ResultRow), " The Soundex/Miracode for SMITH is S530");
  EXPECT_EQ(s->At(2, 24).bg, AnsiMagenta);
  s->Send("\x7f");
  ASSERT_TRUE(s->WaitFor([](const Session& t) { return t.Cursor() == std::make_pair(FieldColumn + 4, FieldRow); }))
      << s->Screen();
}

TEST_F(Quilmark, ARightClickOnTheKeyHelpOf24RowsEnds) {
  auto s = Start(Size(80, 24));
  s->Send("\x1B[<2;30;24M\x1B[<2;30;24m");
  EXPECT_EQ(s->WaitExit(), 0);
  EXPECT_TRUE(!s->AltScreen() && s->Row(1).starts_with("Quilmark Data Works")) << s->Screen();
}

TEST_F(Quilmark, ATerminalTooSmallShowsTheWholeNoticeAndEscQuits) {
  Options opt = Size(60, 20);
  opt.cwd = dir.string();
  Session s({QUILMARK}, opt);
  const std::string notice =
      "Quilmark needs a terminal of at least 80 x 17 (now 60 x 20). Esc quits.";
  ASSERT_TRUE(s.WaitFor([&](const Session& t) { return t.Row(1) + " " + t.Row(2) == notice; }))
      << s.Screen();
  for (int row = 3; row <= 20; ++row) EXPECT_EQ(s.Row(row), "") << row;
  s.Send("\x1B");
  EXPECT_EQ(s.WaitExit(), 0);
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
