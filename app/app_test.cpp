// The whole program on the fake machine: start-up, the page, the input loop driven by a
// key script, the result line and the closing page.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/closing_page.h"
#include "app/colour_scheme.h"
#include "app/main_program.h"
#include "forms/forms.h"
#include "platform/emulated_pc.h"
#include "platform/fake/fake_backend.h"
#include "tests/fresh_program.h"
#include "text/alphabet.h"

using namespace quilmark;

namespace {

namespace fake = platform::fake;

using Screen = std::array<uint8_t, platform::ScreenRowCount * platform::BytesPerRow>;

struct ProgramRun {
  int exit_code = -1;
  Screen last_page{};  // the screen as it stood at the program's last key wait
  Screen closing{};    // the screen after the program ended
  int cursor_x = 0, cursor_y = 0, cursor_start = 0;  // at the last key wait
};

Screen Snapshot() {
  Screen s;
  std::memcpy(s.data(), platform::emu::ScreenMemory(), s.size());
  return s;
}

uint8_t Char(const Screen& s, int x, int y) { return s[platform::CellOffset(x, y)]; }
uint8_t Attr(const Screen& s, int x, int y) { return s[platform::CellOffset(x, y) + 1]; }
std::string Text(const Screen& s, int x, int y, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += char(Char(s, x + i, y));
  return out;
}
// The row from column X to its last non-blank cell.
std::string Trimmed(const Screen& s, int x, int y) {
  std::string t = Text(s, x, y, 81 - x);
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { tests::FreshProgram(); }

  // Start-up and the main program with the keys queued before; the page is captured at
  // each key wait, so last_page is what the user saw before the final key.
  ProgramRun RunProgram() {
    ProgramRun run;
    bool running = true;
    fake::OnPoll([&] {
      if (!running) return;
      run.last_page = Snapshot();
      run.cursor_x = fake::CursorX();
      run.cursor_y = fake::CursorY();
      run.cursor_start = fake::CursorStart();
    });
    app::StartUp();
    run.exit_code = app::MainProgram();
    running = false;
    run.closing = Snapshot();
    return run;
  }
};

struct Expected {
  int column, row;
  const char* text;
  uint8_t attr;
};

TEST_F(ProgramTest, ColourPageCellByCell) {
  fake::QueueText("\x1B");
  ProgramRun run = RunProgram();
  ASSERT_EQ(run.exit_code, 0);
  const Screen& s = run.last_page;

  const Expected texts[] = {
      {2, 1, "Quilmark v2.00", 0x4F},
      {2, 5, "The soundex system is a method of representing names based on how they sound", 0x17},
      {2, 6, "rather than spelling.  In the 1930's, the soundex system was used to index", 0x17},
      {2, 7, "previous U.S. censuses.  A soundex code is four characters long.  Each one", 0x17},
      {2, 8, "begins with a letter followed by three numbers.  The letter in the code is", 0x17},
      {2, 9, "the first letter of the person's name.  The numbers are assigned based on", 0x17},
      {2, 10, "the remaining letters in the person's name like this:", 0x17},
      {35, 12, "Letters A,E,H,I,O,U,W, and Y aren't used.", 0x17},
      {35, 13, "Side by side letters that have the same", 0x17},
      {35, 14, "value are only coded one time.  If all of", 0x17},
      {35, 15, "the letters in the name were used before", 0x17},
      {35, 16, "three numbers are found, zeros are added.", 0x17},
      {5, 12, "1 = B,F,P,V", 0x17},
      {5, 13, "2 = C,G,J,K,Q,S,X,Z", 0x17},
      {5, 14, "3 = D,T", 0x17},
      {5, 15, "4 = L", 0x17},
      {5, 16, "5 = M,N", 0x17},
      {5, 17, "6 = R", 0x17},
      {2, 20, "Type the name to convert and press ENTER:", 0x17},
      {2, 25, "AltD=Clear name field   ESC=Exit program", 0x5F},
  };
  for (const Expected& e : texts) {
    int n = int(std::strlen(e.text));
    EXPECT_EQ(Text(s, e.column, e.row, n), e.text) << "row " << e.row;
    for (int i = 0; i < n; ++i) ASSERT_EQ(Attr(s, e.column + i, e.row), e.attr) << e.text;
  }
  // Everything else on the body is blank.
  std::array<std::string, 26> body;
  for (auto& row : body) row.assign(80, ' ');
  for (const Expected& e : texts) body[e.row].replace(e.column - 1, std::strlen(e.text), e.text);
  body[20].replace(43, 22, std::string(22, char(250)));
  for (int y = 3; y <= 23; ++y) EXPECT_EQ(Text(s, 1, y, 80), body[y]) << "row " << y;

  // Bars span the full width; row 2 is a band of upper half blocks.
  for (int x = 1; x <= 80; ++x) {
    EXPECT_EQ(Attr(s, x, 1), 0x4F);
    EXPECT_EQ(Char(s, x, 2), 223);
    EXPECT_EQ(Attr(s, x, 2), 0x17);
    EXPECT_EQ(Attr(s, x, 24), 0x5F);
    EXPECT_EQ(Attr(s, x, 25), 0x5F);
    EXPECT_EQ(Char(s, x, 24), ' ');
  }
  // The body is blue; the result line is blank in light grey on blue.
  for (int y : {3, 4, 11, 18, 19, 21, 22, 23})
    for (int x = 1; x <= 80; ++x) EXPECT_EQ(Attr(s, x, y) & 0xF0, 0x10) << x << "," << y;
  EXPECT_EQ(Attr(s, 2, 22), 0x17);
  // The empty name field: 22 middle dots at columns 44-65 in the fill colour on black.
  EXPECT_EQ(Text(s, 44, 20, 22), std::string(22, char(250)));
  for (int x = 44; x <= 65; ++x) EXPECT_EQ(Attr(s, x, 20), 0x07);
  EXPECT_EQ(Attr(s, 43, 20), 0x11);
  EXPECT_EQ(Attr(s, 66, 20), 0x11);
  // The cursor waits in the field, as an underline.
  EXPECT_EQ(run.cursor_x, 44);
  EXPECT_EQ(run.cursor_y, 20);
  EXPECT_EQ(run.cursor_start, 6);
}

TEST_F(ProgramTest, MonochromePageUsesOnlyBlackGreyAndWhite) {
  fake::SetVideoMode(7);
  fake::QueueText("smith\r\x1B");
  ProgramRun run = RunProgram();
  const Screen& s = run.last_page;
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) {
      uint8_t a = Attr(s, x, y);
      for (uint8_t colour : {uint8_t(a & 0x0F), uint8_t(a >> 4)})
        ASSERT_TRUE(colour == 0 || colour == 7 || colour == 15) << x << "," << y;
    }
  EXPECT_EQ(Attr(s, 1, 1), 0x70);    // reverse-video title bar
  EXPECT_EQ(Attr(s, 44, 20), 0x70);  // and field
  EXPECT_EQ(Attr(s, 2, 5), 0x07);
  EXPECT_EQ(Trimmed(s, 2, 22), "The Soundex/Miracode for SMITH is S530");
  EXPECT_EQ(Attr(s, 2, 22), 0x0F);
  EXPECT_EQ(Attr(s, 36, 22), 0x0F);  // the code is not set apart in monochrome
}

