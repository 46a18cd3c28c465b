// quilmark as a user meets it: the built program in a pseudo-terminal, keys and mouse
// as a terminal sends them, the screen read through a real terminal emulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/pty_harness.h"
#include "tests/test_support.h"

using namespace quilmark;

namespace {

using namespace std::chrono_literals;
using pty_test::Options;
using pty_test::Session;

constexpr int FieldColumn = 44, FieldRow = 20, ResultRow = 22;
constexpr char MiddleDot[] = "\xC2\xB7";

// ANSI palette indexes of the PC colours the page uses.
constexpr int AnsiBlack = 0, AnsiRed = 1, AnsiBlue = 4, AnsiMagenta = 5, AnsiLightGrey = 7,
              AnsiBrightCyan = 14, AnsiWhite = 15, AnsiYellow = 11;

using tests::Repeat;

class Quilmark : public ::testing::Test {
 protected:
  tests::ScratchDir scratch;
  const std::filesystem::path& dir = scratch.path;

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
    return !s.AltScreen() && s.Row(1).starts_with("Quilmark Data Works") && s.Cursor().second == 21;
  }
};

TEST_F(Quilmark, ShowsThePageInItsColours) {
  auto s = Start();
  EXPECT_TRUE(s->AltScreen());
  EXPECT_EQ(s->Row(1), " Quilmark v2.00");
  EXPECT_EQ(s->Row(2), Repeat("\xE2\x96\x80", 80));
  EXPECT_EQ(s->Row(5),
            " The soundex system is a method of representing names based on how they sound");
  EXPECT_EQ(s->Row(12),
            "    1 = B,F,P,V                   Letters A,E,H,I,O,U,W, and Y aren't used.");
  EXPECT_EQ(s->Row(25), " AltD=Clear name field   ESC=Exit program");

  struct CellColours {
    int col, row, fg, bg;
  } cells[] = {
      {2, 1, AnsiWhite, AnsiRed},
      {80, 1, AnsiWhite, AnsiRed},
      {1, 2, AnsiLightGrey, AnsiBlue},
      {2, 5, AnsiLightGrey, AnsiBlue},
      // The console's own attribute too is light grey on black, whatever the terminal's
      // own colours.
      {FieldColumn, FieldRow, AnsiLightGrey, AnsiBlack},
      {2, 25, AnsiWhite, AnsiMagenta},
      {80, 24, AnsiWhite, AnsiMagenta},
  };
  for (const CellColours& c : cells) {
    pty_test::Cell cell = s->At(c.col, c.row);
    EXPECT_EQ(cell.fg, c.fg) << c.col << "," << c.row;
    EXPECT_EQ(cell.bg, c.bg) << c.col << "," << c.row;
  }
}

