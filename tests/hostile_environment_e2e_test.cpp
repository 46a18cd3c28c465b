// quilmark where things go wrong around it: a terminal that shrinks, a huge paste,
// signals, a terminal that goes away, no terminal at all, a hostile ALPHABET.DAT and a
// TERM that names nothing useful. After each the terminal must be as it was before and
// nothing the program started may still run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/pty_harness.h"
#include "tests/test_support.h"

using namespace quilmark;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using pty_test::Options;
using pty_test::Session;

constexpr int FieldColumn = 44, FieldRow = 20, FieldLength = 22, ResultRow = 22;
constexpr char MiddleDot[] = "\xC2\xB7";
constexpr char NotATerminal[] = "quilmark: standard input and output must be a terminal";
constexpr char MouseOn[] = "\x1b[?1000h", MouseOff[] = "\x1b[?1000l";

using tests::Repeat;

// SCRIPT runs with the program's path as $0.
std::vector<std::string> Sh(const std::string& script) {
  return {"/bin/sh", "-c", script, QUILMARK};
}

long Milliseconds(Clock::duration d) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

// The fields of /proc/PID/stat after the command name, from the state (field 3) on.
std::vector<std::string> StatFields(pid_t pid) {
  // Read with plain calls: a process may end between the listing of /proc and this
  // read, and then the read fails (the stream library would throw).
  std::string stat;
  if (FILE* in = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r")) {
    char buf[1024];
    stat.assign(buf, std::fread(buf, 1, sizeof buf, in));
    std::fclose(in);
  }
  std::vector<std::string> fields;
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return fields;
  std::istringstream rest(stat.substr(name_end + 1));
  for (std::string f; rest >> f;) fields.push_back(f);
  return fields;
}

// CPU time used so far, in seconds; a zombie still reports its own.
double CpuSeconds(pid_t pid) {
  const std::vector<std::string> f = StatFields(pid);
  if (f.size() < 13) return -1;
  return double(std::stol(f[11]) + std::stol(f[12])) / double(sysconf(_SC_CLK_TCK));
}

// The processes besides PID in the session or process group it leads: whatever it
// started and left running. The harness keeps PID itself a zombie until the end.
std::vector<pid_t> LeftBehind(pid_t pid) {
  std::vector<pid_t> found;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (!std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(uint8_t(c)); }))
      continue;
    const pid_t other = pid_t(std::stol(name));
    if (other == pid) continue;
    const std::vector<std::string> f = StatFields(other);  // state ppid pgrp session
    if (f.size() >= 4 && (std::stol(f[2]) == pid || std::stol(f[3]) == pid)) found.push_back(other);
  }
  return found;
}

// The terminal's slave side, named while the program holds it as standard input.
std::string TerminalName(pid_t pid) {
  std::error_code ec;
  const fs::path target = fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/0", ec);
  return ec ? std::string() : target.string();
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// The tty settings of a pseudo-terminal nobody has changed: what the program found.
termios FreshModes() {
  int master = -1, slave = -1;
  termios t{};
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
    tcgetattr(slave, &t);
    close(slave);
    close(master);
  }
  return t;
}

