/*
 * Runs small shell scripts and system programs in a pseudo-terminal through Session and checks
 * what the harness reports back: cells, cursor, screens, exit codes and raw bytes. Most tests
 * start a program, wait for a condition or for its exit, then read the screen. A wait comes before
 * the checks because output arrives asynchronously, and a program that must be observed midway is
 * held there by a read or a sleep. The rest cover failed starts, deadlines and process cleanup.
 */
#include "tests/pty_harness.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

using namespace quilmark;

namespace quilmark::pty_test {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> Sh(const std::string& script) { return {"/bin/sh", "-c", script}; }

TEST(PtyHarness, ReadsCellsColoursAndCursor) {
  // The doubled backslashes leave the octal escapes for the shell's printf to turn into bytes.
  Session s(
      Sh("printf '\\033[31mR\\033[1;44mB\\033[0m \\033[38;5;200mX"
         "\\033[97;101mW\\033[0;4;5;7mU\\033[0m\\303\\251\\346\\274\\242."
         "\\033[3;5H@'"));
  ASSERT_EQ(s.WaitExit(), 0) << s.Screen();

  struct Expected {
    int col;
    const char* text;
    int fg, bg;
    bool bold, underline, reverse, blink;
  };
  // The wide character takes two columns: its text is in column 8, and column 9 holds an empty
  // string, so the dot lands in column 10.
  const Expected cells[] = {
      {1, "R", 1, DefaultColour, false, false, false, false},
      {2, "B", 1, 4, true, false, false, false},
      {3, " ", DefaultColour, DefaultColour, false, false, false, false},
      {4, "X", 200, DefaultColour, false, false, false, false},
      {5, "W", 15, 9, false, false, false, false},
      {6, "U", DefaultColour, DefaultColour, false, true, true, true},
      {7, "\xC3\xA9", DefaultColour, DefaultColour, false, false, false, false},
      {8, "\xE6\xBC\xA2", DefaultColour, DefaultColour, false, false, false, false},
      {9, "", DefaultColour, DefaultColour, false, false, false, false},
      {10, ".", DefaultColour, DefaultColour, false, false, false, false},
  };
  for (const Expected& e : cells) {
    SCOPED_TRACE("column " + std::to_string(e.col));
    Cell c = s.At(e.col, 1);
    EXPECT_EQ(c.text, e.text);
    EXPECT_EQ(c.fg, e.fg);
    EXPECT_EQ(c.bg, e.bg);
    EXPECT_EQ(c.bold, e.bold);
    EXPECT_EQ(c.underline, e.underline);
    EXPECT_EQ(c.reverse, e.reverse);
    EXPECT_EQ(c.blink, e.blink);
  }
  EXPECT_EQ(s.Row(1), "RB XWU\xC3\xA9\xE6\xBC\xA2.");
  // The escape names row 3, then column 5, while At takes the column first. Blanks before the text
  // are kept, hence four spaces.
  EXPECT_EQ(s.Row(3), "    @");
  EXPECT_EQ(s.At(5, 3).text, "@");
  EXPECT_EQ(s.Cursor(), std::make_pair(6, 3));
  EXPECT_NE(s.RawOutput().find("\033[3;5H@"), std::string::npos);
}

TEST(PtyHarness, AlternateScreenIsSeparateAndNormalScreenComesBack) {
  Session s(
      Sh("printf 'shell line\\n'; printf '\\033[?1049h\\033[H\\033[?25lpage'; read x;"
         "printf '\\033[?25h\\033[?1049lafter\\n'"));
  // The script's read holds it on the alternate screen until the newline is sent, so this state
  // can't be missed.
  ASSERT_TRUE(s.WaitFor([](const Session& t) { return t.AltScreen() && t.Row(1) == "page"; }))
      << s.Screen();
  EXPECT_FALSE(s.CursorVisible());
  EXPECT_EQ(s.Screen().find("shell line"), std::string::npos) << s.Screen();

  s.Send("\n");
  ASSERT_EQ(s.WaitExit(), 0) << s.Screen();
  EXPECT_FALSE(s.AltScreen());
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_EQ(s.Row(1), "shell line");
  EXPECT_EQ(s.Row(2), "after");  // the cursor saved on entry is restored
  EXPECT_EQ(s.Screen().find("page"), std::string::npos) << s.Screen();
}

TEST(PtyHarness, ReportsExitCodeOrSignal) {
  const std::pair<const char*, int> cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"kill -TERM $$", 128 + SIGTERM},
      {"kill -KILL $$", 128 + SIGKILL},
  };
  for (const auto& [script, code] : cases) {
    SCOPED_TRACE(script);
    Session s(Sh(script));
    EXPECT_EQ(s.WaitExit(), code);
  }
}

TEST(PtyHarness, WaitExitReadsOutputToTheEnd) {
  // Over 100,000 bytes, so exit can come while output is still unread. The final newline scrolls
  // once more, leaving 20000 on row 24 of 25 and the last row blank.
  Session s(Sh("seq 1 20000"));
  ASSERT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.Row(24), "20000") << s.Screen();
}

