// The terminal backend as a user meets it: a small program on it runs in a
// pseudo-terminal, and what it shows is read through a real terminal emulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "tests/pty_harness.h"

using namespace quilmark;

namespace {

using namespace std::chrono_literals;
using pty_test::DefaultColour;
using pty_test::Options;
using pty_test::Session;

constexpr int KeyRow = 10, CountRow = 11, MouseRow = 12, CursorRow = 14;
constexpr char UpperHalfBlock[] = "\xE2\x96\x80", Diamond[] = "\xE2\x99\xA6",
               MiddleDot[] = "\xC2\xB7";

Options Term(std::string term) {
  Options opt;
  opt.term = std::move(term);
  return opt;
}

// The demo on a terminal: waits for its page, then counts the keys it has shown.
class Demo {
 public:
  explicit Demo(Options opt = {}, std::vector<std::string> argv = {TERMINAL_DEMO})
      : session(std::move(argv), std::move(opt)) {}

  // The page is drawn top to bottom and the cursor placed last: once the lowest row
  // is there and the cursor back in its place, the page is complete.
  bool PageShown() {
    return session.WaitFor([](const Session& s) {
      return s.Row(21).find("a region") != std::string::npos && Settled(s);
    });
  }

  // Sends BYTES as one keystroke and gives back the line the demo shows for it.
  std::string Key(std::string_view bytes) {
    session.Send(bytes);
    const std::string count = "Keys " + std::to_string(++keys_);
    if (!session.WaitFor([&](const Session& s) { return s.Row(CountRow) == count && Settled(s); }))
      return "no key shown:\n" + session.Screen();
    return session.Row(KeyRow);
  }

  static bool Settled(const Session& s) { return s.Cursor() == std::make_pair(1, CursorRow); }

  Session session;

 private:
  int keys_ = 0;
};

// The number of keys the demo has shown, 0 before the first.
int KeysShown(const Session& s) {
  const std::string row = s.Row(CountRow);
  return row.starts_with("Keys ") ? std::stoi(row.substr(5)) : 0;
}

bool Contains(const std::string& haystack, std::string_view needle) {
  return haystack.find(needle) != std::string::npos;
}

// No core file from the signals sent below.
class TerminalBackend : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
  }
};

TEST_F(TerminalBackend, ShowsThePageInColourOnTheAlternateScreen) {
  Demo demo;
  Session& s = demo.session;
  ASSERT_TRUE(demo.PageShown()) << s.Screen();
  EXPECT_TRUE(s.AltScreen());
  EXPECT_EQ(s.Row(1), "  Terminal demo");
  // Yellow on blue (1Eh): PC 14 is ANSI bright 3, PC 1 blue is ANSI 4.
  EXPECT_EQ(s.At(3, 1).fg, 11);
  EXPECT_EQ(s.At(3, 1).bg, 4);
  EXPECT_EQ(s.At(80, 1).bg, 4);
  // Code page 437 glyphs, red (PC 4, ANSI 1) on black.
  EXPECT_EQ(s.At(1, 2).text, UpperHalfBlock);
  EXPECT_EQ(s.At(1, 2).fg, 1);
  EXPECT_EQ(s.At(1, 2).bg, 0);
  EXPECT_EQ(s.At(1, 3).text, Diamond);
  EXPECT_EQ(s.At(11, 3).text, MiddleDot);
  EXPECT_EQ(s.At(1, 3).fg, 14);    // light cyan
  EXPECT_EQ(s.At(62, 21).fg, 15);  // white on red
  EXPECT_EQ(s.At(62, 21).bg, 1);
  // The console's own attribute is light grey on black, whatever the terminal's theme.
  EXPECT_EQ(s.Row(4), "Mode 3");
  EXPECT_EQ(s.At(1, 4).fg, 7);
  EXPECT_EQ(s.At(1, 4).bg, 0);
  EXPECT_EQ(s.Row(7), "Rows 25, mouse 1");
  EXPECT_EQ(s.Cursor(), std::make_pair(1, CursorRow));
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_TRUE(Contains(s.RawOutput(), "\x1b[?1000h\x1b[?1006h"));
  // The underline cursor; its shape may follow the page's text in a later write.
  EXPECT_TRUE(s.WaitFor([](const Session& t) { return Contains(t.RawOutput(), "\x1b[4 q"); }));
}