// What a user finds once the program has ended: mouse reporting off, the normal
// screen, a visible cursor, and the tty settings the shell had (echo, line editing).
::testing::AssertionResult TerminalRestored(const Session& s, const std::string& tty) {
  const std::string& raw = s.RawOutput();
  const size_t on = raw.rfind(MouseOn);
  if (on != std::string::npos && raw.find(MouseOff, on) == std::string::npos)
    return ::testing::AssertionFailure() << "mouse reporting left on";
  if (s.AltScreen()) return ::testing::AssertionFailure() << "still on the alternate screen";
  if (!s.CursorVisible()) return ::testing::AssertionFailure() << "cursor left hidden";
  if (tty.empty()) return ::testing::AssertionFailure() << "the terminal's name is not known";
  const int fd = open(tty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ::testing::AssertionFailure() << "cannot open " << tty;
  termios now{};
  const bool read_ok = tcgetattr(fd, &now) == 0;
  close(fd);
  if (!read_ok || !SameModes(now, FreshModes()))
    return ::testing::AssertionFailure() << "tty settings not given back";
  return ::testing::AssertionSuccess();
}

class HostileEnvironment : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rlimit none{0, 0};  // no core files from the signals sent
    setrlimit(RLIMIT_CORE, &none);
  }

  tests::ScratchDir scratch;
  const fs::path& dir = scratch.path;

  // The field is drawn last and the cursor put into it: then the page is complete.
  static bool PageReady(const Session& t) {
    return t.Row(FieldRow).find(MiddleDot) != std::string::npos &&
           t.Cursor() == std::make_pair(FieldColumn, FieldRow);
  }

  std::unique_ptr<Session> Start(Options opt = {}, std::vector<std::string> argv = {QUILMARK}) {
    opt.cwd = dir.string();
    auto s = std::make_unique<Session>(std::move(argv), std::move(opt));
    ready = s->WaitFor(PageReady, 10s);
    EXPECT_TRUE(ready) << s->Screen();
    tty = TerminalName(s->Pid());
    return s;
  }

  // The 22 cells of the name field as shown, fill characters included.
  static std::string Field(const Session& s) {
    std::string text;
    for (int col = FieldColumn; col < FieldColumn + FieldLength; ++col)
      text += s.At(col, FieldRow).text;
    return text;
  }
  // TEXT in the field, the rest of it fill.
  static std::string Filled(std::string_view text, size_t length) {
    std::string out(text);
    for (size_t i = length; i < FieldLength; ++i) out += MiddleDot;
    return out;
  }

  static bool ResultReads(Session& s, const std::string& line,
                          std::chrono::milliseconds deadline = 5s) {
    return s.WaitFor([&](const Session& t) { return t.Row(ResultRow) == " " + line; }, deadline);
  }
  static bool CursorAt(const Session& s, int col) {
    return s.Cursor() == std::make_pair(col, FieldRow);
  }

  // Esc ends the program normally: the closing page stays, with the prompt below it.
  void EndWithEsc(Session& s) {
    s.Send("\x1b");
    EXPECT_EQ(s.WaitExit(10s), 0) << s.Screen();
    EXPECT_TRUE(s.Row(1).starts_with("Quilmark Data Works")) << s.Screen();
    EXPECT_EQ(s.Cursor().second, 21) << s.Screen();
    EXPECT_TRUE(TerminalRestored(s, tty));
    EXPECT_EQ(LeftBehind(s.Pid()), std::vector<pid_t>{});
  }

  bool ready = false;
  std::string tty;
};

TEST_F(HostileEnvironment, ATerminalThatShrinksAndGrowsWhileTyping) {
  auto s = Start();
  ASSERT_TRUE(ready);
  // Each key comes right after a size change: the signal and the key meet.
  const struct {
    int cols, rows;
    const char* key;
  } steps[] = {{60, 20, "S"}, {80, 24, "m"}, {79, 25, "i"},  {1, 1, ""},
               {80, 25, "t"}, {40, 10, "h"}, {100, 30, "\r"}};
  for (const auto& step : steps) {
    s->Resize(step.cols, step.rows);
    s->Send(step.key);
  }
  ASSERT_TRUE(ResultReads(*s, "The Soundex/Miracode for SMITH is S530", 10s)) << s->Screen();
  EXPECT_EQ(Field(*s), Filled("Smith", 5));

  // While it is too narrow only the notice shows, naming the size it has now.
  s->Resize(70, 24);
  ASSERT_TRUE(s->WaitForText("Quilmark needs a terminal of at least 80 x 17 (now 70 x 24).", 10s))
      << s->Screen();
  s->Send(
      "\x1b"
      "d");  // Alt-D empties the field meanwhile
  s->Resize(80, 25);
  ASSERT_TRUE(s->WaitFor(
      [](const Session& t) {
        return t.Row(1) == " Quilmark v2.00" && Field(t) == Filled("", 0) && PageReady(t);
      },
      10s))
      << s->Screen();

  // A storm of size changes ends on a page drawn in full, every row as it was.
  s->Send("Lee\r");
  ASSERT_TRUE(ResultReads(*s, "The Soundex/Miracode for LEE is L000", 10s)) << s->Screen();
  ASSERT_TRUE(s->WaitFor([](const Session& t) { return CursorAt(t, FieldColumn + 3); }));
  const std::string page = s->Screen();
  for (int i = 0; i < 40; ++i) s->Resize(50 + i, 12 + i % 14);
  s->Resize(80, 25);
  ASSERT_TRUE(s->WaitFor(
      [&](const Session& t) { return t.Screen() == page && CursorAt(t, FieldColumn + 3); }, 10s))
      << s->Screen();
  EndWithEsc(*s);
}