TEST(PtyHarness, StartFailureThrows) {
  EXPECT_THROW(Session({"/nonexistent/program"}), std::runtime_error);
  Options opt;
  opt.cwd = "/nonexistent/dir";
  EXPECT_THROW(Session({"/bin/true"}, opt), std::runtime_error);
  // A terminal type that is described here but not listed with its package.
  Options unlisted;
  unlisted.term = "xterm-mono";
  EXPECT_THROW(Session({"/bin/true"}, unlisted), std::runtime_error);
  unlisted.term = "no-such-terminal";
  EXPECT_NO_THROW(Session({"/bin/true"}, unlisted));
}

TEST(PtyHarness, SetsTerminalEnvironmentAndDirectory) {
  Options opt;
  opt.term = "screen-256color";
  opt.env = {{"PTY_TEST_VAR", "set"}, {"LINES", "99"}};
  // LINES is also set above: the removal wins, and the script prints "none", which the shell
  // substitutes only for an unset variable.
  opt.unset_env = {"LINES"};
  opt.cwd = "/";
  Session s(Sh("echo \"$TERM|$LANG|$LC_ALL|$PTY_TEST_VAR|${LINES-none}|$(pwd)|$(stty size)\""),
            opt);
  ASSERT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.Row(1), "screen-256color|C.UTF-8|C.UTF-8|set|none|/|25 80");
}

TEST(PtyHarness, AnswersTerminalQueries) {
  // A program that asks the terminal for its status gets the answer as input.
  Session s(
      Sh("stty raw -echo; printf '\\033[5n'; r=$(head -c 4 | od -An -tx1);"
         " printf 'reply:%s' \"$r\""));
  EXPECT_TRUE(s.WaitForText("reply: 1b 5b 30 6e")) << s.Screen();
}

TEST(PtyHarness, ResizeReachesTheProgram) {
  // A shell runs a trap only after its foreground command ends, but a signal interrupts wait at
  // once. A plain sleep could delay the answer by up to five seconds.
  Session s(Sh("trap 'stty size' WINCH; echo ready; while :; do sleep 5 & wait $!; done"));
  ASSERT_TRUE(s.WaitForText("ready")) << s.Screen();
  // Resize takes columns first; stty prints rows first, hence "30 100".
  s.Resize(100, 30);
  EXPECT_TRUE(s.WaitForText("30 100")) << s.Screen();
  EXPECT_EQ(s.Cols(), 100);
  EXPECT_EQ(s.Rows(), 30);
  EXPECT_EQ(s.Row(30), "");
  EXPECT_THROW(s.At(101, 1), std::out_of_range);
}

TEST(PtyHarness, SendReachesProgramAndHangupEndsIt) {
  Session s({"/bin/cat"});
  s.Send("hello\n");
  // The line shows twice: the terminal's echo, then cat's copy.
  ASSERT_TRUE(s.WaitFor([](const Session& t) { return t.Row(2) == "hello"; })) << s.Screen();
  EXPECT_EQ(s.Row(1), "hello");
  s.CloseMaster();
  EXPECT_EQ(s.WaitExit(), 128 + SIGHUP);
  EXPECT_THROW(s.Send("x"), std::runtime_error);
}

TEST(PtyHarness, WaitsGiveUpAtTheDeadline) {
  Session s({"/bin/cat"});
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(s.WaitFor([](const Session&) { return false; }, 200ms));
  EXPECT_FALSE(s.WaitForText("never", 100ms));
  EXPECT_FALSE(s.WaitExit(100ms).has_value());
  auto waited = std::chrono::steady_clock::now() - start;
  // The sum of the three limits, 200 + 100 + 100 ms: cat stays alive, so none may return early.
  EXPECT_GE(waited, 400ms);
  EXPECT_LT(waited, 4s);

  // Once the program's output has ended there is nothing to wait for.
  Session done(Sh("echo gone"));
  start = std::chrono::steady_clock::now();
  EXPECT_FALSE(done.WaitForText("never", 20s));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  // Text already on the screen is found even with no time to wait.
  EXPECT_TRUE(done.WaitForText("gone", 0ms));
}

TEST(PtyHarness, DestructorLeavesNoProcessBehind) {
  pid_t child = 0;
  int background = -1;
  {
    // Ignoring SIGHUP, the background process survives the terminal's hangup.
    Session s(Sh("trap '' HUP; sleep 60 & echo \"bg $!\"; wait"));
    ASSERT_TRUE(s.WaitForText("bg ")) << s.Screen();
    child = s.Pid();
    // The background process is not this test's child, so waitpid can't watch it. A pidfd becomes
    // readable when it ends, and can't come to mean another process that reuses the number.
    background = static_cast<int>(syscall(SYS_pidfd_open, std::stoi(s.Row(1).substr(3)), 0));
    ASSERT_GE(background, 0);
  }
  // With WNOHANG, 0 would mean still running and the pid itself a zombie left unreaped.
  EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1);  // reaped
  pollfd ended{background, POLLIN, 0};
  // Five seconds is far short of the script's sleep 60, so an end seen here is not the sleep
  // running out.
  EXPECT_EQ(poll(&ended, 1, 5000), 1) << "the background process outlived the session";
  close(background);
}

}  // namespace
}  // namespace quilmark::pty_test