TEST_F(TerminalBackend, EscEndsAndLeavesTheLastPageOnTheNormalScreen) {
  Demo demo;
  Session& s = demo.session;
  ASSERT_TRUE(demo.PageShown()) << s.Screen();
  EXPECT_EQ(demo.Key("\x1b[2~"), "Key 210 high 0");  // Ins: block cursor
  // The shape may follow the key's line in a later write.
  EXPECT_TRUE(s.WaitFor([](const Session& t) { return Contains(t.RawOutput(), "\x1b[2 q"); }));
  const size_t before_exit = s.RawOutput().size();
  s.Send("\x1b");  // a lone Esc, told from a sequence by the wait
  ASSERT_EQ(s.WaitExit(), 0) << s.Screen();
  EXPECT_FALSE(s.AltScreen());
  EXPECT_EQ(s.Row(1), "Demo finished.");
  EXPECT_EQ(s.At(1, 1).fg, 11);
  EXPECT_EQ(s.At(1, 1).bg, 4);
  EXPECT_EQ(s.Row(2), "");
  EXPECT_EQ(s.Cursor(), std::make_pair(1, 2));
  EXPECT_TRUE(s.CursorVisible());
  const std::string tail = s.RawOutput().substr(before_exit);
  EXPECT_TRUE(Contains(tail, "\x1b[?1000l")) << "mouse reporting left on";
  // The terminal's own cursor (a blinking block) and not the steady block of the page.
  EXPECT_EQ(s.Shape(), pty_test::CursorShape::Block);
  EXPECT_TRUE(s.CursorBlinks()) << "cursor shape not given back";
}

TEST_F(TerminalBackend, KeysArriveAsTheirKeyCodesWhateverTheTerminal) {
  struct Family {
    const char* term;
    std::vector<std::pair<const char*, const char*>> keys;
  } families[] = {
      {"xterm-256color",
       {{"\x1bOP", "Key 187 high 0"},
        {"\x1b[A", "Key 200 high 0"},
        {"\x1b[1;5C", "Key 244 high 0"},
        {"\x1b[Z", "Key 143 high 0"},
        {"\x1b[3~", "Key 211 high 0"},
        {"\x1b[15;2~", "Key 216 high 0"},
        {"\r", "Key 13 high 0"},
        {"\x7f", "Key 8 high 0"},
        {"\t", "Key 9 high 0"},
        {"\xC3\xA1", "Key 160 high 1"},
        {"\x1b"
         "d",
         "Key 160 high 0"},
        {"\xC3\xBC", "Key 129 high 1"},
        {"\xC5\xA0", "Key 83 high 0"},  // S with caron: code page 437 lacks it
        {"\x1c", "Key 28 high 0"}}},    // Ctrl-\ (28), not a quit signal
      {"rxvt",
       {{"\x1b[11~", "Key 187 high 0"},
        {"\x1b[7~", "Key 199 high 0"},
        {"\x1b[8~", "Key 207 high 0"},
        {"\x1bOd", "Key 243 high 0"},
        {"\x1b[2~", "Key 210 high 0"}}},
      {"linux",
       {{"\x1b[[A", "Key 187 high 0"},
        {"\x1b[[E", "Key 191 high 0"},
        {"\x1b[1~", "Key 199 high 0"},
        {"\x1b[4~", "Key 207 high 0"},
        {"\x1b[B", "Key 208 high 0"}}},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(f.term);
    Demo demo(Term(f.term));
    ASSERT_TRUE(demo.PageShown()) << demo.session.Screen();
    for (const auto& [bytes, line] : f.keys) EXPECT_EQ(demo.Key(bytes), line) << "after " << line;
    demo.session.Send("\x1b");
    EXPECT_EQ(demo.session.WaitExit(), 0);
  }
}