// The result line after a key script: its text from column 2 and, when given, where the
// highlighted code starts.
struct ResultCase {
  const char* keys;
  const char* line;
};

TEST_F(ProgramTest, ResultLineForConfirmedNames) {
  const ResultCase cases[] = {
      {"Smith\r", "The Soundex/Miracode for SMITH is S530"},
      {"Smith\r\r", "The Soundex/Miracode for SMITH is S530"},  // Enter again: same line
      {"   \r", "The Soundex/Miracode for     is"},             // blanks: an empty code
      {"123\r", "The Soundex/Miracode for 123 is"},
      {"a~b\r", "The Soundex/Miracode for A~B is A100"},  // a typed ~ is shown
      {"M\x81ller\r", "The Soundex/Miracode for M\x81LLER is M460"},
      // The cursor stays after the text, so the next name is typed on after it.
      {"Washington\rLee\r", "The Soundex/Miracode for WASHINGTONLEE is W252"},
  };
  for (const ResultCase& c : cases) {
    SetUp();
    fake::QueueText(c.keys);
    fake::QueueText("\x1B");
    ProgramRun run = RunProgram();
    EXPECT_EQ(Trimmed(run.last_page, 2, 22), c.line) << c.keys;
  }
}

TEST_F(ProgramTest, CodeIsHighlightedAndTheRestLightCyan) {
  fake::QueueText("Smith\r\x1B");
  ProgramRun run = RunProgram();
  const Screen& s = run.last_page;
  const std::string line = "The Soundex/Miracode for SMITH is S530";
  for (int i = 0; i < int(line.size()); ++i)
    EXPECT_EQ(Attr(s, 2 + i, 22), i >= 34 ? 0x1F : 0x1B) << i;
  EXPECT_EQ(Attr(s, 40, 22), 0x17);  // the cleared rest of the row
}