TEST_F(HostileEnvironment, APasteOfAHundredThousandCharactersIsTakenAndLeavesItResponsive) {
  auto s = Start();
  ASSERT_TRUE(ready);
  // Overwrite typing: once the field is full the cursor stays on its last position and
  // every further character replaces the one there. The last one pasted is kept.
  std::string paste;
  for (int i = 0; i < 99'999; ++i) paste += char('a' + i % 26);
  paste += 'Z';
  const std::string kept = paste.substr(0, FieldLength - 1) + paste.back();
  ASSERT_EQ(kept, "abcdefghijklmnopqrstuZ");

  const auto start = Clock::now();
  s->Send(paste);  // one write; the harness keeps it going as the terminal takes it
  const auto written = Clock::now();
  ASSERT_TRUE(s->WaitFor(
      [&](const Session& t) {
        return Field(t) == kept && CursorAt(t, FieldColumn + FieldLength - 1);
      },
      20s))
      << s->Screen();
  const auto shown = Clock::now();
  s->Send("\r");
  ASSERT_TRUE(ResultReads(*s, "The Soundex/Miracode for ABCDEFGHIJKLMNOPQRSTUZ is A123"))
      << s->Screen();
  const auto answered = Clock::now();
  std::printf(
      "paste of %zu characters: written in %ld ms, shown in %ld ms; "
      "Enter answered in %ld ms\n",
      paste.size(), Milliseconds(written - start), Milliseconds(shown - start),
      Milliseconds(answered - shown));
  EndWithEsc(*s);
}

// The exit codes and the modes switched off are tested on the demo; here, what the user
// is left with.
TEST_F(HostileEnvironment, EndSignalsAtTheKeyWaitRestoreTheTerminal) {
  // SIGTERM leaves the page as it stood (its last row and the line below it push the
  // title into the scrollback); after a hang-up nothing is shown.
  const std::string page_row = " Type the name to convert and press ENTER: Smith";
  const struct {
    int sig;
    bool page_left;
  } cases[] = {{SIGTERM, true}, {SIGHUP, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.sig));
    auto s = Start();
    ASSERT_TRUE(ready);
    s->Send("Smith");
    ASSERT_TRUE(s->WaitFor([](const Session& t) {
      return Field(t) == Filled("Smith", 5) && CursorAt(t, FieldColumn + 5);
    })) << s->Screen();
    kill(s->Pid(), c.sig);
    ASSERT_TRUE(s->WaitExit(10s).has_value()) << s->Screen();
    if (c.page_left) {
      EXPECT_EQ(s->Row(FieldRow - 1), page_row + Repeat(MiddleDot, FieldLength - 5)) << s->Screen();
      EXPECT_EQ(s->Cursor(), std::make_pair(1, 25));
    } else {
      EXPECT_EQ(s->Screen(), std::string(24, '\n')) << s->Screen();
    }
    EXPECT_TRUE(TerminalRestored(*s, tty));
    EXPECT_EQ(LeftBehind(s->Pid()), std::vector<pid_t>{});
  }
}