TEST_F(TerminalBackend, MouseButtonsAreKeys) {
  Demo demo;
  Session& s = demo.session;
  ASSERT_TRUE(demo.PageShown()) << s.Screen();
  // A quick click: press and release in one read give one key, never two.
  EXPECT_EQ(demo.Key("\x1b[<0;10;5M\x1b[<0;10;5m"), "Key 133 high 0");
  EXPECT_EQ(s.Row(MouseRow), "Mouse 10 5");
  EXPECT_EQ(demo.Key("x"), "Key 120 high 0");
  EXPECT_EQ(demo.Key("\x1b[<1;70;20M\x1b[<1;70;20m"), "Key 187 high 0");  // middle
  EXPECT_EQ(s.Row(MouseRow), "Mouse 70 20");
  // A key and a quick click after it in one read: the key, then the click.
  s.Send("q\x1b[<0;4;4M\x1b[<0;4;4m");
  ASSERT_TRUE(s.WaitFor([](const Session& t) {
    return KeysShown(t) == 5 && t.Row(KeyRow) == "Key 133 high 0";
  })) << s.Screen();

  // A held button repeats until its release.
  s.Send("\x1b[<0;3;3M");
  ASSERT_TRUE(s.WaitFor([](const Session& t) {
    return t.Row(KeyRow) == "Key 133 high 0" && KeysShown(t) >= 8;
  })) << s.Screen();
  s.Send(
      "\x1b[<0;3;3m"
      "y");
  ASSERT_TRUE(s.WaitFor([](const Session& t) { return t.Row(KeyRow) == "Key 121 high 0"; }))
      << s.Screen();

  // The right button is Esc.
  s.Send("\x1b[<2;1;1M\x1b[<2;1;1m");
  EXPECT_EQ(s.WaitExit(), 0) << s.Screen();
}

TEST_F(TerminalBackend, CtrlCEndsWithItsMarkAndCode255) {
  Demo demo;
  Session& s = demo.session;
  ASSERT_TRUE(demo.PageShown()) << s.Screen();
  s.Send("\x03");
  ASSERT_EQ(s.WaitExit(), 255) << s.Screen();
  EXPECT_FALSE(s.AltScreen());
  // The page stays on the normal screen, with the mark where the cursor was.
  EXPECT_EQ(s.Row(1), "  Terminal demo");
  EXPECT_EQ(s.At(3, 1).fg, 11);
  EXPECT_EQ(s.Row(CursorRow), "^C");
  EXPECT_TRUE(s.CursorVisible());
}

// Every signal whose default action ends a process: the terminal is given back (the
// alternate screen left, the cursor shown, cursor and keypad keys sending their usual
// bytes again, mouse reporting and Alt-sends-Esc off) and the program ends with
// 128 + the signal. SIGPIPE, which a program writing to its terminal never gets from a
// write, is ignored.
TEST_F(TerminalBackend, EverySignalThatWouldEndItRestoresTheTerminal) {
  enum Ending { Dump, NoDump, Ignored };
  struct Case {
    int sig;
    Ending ending;  // the page is left on the normal screen, but after a hang-up or a crash
  } cases[] = {
      {SIGHUP, NoDump},  {SIGQUIT, NoDump}, {SIGILL, NoDump},     {SIGTRAP, NoDump},
      {SIGABRT, NoDump}, {SIGBUS, NoDump},  {SIGFPE, NoDump},     {SIGUSR1, Dump},
      {SIGSEGV, NoDump}, {SIGUSR2, Dump},   {SIGPIPE, Ignored},   {SIGALRM, Dump},
      {SIGTERM, Dump},   {SIGSTKFLT, Dump}, {SIGXCPU, NoDump},    {SIGXFSZ, NoDump},
      {SIGVTALRM, Dump}, {SIGPROF, Dump},   {SIGIO, Dump},        {SIGPWR, Dump},
      {SIGSYS, NoDump},  {SIGRTMIN, Dump},  {SIGRTMIN + 5, Dump}, {SIGRTMAX, Dump},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "signal " << c.sig);
    Demo demo;
    Session& s = demo.session;
    ASSERT_TRUE(demo.PageShown()) << s.Screen();
    ASSERT_EQ(s.KeyBytes(pty_test::TerminalKey::Up), "\x1bOA");  // keypad transmit
    const size_t before = s.RawOutput().size();
    kill(s.Pid(), c.sig);
    if (c.ending == Ignored) {
      EXPECT_EQ(demo.Key("z"), "Key 122 high 0");
      s.Send("\x1b");
      EXPECT_EQ(s.WaitExit(), 0) << s.Screen();
      continue;
    }
    ASSERT_EQ(s.WaitExit(), 128 + c.sig) << s.Screen();
    EXPECT_FALSE(s.AltScreen());
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_EQ(s.Row(1), c.ending == Dump ? "  Terminal demo" : "");
    EXPECT_EQ(s.KeyBytes(pty_test::TerminalKey::Up), "\x1b[A");
    EXPECT_EQ(s.KeyBytes(pty_test::TerminalKey::Keypad4), "4");
    const std::string tail = s.RawOutput().substr(before);
    EXPECT_TRUE(Contains(tail, "\x1b[?1000l"));
    EXPECT_TRUE(Contains(tail, "\x1b[?1036r"));
    EXPECT_TRUE(s.CursorBlinks()) << "cursor shape not given back";
  }
}