TEST_F(ProgramTest, AltDAndEnterOnTheEmptyFieldLeaveTheResult) {
  fake::QueueText("Smith\r");
  fake::QueueScan(0x20);
  fake::QueueText("\r\x1B");
  ProgramRun run = RunProgram();
  EXPECT_EQ(Text(run.last_page, 44, 20, 22), std::string(22, char(250)));
  EXPECT_EQ(Trimmed(run.last_page, 2, 22), "The Soundex/Miracode for SMITH is S530");
  EXPECT_TRUE(app::NameEntry.Empty());
}

TEST_F(ProgramTest, RightMouseButtonEndsLikeEsc) {
  fake::SetMouseDriver(0x1234, true);
  fake::ScriptMouse({{0, 0, 0}, {2, 80, 40}});
  ProgramRun run = RunProgram();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(forms::LastKey, 27);
  EXPECT_EQ(Trimmed(run.closing, 1, 1), app::ClosingPageLine(1));
}

TEST_F(ProgramTest, ClosingPageInTheConsoleAttributeWithColourRegions) {
  fake::QueueText("\x1B");
  ProgramRun run = RunProgram();
  const Screen& s = run.closing;
  for (int row = 1; row <= 20; ++row) {
    std::string line = app::ClosingPageLine(row);
    ASSERT_LE(line.size(), 79u) << row;
    EXPECT_EQ(Trimmed(s, 1, row), line.substr(0, line.find_last_not_of(' ') + 1)) << row;
  }
  for (int row = 21; row <= 25; ++row) EXPECT_EQ(Trimmed(s, 1, row), "");
  // The labels end in a colon at column 11; values start at column 13.
  for (int row = 5; row <= 9; ++row) {
    EXPECT_EQ(Char(s, 11, row), ':') << row;
    EXPECT_NE(Char(s, 13, row), ' ') << row;
  }
  EXPECT_EQ(Text(s, 76, 2, 3), "(R)");
  EXPECT_EQ(fake::CursorX(), 1);
  EXPECT_EQ(fake::CursorY(), 21);
  EXPECT_EQ(platform::TextAttr(), app::SavedTextAttr);

  // Attribute of each cell after the twelve regions, later regions over earlier ones.
  struct Region {
    int left, top, right, bottom;
    uint8_t attr;
  } regions[] = {
      {1, 1, 36, 3, 0x0B},  {13, 5, 36, 5, 0x0A}, {13, 6, 36, 6, 0x0E},  {13, 7, 30, 7, 0x0C},
      {13, 8, 30, 8, 0x09}, {13, 9, 40, 9, 0x0D}, {1, 11, 80, 13, 0x06}, {1, 15, 80, 19, 0x02},
      {42, 3, 79, 3, 0x09}, {42, 7, 79, 7, 0x09}, {45, 1, 61, 6, 0x03},  {49, 7, 59, 8, 0x03},
  };
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) {
      uint8_t expected = 0x07;  // the console's own attribute
      for (const Region& r : regions)
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) expected = r.attr;
      ASSERT_EQ(Attr(s, x, y), expected) << x << "," << y;
    }
}