// That it ends, with which code, is tested on the demo; here, that it costs nothing on
// the way and leaves nothing behind.
TEST_F(HostileEnvironment, AClosedTerminalEndsItWithinASecondWithoutSpinning) {
  const struct {
    const char* name;
    std::vector<std::string> argv;
  } cases[] = {
      {"hang-up signal", {QUILMARK}},
      // Started as nohup starts it: only the terminal itself can tell it is gone.
      {"hang-up ignored", Sh("trap '' HUP; exec \"$0\"")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Start({}, c.argv);
    ASSERT_TRUE(ready);
    const double cpu_before = CpuSeconds(s->Pid());
    const auto closed = Clock::now();
    s->CloseMaster();
    const std::optional<int> code = s->WaitExit(1s);
    const auto ended = Clock::now();
    ASSERT_TRUE(code.has_value()) << "still running a second after the terminal closed";
    const double cpu_after = CpuSeconds(s->Pid());
    ASSERT_GE(cpu_before, 0);
    ASSERT_GE(cpu_after, 0);
    EXPECT_LT(cpu_after - cpu_before, 0.5) << cpu_after - cpu_before << " s of CPU in the "
                                           << Milliseconds(ended - closed) << " ms to its end";
    EXPECT_EQ(LeftBehind(s->Pid()), std::vector<pid_t>{});
  }
}

// The refusal and its exit code are tested on the demo; here, the ways a user may start
// it without a terminal, and what they see.
TEST_F(HostileEnvironment, WithoutATerminalItSaysSoAndLeavesTheTerminalAlone) {
  // Standard error stays on the terminal, so the message is seen there.
  const char* scripts[] = {
      "exec \"$0\" </dev/null", "exec \"$0\" <&-", "echo Smith | \"$0\"",
      "exec \"$0\" >out.txt",   "exec \"$0\" >&-",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    Options opt;
    opt.cwd = dir.string();
    Session s(Sh(script), opt);
    ASSERT_TRUE(s.WaitExit(10s).has_value()) << s.Screen();
    EXPECT_EQ(s.Row(1), NotATerminal) << s.Screen();
    EXPECT_EQ(s.RawOutput().find('\x1b'), std::string::npos) << "the terminal was written to";
    EXPECT_EQ(LeftBehind(s.Pid()), std::vector<pid_t>{});
  }
  EXPECT_EQ(fs::file_size(dir / "out.txt"), 0u);
}

// What ALPHABET.DAT turns "Müller" into: a table that maps ü to Ü, when it loads.
constexpr char Table[] = "German\r\n\x81\r\n\x9A\r\n";
// The same table with NUL bytes in it: a binary file, not a table.
constexpr char BinaryTable[] = "German\r\n\x81\0\r\n\x9A\0\r\n";
constexpr char Plain[] = "The Soundex/Miracode for MüLLER is M460";
constexpr char Mapped[] = "The Soundex/Miracode for MÜLLER is M460";

void WriteFile(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

TEST_F(HostileEnvironment, AnUnusableAlphabetFileIsIgnoredAndCostsNeitherTimeNorMemory) {
  constexpr uintmax_t OneGigabyte = uintmax_t(1) << 30;
  // Each maker returns a descriptor to hold while the program runs, or -1.
  const struct {
    const char* name;
    int (*make)(const fs::path& file);
    const char* result;
  } cases[] = {
      {"a directory",
       [](const fs::path& f) {
         fs::create_directory(f);
         return -1;
       },
       Plain},
      {"a 2 GB sparse file",
       [](const fs::path& f) {
         WriteFile(f, "");
         fs::resize_file(f, 2 * OneGigabyte);
         return -1;
       },
       Plain},
      // The table is read from the start; what follows it is never needed.
      {"a table before a 1 GB hole",
       [](const fs::path& f) {
         WriteFile(f, Table);
         fs::resize_file(f, OneGigabyte);
         return -1;
       },
       Mapped},
      // A name line far longer than any read: the lines after it are still found.
      {"a 200 KB first line",
       [](const fs::path& f) {
         WriteFile(f, std::string(200'000, 'x') + "\r\n\x81\r\n\x9A\r\n");
         return -1;
       },
       Mapped},
      // Past the read limit nothing more is read.
      {"a 2 MB first line",
       [](const fs::path& f) {
         WriteFile(f, std::string(2'000'000, 'x') + "\r\n\x81\r\n\x9A\r\n");
         return -1;
       },
       Plain},
      {"binary",
       [](const fs::path& f) {
         WriteFile(f, {BinaryTable, sizeof BinaryTable - 1});
         return -1;
       },
       Plain},
      {"only two lines",
       [](const fs::path& f) {
         WriteFile(f, "German\r\n\x81\r\n");
         return -1;
       },
       Plain},
      {"a FIFO without a writer",
       [](const fs::path& f) {
         EXPECT_EQ(mkfifo(f.c_str(), 0644), 0);
         return -1;
       },
       Plain},
      // Its writer never writes and never closes: a read would wait for ever.
      {"a FIFO held open by a writer",
       [](const fs::path& f) {
         EXPECT_EQ(mkfifo(f.c_str(), 0644), 0);
         return open(f.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
       },
       Plain},
      {"a link to /dev/zero",
       [](const fs::path& f) {
         fs::create_symlink("/dev/zero", f);
         return -1;
       },
       Plain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / "ALPHABET.DAT";
    fs::remove_all(file);
    const int held = c.make(file);
    const auto start = Clock::now();
    auto s = Start();
    ASSERT_TRUE(ready);
    const long started_ms = Milliseconds(Clock::now() - start);
    // CPU time, unlike the time on the clock, hardly grows with the machine's load.
    const double cpu = CpuSeconds(s->Pid());
    EXPECT_LT(cpu, 3.0) << "page shown after " << started_ms << " ms";
    // Peak memory far below what holding the file would take.
    std::ifstream status("/proc/" + std::to_string(s->Pid()) + "/status");
    long peak_kb = -1;
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("VmHWM:")) peak_kb = std::stol(line.substr(6));
    EXPECT_GT(peak_kb, 0);
    EXPECT_LT(peak_kb, 256 * 1024);
    s->Send("Müller\r");
    EXPECT_TRUE(ResultReads(*s, c.result)) << s->Screen();
    EndWithEsc(*s);
    if (held >= 0) close(held);
  }
}

TEST_F(HostileEnvironment, AnUnreadableAlphabetFileIsIgnored) {
  WriteFile(dir / "ALPHABET.DAT", Table);
  fs::permissions(dir / "ALPHABET.DAT", fs::perms::none);
  std::vector<std::string> argv = {QUILMARK};
  if (geteuid() == 0) {
    // Permissions do not stop root: the program runs as an ordinary user instead.
    constexpr char Setpriv[] = "/usr/bin/setpriv";
    if (access(Setpriv, X_OK) != 0)
      GTEST_SKIP() << "running as root, and setpriv is not there to drop root";
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    argv = {Setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", QUILMARK};
  }
  auto s = Start({}, argv);
  ASSERT_TRUE(ready);
  s->Send("Müller\r");
  EXPECT_TRUE(ResultReads(*s, Plain)) << s->Screen();
  EndWithEsc(*s);
}

// Text pasted from a PDF or typed on a fullwidth keyboard layout: the letters count.
TEST_F(HostileEnvironment, CompatibilityLettersAreTypedAsTheirLatinLetters) {
  const struct {
    const char* typed;
    const char* result;
  } cases[] = {
      {"\xEF\xAC\x81sher", "The Soundex/Miracode for FISHER is F260"},
      {"\xEF\xBC\xB3\xEF\xBD\x8D\xEF\xBD\x89\xEF\xBD\x94\xEF\xBD\x88",
       "The Soundex/Miracode for SMITH is S530"},
      {"\xC7\x84"
       "emal",
       "The Soundex/Miracode for DZEMAL is D254"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    auto s = Start();
    ASSERT_TRUE(ready);
    s->Send(std::string(c.typed) + "\r");
    EXPECT_TRUE(ResultReads(*s, c.result)) << s->Screen();
    EndWithEsc(*s);
  }
}

TEST_F(HostileEnvironment, ATermThatNamesNoUsableTerminalStillGivesThePage) {
  const struct {
    const char* name;
    std::optional<std::string> term;  // none: TERM unset
  } cases[] = {
      {"unset", std::nullopt},
      {"empty", ""},
      {"dumb", "dumb"},
      {"unknown", "unknown-terminal"},
      {"a path", "../../../../bin/sh"},
      {"very long", std::string(5000, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options opt;
    if (c.term) opt.term = *c.term;
    else opt.unset_env = {"TERM"};
    auto s = Start(opt);
    ASSERT_TRUE(ready);
    EXPECT_EQ(s->Row(1), " Quilmark v2.00");
    s->Send("Smith\r");
    EXPECT_TRUE(ResultReads(*s, "The Soundex/Miracode for SMITH is S530")) << s->Screen();
    EXPECT_EQ(s->RawOutput().find(MouseOn), std::string::npos)
        << "mouse reporting on a terminal not known to report";
    EndWithEsc(*s);
  }
}

}  // namespace