// Cursor-key mode while the program runs: the cursor keys send their application forms,
// which arrive as the same keys. The keypad stays numeric, so that the terminal's Num
// Lock decides: its digits type digits (ncurses itself sets the keypad numeric as it
// starts). Ctrl-Z gives the terminal back with its usual forms and fg takes it again.
TEST_F(TerminalBackend, CursorKeyModeWhileRunningOnly) {
  using pty_test::TerminalKey;
  Demo demo({}, {"/bin/sh", "-c", "set -m; \"$0\"; echo suspended; read go; fg; echo code $?",
                 TERMINAL_DEMO});
  Session& s = demo.session;
  ASSERT_TRUE(demo.PageShown()) << s.Screen();
  struct Key {
    TerminalKey key;
    const char* bytes;
    const char* shown;
  } keys[] = {{TerminalKey::Up, "\x1bOA", "Key 200 high 0"},
              {TerminalKey::Home, "\x1bOH", "Key 199 high 0"},
              {TerminalKey::Keypad4, "4", "Key 52 high 0"},
              {TerminalKey::KeypadEnter, "\n", "Key 13 high 0"}};
  for (const Key& k : keys) {
    const std::string bytes = s.KeyBytes(k.key);
    EXPECT_EQ(bytes, k.bytes);
    EXPECT_EQ(demo.Key(bytes), k.shown);
  }
  s.Send("\x1a");
  ASSERT_TRUE(s.WaitForText("suspended")) << s.Screen();
  EXPECT_EQ(s.KeyBytes(TerminalKey::Up), "\x1b[A");
  s.Send("\n");
  ASSERT_TRUE(s.WaitFor([](const Session& t) { return t.AltScreen(); })) << s.Screen();
  ASSERT_TRUE(demo.PageShown()) << s.Screen();
  EXPECT_EQ(s.KeyBytes(TerminalKey::Up), "\x1bOA");
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitForText("code 0")) << s.Screen();
  EXPECT_EQ(s.KeyBytes(TerminalKey::Up), "\x1b[A");
  EXPECT_FALSE(Contains(s.RawOutput(), "\x1b=")) << "keypad application mode set";
  EXPECT_EQ(s.KeyBytes(TerminalKey::Keypad4), "4");
}