std::string Collapsed(std::string text) {
  for (size_t at; (at = text.find("  ")) != std::string::npos;) text.erase(at, 1);
  return text;
}
std::string TrimmedText(std::string text) {
  text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Narrower than the page, every word stays where the console shows it: the notices wrap
// as one text each, the legend goes below the emblem, only the drawing is cut.
TEST(ClosingPageLayout, EveryWordFitsANarrowConsole) {
  for (int columns : {80, 79}) {
    const std::vector<std::string> lines = app::ClosingPageLines(columns);
    ASSERT_EQ(lines.size(), 20u);
    for (int row = 1; row <= 20; ++row) EXPECT_EQ(lines[row - 1], app::ClosingPageLine(row));
  }
  // What must be read whole: the maker's details, the legend, the two notices.
  std::vector<std::string> whole;
  for (int row : {1, 2, 3, 5, 6, 7, 8, 9})
    whole.push_back(Collapsed(TrimmedText(app::ClosingPageLine(row).substr(0, 40))));
  for (int row : {4, 5, 6, 8}) whole.push_back(TrimmedText(app::ClosingPageLine(row).substr(63)));
  for (auto [first, last] : {std::pair{11, 13}, std::pair{15, 19}}) {
    std::string notice;
    for (int row = first; row <= last; ++row) notice += app::ClosingPageLine(row) + " ";
    whole.push_back(Collapsed(TrimmedText(notice)));
  }
  for (int columns : {71, 56, 40}) {
    SCOPED_TRACE(columns);
    std::string shown, page;
    for (const std::string& line : app::ClosingPageLines(columns)) {
      shown += " " + line.substr(0, size_t(columns));
      page += line + "\n";
    }
    shown = Collapsed(shown);
    for (const std::string& text : whole)
      EXPECT_NE(shown.find(text), std::string::npos) << text << " in\n" << page;
  }
  // The legend under the emblem's left edge where it fits there.
  const std::vector<std::string> at71 = app::ClosingPageLines(71);
  EXPECT_EQ(at71[9], std::string(42, ' ') + "Quilmark Works");
  EXPECT_EQ(at71[12], std::string(42, ' ') + "Genealogy");
  EXPECT_EQ(app::ClosingPageLines(40)[9], "Quilmark Works");
}

TEST(ClosingPageLayout, TextWrapsAtWords) {
  struct Case {
    const char* text;
    int first, columns;
    std::vector<std::string> lines;
  } cases[] = {
      {"one two  three", 80, 80, {"one two  three"}},
      {"one two  three", 7, 7, {"one two", "three"}},
      {"one two  three", 8, 5, {"one two", "three"}},
      {"   Label: value", 10, 10, {"   Label:", "value"}},
      {"a longword", 4, 4, {"a", "long", "word"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::WrapAtWords(c.text, c.first, c.columns), c.lines) << c.text;
}

// A console too narrow for the longer page scrolls its first rows off; they were painted
// before they went, and the regions follow the wrapped text.
TEST_F(ProgramTest, ANarrowClosingPageIsPaintedOverItsWrappedText) {
  fake::SetWindowColumns(40);
  fake::QueueText("\x1B");
  ProgramRun run = RunProgram();
  ASSERT_EQ(run.exit_code, 0);
  const std::string_view scrolled = platform::emu::ScrolledOff();
  ASSERT_GT(scrolled.size(), 0u);
  std::vector<std::string> rows;  // each row's cells, character then attribute
  for (size_t at = 0; at < scrolled.size(); at += platform::BytesPerRow)
    rows.emplace_back(scrolled.substr(at, platform::BytesPerRow));
  for (int y = 1; y <= 25; ++y)
    rows.emplace_back(
        reinterpret_cast<const char*>(run.closing.data() + platform::CellOffset(1, y)),
        platform::BytesPerRow);
  const std::vector<std::string> lines = app::ClosingPageLines(40);
  ASSERT_EQ(fake::CursorY(), 25);
  ASSERT_EQ(rows.size(), lines.size() + 1);
  const auto attr = [&](size_t line, int x) { return uint8_t(rows[line][size_t(x - 1) * 2 + 1]); };
  for (size_t line = 0; line < lines.size(); ++line) {
    std::string text;
    for (int x = 1; x <= 80; ++x) text += rows[line][size_t(x - 1) * 2];
    EXPECT_EQ(TrimmedText(text), TrimmedText(lines[line])) << line;
    const std::string& l = lines[line];
    uint8_t expected = 0x07;        // the labels, the legend, the empty rows
    if (line < 3) expected = 0x0B;  // name and address
    if (line >= 14 && !l.empty()) expected = line < 20 ? 0x06 : 0x02;  // the two notices
    EXPECT_EQ(attr(line, 1), expected) << line << ": " << l;
    if (expected != 0x0B) {
      EXPECT_EQ(attr(line, 80), expected) << line << ": " << l;
    }
  }
  EXPECT_EQ(attr(8, 13), 0x0D);  // the e-mail address
}

TEST_F(ProgramTest, MonochromeClosingPageKeepsTheConsoleAttribute) {
  fake::SetVideoMode(7);
  fake::QueueText("\x1B");
  ProgramRun run = RunProgram();
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(Attr(run.closing, x, y), 0x07) << x << "," << y;
}

TEST_F(ProgramTest, ConsoleAttributeIsSavedAndWrittenBack) {
  platform::AdapterMemory(platform::ColourSegment)[1] = 0x1E;  // the cell under the cursor
  fake::QueueText("\x1B");
  ProgramRun run = RunProgram();
  EXPECT_EQ(app::SavedTextAttr, 0x1E);
  EXPECT_EQ(platform::TextAttr(), 0x1E);
  EXPECT_EQ(Attr(run.closing, 70, 20), 0x1E);  // cleared in the console's attribute
}

}  // namespace