// Where the terminal says it takes direct colour, the page and the closing page go out in
// the PC's own RGB values, which no theme changes; elsewhere as palette colours.
TEST_F(Quilmark, DirectColourWhereColortermSaysTheTerminalTakesIt) {
  struct Case {
    const char* colorterm;
    bool direct;
  } cases[] = {{"truecolor", true}, {"24bit", true}, {"rxvt-xpm", false}, {nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colorterm ? c.colorterm : "(unset)");
    Options opt;
    if (c.colorterm != nullptr) opt.env = {{"COLORTERM", c.colorterm}};
    auto s = Start(opt);
    const std::string& out = s->RawOutput();
    // The field is light grey on black, the text around it light grey on blue.
    const pty_test::Cell field = s->At(FieldColumn, FieldRow), text = s->At(2, 5);
    if (c.direct) {
      EXPECT_EQ(field.fg, pty_test::DirectColour);
      EXPECT_EQ(field.bg, pty_test::DirectColour);
      EXPECT_NE(out.find("38;2;170;170;170;48;2;0;0;170"), std::string::npos);
      EXPECT_NE(out.find("48;2;0;0;0"), std::string::npos);
      EXPECT_EQ(out.find("\x1b[0;37;44m"), std::string::npos);
    } else {
      EXPECT_EQ(field.fg, AnsiLightGrey);
      EXPECT_EQ(field.bg, AnsiBlack);
      EXPECT_EQ(text.bg, AnsiBlue);
      EXPECT_EQ(out.find("38;2;"), std::string::npos);
    }
    const size_t before_exit = out.size();
    s->Send("\x1B");
    EXPECT_EQ(s->WaitExit(), 0);
    EXPECT_TRUE(ClosingPageLeft(*s)) << s->Screen();
    // "Quilmark Data Works" in light cyan on black; "Home:" in the terminal's colours.
    EXPECT_EQ(s->At(1, 1).fg, c.direct ? pty_test::DirectColour : AnsiBrightCyan);
    EXPECT_EQ(s->At(7, 5).fg, pty_test::DefaultColour);
    EXPECT_EQ(s->RawOutput().find("38;2;85;255;255", before_exit) != std::string::npos, c.direct);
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
  s->Send(
      "\x1B"
      "d");
  ASSERT_TRUE(s->WaitFor([](const Session& t) {
    return t.Row(FieldRow).ends_with(Repeat(MiddleDot, 22)) &&
           t.Cursor() == std::make_pair(FieldColumn, FieldRow);
  })) << s->Screen();
  EXPECT_EQ(s->Row(ResultRow), " The Soundex/Miracode for SMITH is S530");

  // UTF-8 text arrives as code page 437; a letter it lacks comes as its base letter.
  Confirm(*s, "Müller", "The Soundex/Miracode for MüLLER is M460");
  s->Send(
      "\x1B"
      "d");
  Confirm(*s, "Émile", "The Soundex/Miracode for ÉMILE is E540");
  s->Send(
      "\x1B"
      "d");
  Confirm(*s, "Šotra", "The Soundex/Miracode for SOTRA is S360");
}

TEST_F(Quilmark, ACharacterTypedInTheColourInForceCostsItsOwnBytes) {
  auto s = Start();
  s->Send("S");
  ASSERT_TRUE(s->WaitFor(
      [](const Session& t) { return t.Cursor() == std::make_pair(FieldColumn + 1, FieldRow); }));
  for (const char* typed : {"m", "\xC3\xBC"}) {  // ü: code page 437 129, out as UTF-8 again
    const size_t before = s->RawOutput().size();
    s->Send(typed);
    const int col = FieldColumn + (typed[0] == 'm' ? 2 : 3);
    ASSERT_TRUE(
        s->WaitFor([&](const Session& t) { return t.Cursor() == std::make_pair(col, FieldRow); }));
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
  EXPECT_EQ(s->At(7, 5).fg, pty_test::DefaultColour);
  EXPECT_EQ(s->At(7, 5).bg, pty_test::DefaultColour);
  // The painted regions keep their black to their edges, past their text; nothing after
  // them, nor the empty last row and the prompt's, takes their colour.
  struct Background {
    int col, row, bg;
  } cells[] = {{36, 1, AnsiBlack},
               {37, 1, pty_test::DefaultColour},
               {40, 9, AnsiBlack},
               {41, 9, pty_test::DefaultColour},
               {80, 13, AnsiBlack},
               {80, 19, AnsiBlack},
               {1, 20, pty_test::DefaultColour},
               {80, 21, pty_test::DefaultColour}};
  for (const Background& c : cells)
    EXPECT_EQ(s->At(c.col, c.row).bg, c.bg) << c.col << "," << c.row;
}

// Kitty opens at 71 x 20. A terminal narrower than the page keeps every word of the
// closing page: its texts wrap at a word, only the drawing is cut, so that no line is
// wider than the terminal; the lines that scroll off the top stay above it.
TEST_F(Quilmark, TheClosingPageKeepsEveryWordInANarrowTerminal) {
  struct Case {
    int columns;
    const char* last_line;  // above the empty last row and the prompt
  } cases[] = {{71, "printed manuals and news of updates by post."}, {40, "updates by post."}};
  for (const auto& [columns, last_line] : cases) {
    SCOPED_TRACE(columns);
    auto s = Start();
    s->Resize(columns, 20);
    ASSERT_TRUE(s->WaitFor([](const Session& t) {
      return t.Screen().find("Esc quits") != std::string::npos;
    })) << s->Screen();
    const size_t before_exit = s->RawOutput().size();
    s->Send("\x1B");
    EXPECT_EQ(s->WaitExit(), 0);
    EXPECT_FALSE(s->AltScreen());
    EXPECT_EQ(s->Row(18), last_line) << s->Screen();
    EXPECT_EQ(s->Cursor(), std::make_pair(1, 20));
    // The dump as text, from its first line on: no line wider than the terminal.
    std::string dump = s->RawOutput().substr(before_exit);
    dump.erase(0, dump.find("Quilmark Data Works"));
    EXPECT_EQ(dump.find("\r\r\n"), std::string::npos);
    std::string text;
    for (size_t at = 0; at < dump.size(); ++at) {
      if (dump[at] == '\x1B') at = dump.find_first_of("mHJK", at);  // SGR, and a clear
      else if (dump[at] != '\r') text += dump[at];
    }
    std::string words;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(at, end - at);
      const auto cells = std::count_if(line.begin(), line.end(), [](char c) {
        return (uint8_t(c) & 0xC0) != 0x80;  // one a character, not a continuation byte
      });
      EXPECT_LE(cells, columns) << line;
      words += " " + line;
    }
    for (const char* word : {"whole,", "warranty", "Works", "tools", "1991", "Genealogy",
                             "clerks:", "finder", "support@quilmark.example.com", "post."})
      EXPECT_NE(words.find(std::string(" ") + word), std::string::npos) << word << " in\n" << text;
  }
}

TEST_F(Quilmark, RightButtonClickEnds) {
  auto s = Start();
  s->Send("\x1B[<2;10;10M\x1B[<2;10;10m");
  EXPECT_EQ(s->WaitExit(), 0);
  EXPECT_TRUE(ClosingPageLeft(*s)) << s->Screen();
}

// A press whose release never comes, in either encoding, holds the left button: the
// next key lets go of it and is read, so the keyboard is never locked out.
TEST_F(Quilmark, APressWithoutItsReleaseLocksNoKeyOut) {
  for (const char* press : {"\x1B[<0;10;10M", "\x1B[M **"}) {
    SCOPED_TRACE(press + 1);
    auto s = Start();
    s->Send(press);
    ASSERT_TRUE(s->WaitInputRead());
    Confirm(*s, "Smith", "The Soundex/Miracode for SMITH is S530");
    s->Send("\x1B");
    EXPECT_EQ(s->WaitExit(), 0) << s->Screen();
    EXPECT_TRUE(ClosingPageLeft(*s)) << s->Screen();
  }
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
  ASSERT_TRUE(s->WaitFor(
      [](const Session& t) { return t.Cursor() == std::make_pair(FieldColumn + 3, FieldRow); }));
  s->Resize(80, 24);
  ASSERT_TRUE(s->WaitFor([](const Session& t) {
    return ShortPageShown(t) && t.Cursor() == std::make_pair(FieldColumn + 3, FieldRow);
  })) << s->Screen();
  Confirm(*s, "th", "The Soundex/Miracode for SMITH is S530");
  EXPECT_TRUE(ShortPageShown(*s)) << s->Screen();
  s->Resize(80, 25);
  ASSERT_TRUE(s->WaitFor([](const Session& t) {
    return t.Row(25) == KeyHelp && t.Row(24).empty();
  })) << s->Screen();
  EXPECT_EQ(s->Row(ResultRow), " The Soundex/Miracode for SMITH is S530");
  EXPECT_EQ(s->At(2, 24).bg, AnsiMagenta);
  s->Send("\x7f");
  ASSERT_TRUE(s->WaitFor([](const Session& t) {
    return t.Cursor() == std::make_pair(FieldColumn + 4, FieldRow);
  })) << s->Screen();
}

TEST_F(Quilmark, ARightClickOnTheKeyHelpOf24RowsEnds) {
  auto s = Start(Size(80, 24));
  s->Send("\x1B[<2;30;24M\x1B[<2;30;24m");
  EXPECT_EQ(s->WaitExit(), 0);
  EXPECT_TRUE(!s->AltScreen() && s->Row(1).starts_with("Quilmark Data Works")) << s->Screen();
}

// A click and a key that arrive in one read come in their order: the mouse is polled
// before the keyboard, so the click is seen first, and ends the program.
TEST_F(Quilmark, ARightClickThenAKeyInOneReadEnds) {
  auto s = Start();
  s->Send("\x1B[<2;10;10M\x1B[<2;10;10mx");
  EXPECT_EQ(s->WaitExit(), 0) << s->Screen();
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

// The keypad's centre key has no code and is swallowed; it never changes what comes
// after it. An accented letter after it is still a letter (á is also Alt-D's code), and
// a click made while it was being swallowed does not act after the next key.
TEST_F(Quilmark, TheKeypadCentreKeyChangesNothingAfterIt) {
  for (const char* centre : {"\x1b[E", "\x1bOE", "\x1b[G", "\x1bOu"}) {
    SCOPED_TRACE(centre + 1);
    auto s = Start();
    s->Send("Smith");
    s->Send(centre);
    Confirm(*s, "\xC3\xA1", "The Soundex/Miracode for SMITH\xC3\xA1 is S530");
    s->Send(
        "\x1B"
        "d");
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

// A terminal that another program left in the keypad's application mode sends the
// keypad's digit keys as SS3 and a letter: they are its arrows, Home, Ins and Del, and
// edit the field (a name holds no digits).
TEST_F(Quilmark, KeypadKeysInApplicationModeEditTheField) {
  auto s = Start();
  s->Send(
      "Smith"
      "\x1BOt"
      "\x1BOt"
      "X");  // Left twice, overwrite the t
  s->Send(
      "\x1BOw"
      "\x1BOn"
      "\x1BOq"
      "e");  // Home, Del, End, append
  Confirm(*s, "", "The Soundex/Miracode for MIXHE is M200");
  s->Send(
      "\x1BOw"
      "\x1BOp"
      "S");  // Home, Ins, insert
  Confirm(*s, "", "The Soundex/Miracode for SMIXHE is S520");
}

TEST_F(Quilmark, AlphabetFileChangesTheUpperCasedName) {
  // Code page 437 bytes, lines ended by CR LF as a PC editor writes them.
  std::ofstream(dir / "ALPHABET.DAT", std::ios::binary) << "German\r\n\x81\r\n\x9A\r\n";
  auto s = Start();
  Confirm(*s, "Müller", "The Soundex/Miracode for MÜLLER is M460");
}

TEST_F(Quilmark, TheCursorShowsInsertModeAcrossNames) {
  using pty_test::CursorShape;
  auto s = Start();
  EXPECT_TRUE(s->WaitFor([](const Session& t) { return t.Shape() == CursorShape::Underline; }));
  s->Send("\x1B[2~");  // Ins
  EXPECT_TRUE(s->WaitFor([](const Session& t) { return t.Shape() == CursorShape::Block; }));
  Confirm(*s, "Lee", "The Soundex/Miracode for LEE is L000");
  // Typing after the result shows that the next run of the field has begun.
  s->Send(
      "\x1B[D"
      "x");
  ASSERT_TRUE(s->WaitFor([](const Session& t) {
    return t.Row(FieldRow).find("Lexe") != std::string::npos;
  })) << s->Screen();
  EXPECT_EQ(s->Shape(), CursorShape::Block);
}

// The program with ARGS, its standard output and error on pipes of their own.
struct PipedRun {
  int exit_code = -1;
  std::string out, err;
};
std::string ReadAll(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buf, size_t(n));
  }
  ::close(fd);
  return text;
}
// OUTPUT_FD, when given, is the program's standard output in place of the pipe.
PipedRun RunPiped(const std::vector<std::string>& args, int output_fd = -1) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(output_fd >= 0 ? output_fd : out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    std::vector<char*> argv{const_cast<char*>(QUILMARK)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(QUILMARK, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  PipedRun run;
  run.out = ReadAll(out[0]);  // both answers are far smaller than a pipe holds
  run.err = ReadAll(err[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

TEST_F(Quilmark, HelpAndVersionAnswerWithoutTakingTheTerminal) {
  const PipedRun help = RunPiped({"--help"});
  ASSERT_TRUE(help.out.starts_with("Usage: quilmark ")) << help.out;
  struct Case {
    std::string arg;
    int exit_code;
    std::string out, err;
  } cases[] = {
      {"--help", 0, help.out, ""},
      {"--version", 0, "quilmark 2.00\n", ""},
      {"--colour", 2, "", help.out},
      {"Smith", 2, "", help.out},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    const PipedRun piped = RunPiped({c.arg});
    EXPECT_EQ(piped.exit_code, c.exit_code);
    EXPECT_EQ(piped.out, c.out);
    EXPECT_EQ(piped.err, c.err);

    // On a terminal: the answer alone, not one control sequence around it.
    Options opt;
    opt.cwd = dir.string();
    Session s({QUILMARK, c.arg}, opt);
    EXPECT_EQ(s.WaitExit(), c.exit_code);
    std::string expected;
    for (char ch : c.out + c.err) expected += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(s.RawOutput(), expected);
    EXPECT_FALSE(s.AltScreen());
  }
}

TEST_F(Quilmark, HelpThatCannotBeWrittenIsAFailure) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  for (const char* arg : {"--help", "--version"}) {
    SCOPED_TRACE(arg);
    const PipedRun piped = RunPiped({arg}, full);
    EXPECT_EQ(piped.exit_code, 1);
    EXPECT_EQ(piped.err, "quilmark: cannot write output: No space left on device\n");
  }
  ::close(full);
}

// How the backend ends on Ctrl-C is tested on the demo; here, what the user is left with.
TEST_F(Quilmark, CtrlCEndsAtOnceWithoutTheClosingPage) {
  auto s = Start();
  s->Send("Smith");
  ASSERT_TRUE(s->WaitFor([](const Session& t) {
    return t.Row(FieldRow).find("Smith") != std::string::npos;
  })) << s->Screen();
  s->Send("\x03");
  ASSERT_TRUE(s->WaitExit().has_value()) << s->Screen();
  EXPECT_NE(s->Screen().find("Smith^C"), std::string::npos) << s->Screen();
  EXPECT_FALSE(ClosingPageLeft(*s)) << s->Screen();
}

}  // namespace