// A program killed while it is stopped ends there and then: it gave the terminal back as
// it stopped, and it never takes it again from the background. Bash's kill sends a
// stopped job SIGTERM and then SIGCONT.
TEST_F(TerminalBackend, KilledWhileStoppedItEndsWithoutTakingTheTerminalAgain) {
  Demo demo({}, {"/bin/bash", "-c",
                 "set -m; \"$0\"; echo \"stopped $(jobs -p) .\"; kill %1; read go; wait %1; "
                 "echo code $?",
                 TERMINAL_DEMO});
  Session& s = demo.session;
  ASSERT_TRUE(demo.PageShown()) << s.Screen();
  s.Send("\x1a");
  ASSERT_TRUE(s.WaitForText(" .")) << s.Screen();
  const std::string screen = s.Screen();
  const size_t at = screen.find("stopped ");
  ASSERT_NE(at, std::string::npos) << screen;
  const int pid = std::atoi(screen.c_str() + at + 8);
  ASSERT_GT(pid, 0) << screen;
  // Ended: a zombie until the shell reaps it, never stopped again. Read with plain calls:
  // once the shell reaps it, a read of its file fails (the stream library would throw),
  // and a process that is gone counts as ended.
  auto state = [pid] {
    std::string text;
    if (FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r")) {
      char buf[1024];
      text.assign(buf, std::fread(buf, 1, sizeof buf, stat));
      std::fclose(stat);
    }
    const size_t paren = text.rfind(')');
    return paren == std::string::npos || paren + 2 >= text.size() ? 'Z' : text[paren + 2];
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (state() != 'Z' && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(state(), 'Z');
  s.Send("\n");
  EXPECT_TRUE(s.WaitForText("code 143")) << s.Screen();
  EXPECT_FALSE(s.AltScreen());
}

// The user's cursor comes back at exit: as the terminal said it was, where it answers
// the query, or the terminal's default shape where it does not; never the page's block.
// The answer is taken quietly: it never arrives as keys.
TEST_F(TerminalBackend, TheTerminalsOwnCursorShapeComesBack) {
  using pty_test::CursorShape;
  struct Case {
    bool answers;
    int sig;  // 0: Esc ends the demo
    CursorShape shape;
    bool blinks;
    const char* term = "xterm-256color";
  } cases[] = {
      {true, 0, CursorShape::Bar, false},        // restored: the steady bar it had
      {true, SIGSEGV, CursorShape::Bar, false},  // the crash path too
      {false, 0, CursorShape::Block, true},      // the terminal's default
      {false, SIGTERM, CursorShape::Block, true},
      // rxvt's default is a steady block, though it takes style 0 as a blinking one.
      {false, 0, CursorShape::Block, false, "rxvt-unicode-256color"},
      {false, SIGSEGV, CursorShape::Block, false, "rxvt-unicode-256color"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "answers " << c.answers << ", signal " << c.sig << ", " << c.term);
    Options opt;
    opt.term = c.term;
    opt.terminal_setup = "\x1b[6 q";  // a steady bar, as the user set it
    opt.answers_cursor_style = c.answers;
    Demo demo(opt);
    Session& s = demo.session;
    ASSERT_TRUE(demo.PageShown()) << s.Screen();
    EXPECT_TRUE(s.WaitFor([](const Session& t) { return t.Shape() == CursorShape::Underline; }));
    EXPECT_EQ(demo.Key("\x1b[2~"), "Key 210 high 0");  // the first key: no answer before it
    // The shape may follow the key's text in a later write.
    EXPECT_TRUE(s.WaitFor([](const Session& t) { return t.Shape() == CursorShape::Block; }));
    EXPECT_FALSE(s.CursorBlinks());
    if (c.sig != 0) kill(s.Pid(), c.sig);
    else s.Send("\x1b");
    ASSERT_EQ(s.WaitExit(), c.sig != 0 ? 128 + c.sig : 0) << s.Screen();
    EXPECT_EQ(s.Shape(), c.shape);
    EXPECT_EQ(s.CursorBlinks(), c.blinks);
  }
}

TEST_F(TerminalBackend, AClosedTerminalEndsTheProgramPromptly) {
  const std::vector<std::string> cases[] = {
      {TERMINAL_DEMO},
      // Started as nohup starts it: only the terminal itself can tell it is gone.
      {"/bin/sh", "-c", "trap '' HUP; exec \"$0\"", TERMINAL_DEMO},
  };
  for (const auto& argv : cases) {
    SCOPED_TRACE(argv.front());
    Demo demo({}, argv);
    ASSERT_TRUE(demo.PageShown()) << demo.session.Screen();
    demo.session.CloseMaster();
    EXPECT_EQ(demo.session.WaitExit(1s), 128 + SIGHUP);
  }
}

// The process of PARENT's only child, or 0.
pid_t OnlyChild(pid_t parent) {
  const std::string path =
      "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
  char buf[64] = {};
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    buf[n] = '\0';
    std::fclose(f);
  }
  return pid_t(std::atoi(buf));
}

// Ctrl-Z, and every stop signal sent to the program (a background job's SIGTTIN and
// SIGTTOU too): the terminal is given back before it stops, and fg takes it again and
// redraws the page.
TEST_F(TerminalBackend, SuspendAndResumeRedrawThePage) {
  const struct {
    const char* what;
    int sig;  // 0: Ctrl-Z typed
  } stops[] = {{"Ctrl-Z", 0}, {"SIGTSTP", SIGTSTP}, {"SIGTTIN", SIGTTIN}, {"SIGTTOU", SIGTTOU}};
  for (const auto& stop_by : stops) {
    SCOPED_TRACE(stop_by.what);
    // A shell with job control, so that the stop is the shell's to see and fg brings the
    // program back.
    Demo demo({},
              {"/bin/sh", "-c", "set -m; \"$0\"; echo suspended; fg; echo code $?", TERMINAL_DEMO});
    Session& s = demo.session;
    ASSERT_TRUE(demo.PageShown()) << s.Screen();
    const size_t before = s.RawOutput().size();
    if (stop_by.sig == 0) {
      s.Send("\x1a");
    } else {
      const pid_t program = OnlyChild(s.Pid());
      ASSERT_GT(program, 0);
      kill(program, stop_by.sig);
    }
    // The stop and the return can come in one read: the bytes tell them apart.
    ASSERT_TRUE(s.WaitFor([&](const Session& t) {
      const size_t stopped = t.RawOutput().find("suspended", before);
      return stopped != std::string::npos &&
             t.RawOutput().find("\x1b[?1049h", stopped) != std::string::npos;
    })) << s.Screen();
    ASSERT_TRUE(demo.PageShown()) << s.Screen();
    EXPECT_TRUE(s.AltScreen());
    EXPECT_EQ(s.At(3, 1).bg, 4);
    const std::string stop =
        s.RawOutput().substr(before, s.RawOutput().find("suspended", before) - before);
    EXPECT_TRUE(Contains(stop, "\x1b[?1049l")) << "the page was not left before stopping";
    EXPECT_TRUE(Contains(stop, "\x1b[?1000l")) << "mouse reporting left on while stopped";
    EXPECT_TRUE(Contains(stop, "\x1b[?1l")) << "cursor-key mode left on while stopped";
    EXPECT_EQ(demo.Key("z"), "Key 122 high 0");
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForText("code 0")) << s.Screen();
  }
}

TEST_F(TerminalBackend, AShortTerminalLeavesBlankRowsOutAndMapsTheMouseThroughThem) {
  Options opt;
  opt.rows = 20;
  Demo demo(opt);
  Session& s = demo.session;
  // Rows 25 and 24 are blank, the region holds rows 20 to 23: rows 17 to 19 go, the
  // lowest first, and the region shows on the terminal's rows 17 to 20.
  ASSERT_TRUE(s.WaitFor([](const Session& t) {
    return t.Row(18).find("a region") != std::string::npos && Demo::Settled(t);
  })) << s.Screen();
  EXPECT_EQ(s.Row(7), "Rows 25, mouse 1");
  EXPECT_EQ(s.At(62, 17).bg, 1);
  EXPECT_EQ(s.At(62, 20).bg, 1);
  EXPECT_NE(s.At(62, 16).bg, 1);
  EXPECT_EQ(demo.Key("\x1b[<0;62;18M\x1b[<0;62;18m"), "Key 133 high 0");
  EXPECT_EQ(s.Row(MouseRow), "Mouse 62 21");
  EXPECT_EQ(demo.Key("\x1b[<0;5;16M\x1b[<0;5;16m"), "Key 133 high 0");
  EXPECT_EQ(s.Row(MouseRow), "Mouse 5 16");
  EXPECT_EQ(demo.Key("\x1b[<0;5;20M\x1b[<0;5;20m"), "Key 133 high 0");
  EXPECT_EQ(s.Row(MouseRow), "Mouse 5 23");
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST_F(TerminalBackend, ASmallTerminalShowsANoticeAndKeysStillWork) {
  Demo demo;
  Session& s = demo.session;
  ASSERT_TRUE(demo.PageShown()) << s.Screen();
  s.Resize(60, 20);
  // The rows the demo needs: all but the blank ones.
  ASSERT_TRUE(s.WaitForText("Quilmark needs a terminal of at least 80 x 11 (now 60 x 20)."))
      << s.Screen();
  s.Send("k");
  s.Resize(100, 30);
  ASSERT_TRUE(s.WaitFor([](const Session& t) {
    return t.Row(1) == "  Terminal demo" && t.Row(KeyRow) == "Key 107 high 0" && Demo::Settled(t);
  })) << s.Screen();
  // A larger terminal shows the page at the top left.
  EXPECT_EQ(s.At(80, 1).bg, 4);
  EXPECT_EQ(s.At(81, 1).bg, DefaultColour);
  EXPECT_EQ(s.Row(26), "");
  EXPECT_EQ(s.At(3, 1).fg, 11);
}

TEST_F(TerminalBackend, NoColourMeansTheMonochromeAdapter) {
  Options no_color;
  no_color.env = {{"NO_COLOR", "1"}};
  for (const Options& opt : {Term("dumb"), no_color}) {
    SCOPED_TRACE(opt.term + (opt.env.empty() ? "" : " with NO_COLOR"));
    Demo demo(opt);
    Session& s = demo.session;
    ASSERT_TRUE(demo.PageShown()) << s.Screen();
    ASSERT_TRUE(s.WaitForText("Mode 7")) << s.Screen();
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        const pty_test::Cell c = s.At(col, row);
        ASSERT_EQ(c.fg, DefaultColour) << col << "," << row;
        ASSERT_EQ(c.bg, DefaultColour) << col << "," << row;
      }
    }
    EXPECT_TRUE(s.At(3, 1).bold);  // yellow is bright: bold on the monochrome screen
    EXPECT_EQ(s.At(1, 2).text, UpperHalfBlock);
    s.Send("\x1b");
    EXPECT_EQ(s.WaitExit(), 0) << s.Screen();
    // The last page, on a terminal with or without an alternate screen.
    EXPECT_EQ(s.Row(1), "Demo finished.");
    EXPECT_TRUE(s.At(1, 1).bold);
    EXPECT_EQ(s.At(1, 1).fg, DefaultColour);
    EXPECT_EQ(s.Row(2), "");
  }
}

// The cursor's colour is the terminal's own too: each family's way of setting it (OSC 12,
// mlterm's settings and its foreground) is used with colours and never without.
TEST_F(TerminalBackend, NoColourLeavesTheCursorColourAlone) {
  for (const char* term : {"xterm-256color", "rxvt-unicode-256color", "mlterm"}) {
    for (bool no_color : {false, true}) {
      SCOPED_TRACE(std::string(term) + (no_color ? " with NO_COLOR" : ""));
      Options opt = Term(term);
      opt.env = {{"COLORFGBG", "0;15"}};
      if (no_color) opt.env.push_back({"NO_COLOR", "1"});
      Demo demo(opt);
      Session& s = demo.session;
      ASSERT_TRUE(demo.PageShown()) << s.Screen();
      s.Send("\x1b");
      EXPECT_EQ(s.WaitExit(), 0) << s.Screen();
      EXPECT_EQ(Contains(s.RawOutput(), "\x1b]"), !no_color) << "operating system commands";
    }
  }
}

TEST_F(TerminalBackend, TermDecidesTheAdapterColoursAndMouse) {
  struct Case {
    const char* term;  // nullptr: TERM unset
    const char* shown;
    int title_fg;  // the yellow of the title bar
    bool title_bold;
    const char* tmux = nullptr;  // TMUX, as tmux sets it in its panes
  } cases[] = {
      {"xterm-256color", "Mode 3 rows 25, mouse 1", 11, false},
      // GNU screen holds a lone Esc while the mouse reports; tmux does not.
      {"screen-256color", "Mode 3 rows 25, mouse 0", 11, false},
      {"screen-256color", "Mode 3 rows 25, mouse 1", 11, false, "/tmp/tmux-0/default,1,0"},
      // Eight colours: a bright foreground is bold.
      {"xterm", "Mode 3 rows 25, mouse 1", 3, true},
      {"linux", "Mode 3 rows 25, mouse 1", 3, true},
      {"vt100", "Mode 7 rows 25, mouse 0", DefaultColour, true},
      {"dumb", "Mode 7 rows 25, mouse 0", DefaultColour, true},
      {nullptr, "Mode 7 rows 25, mouse 0", DefaultColour, true},
      {"unknown-terminal", "Mode 7 rows 25, mouse 0", DefaultColour, true},
      // A newer xterm-like terminal this machine has no entry for speaks xterm.
      {"xterm-newer-than-terminfo", "Mode 3 rows 25, mouse 1", 11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term ? c.term : "TERM unset") + (c.tmux ? " in tmux" : ""));
    Options opt;
    if (c.term != nullptr) opt.term = c.term;
    else opt.unset_env = {"TERM"};
    if (c.tmux != nullptr) opt.env = {{"TMUX", c.tmux}};
    Demo demo(opt);
    Session& s = demo.session;
    ASSERT_TRUE(demo.PageShown()) << s.Screen();
    const std::string rows = s.Row(7);
    EXPECT_EQ(s.Row(4) + " r" + (rows.empty() ? "" : rows.substr(1)), c.shown);
    EXPECT_EQ(s.At(3, 1).fg, c.title_fg);
    EXPECT_EQ(s.At(3, 1).bold, c.title_bold);
  }
}

TEST_F(TerminalBackend, GlyphsShowInUtf8UnderTheCLocale) {
  Options opt;
  opt.env = {{"LC_ALL", "C"}, {"LANG", "C"}};
  Demo demo(opt);
  ASSERT_TRUE(demo.PageShown()) << demo.session.Screen();
  EXPECT_EQ(demo.session.At(1, 2).text, UpperHalfBlock);
  EXPECT_EQ(demo.Key("\xC3\xA1"), "Key 160 high 1");
}

TEST_F(TerminalBackend, IdleWaitDoesNotSpin) {
  Demo demo;
  Session& s = demo.session;
  ASSERT_TRUE(demo.PageShown()) << s.Screen();
  auto cpu_ticks = [&] {
    FILE* f = std::fopen(("/proc/" + std::to_string(s.Pid()) + "/stat").c_str(), "r");
    if (f == nullptr) return -1L;
    char buf[1024] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    std::string stat(buf, n);
    // Fields after the command name: state is field 3, utime 14, stime 15.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) utime = std::stol(field);
      if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
  };
  // The page is complete before its last bytes (the cursor's shape, say) have all
  // arrived: let the first batch of output end before idling is measured.
  const auto settle_until = std::chrono::steady_clock::now() + 5s;
  for (size_t seen = s.RawOutput().size(); std::chrono::steady_clock::now() < settle_until;) {
    s.WaitFor([](const Session&) { return false; }, 300ms);
    if (s.RawOutput().size() == seen) break;
    seen = s.RawOutput().size();
  }
  const long before = cpu_ticks();
  const size_t shown = s.RawOutput().size();
  const auto start = std::chrono::steady_clock::now();
  s.WaitFor([](const Session&) { return false; }, 1s);
  EXPECT_EQ(s.RawOutput().size(), shown) << "output while nothing changed";
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long used = cpu_ticks() - before;
  EXPECT_LT(double(used) / double(sysconf(_SC_CLK_TCK)), 0.2 * seconds)
      << used << " ticks of CPU in " << seconds << " s idle";
}

// Idle, with no button held and no idle hook, nothing can change without input: the key
// wait sleeps until input comes and the program does not wake at all. Counted as the
// kernel counts the times it gave up the processor.
TEST_F(TerminalBackend, IdleItNeverWakesUp) {
  Demo demo;
  Session& s = demo.session;
  ASSERT_TRUE(demo.PageShown()) << s.Screen();
  EXPECT_EQ(demo.Key("a"), "Key 97 high 0");
  auto switches = [&] {
    std::ifstream status("/proc/" + std::to_string(s.Pid()) + "/status");
    long total = 0;
    for (std::string line; std::getline(status, line);)
      if (line.find("ctxt_switches:") != std::string::npos)
        total += std::stol(line.substr(line.find(':') + 1));
    return total;
  };
  // The output of the key's batch is read to its end first.
  s.WaitFor([](const Session&) { return false; }, 300ms);
  const long before = switches();
  s.WaitFor([](const Session&) { return false; }, 2s);
  const long woke = switches() - before;
  // A wait in 50 ms steps wakes 40 times here; one wake is left for the scheduler.
  EXPECT_LE(woke, 1) << woke << " wake-ups in 2 s idle";
  EXPECT_EQ(demo.Key("b"), "Key 98 high 0");  // and a key still wakes it at once
}

TEST(TerminalBackendStart, RefusesWhatIsNotATerminal) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err[1], 2);
    execl(TERMINAL_DEMO, TERMINAL_DEMO, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(err[1]);
  std::string message;
  char buf[256];
  ssize_t n;
  while ((n = read(err[0], buf, sizeof buf)) > 0) message.append(buf, size_t(n));
  close(err[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(message, "quilmark: standard input and output must be a terminal\n");
}

}  // namespace
