// quilmark in a real GNU screen, itself in a pseudo-terminal read through a terminal
// emulator: what screen does to the page's keys and to its closing page. Skips where
// screen is not installed (scripts/setup installs it).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/pty_harness.h"
#include "tests/test_support.h"

using namespace quilmark;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using pty_test::Options;
using pty_test::Session;

constexpr char MiddleDot[] = "\xC2\xB7";
constexpr int FieldRow = 20;

std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path p = fs::path(dir) / name;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return "";
}

// A cell as the test compares it: its text and its colours.
std::string Look(const pty_test::Cell& c) {
  return c.text + "/" + std::to_string(c.fg) + "/" + std::to_string(c.bg);
}

// The closing page as quilmark leaves it in a terminal of 80 x 24 of its own: rows 1 to
// 20, cell by cell; the prompt comes on row 21.
std::vector<std::string> ClosingPageAlone(const fs::path& dir) {
  Options opt;
  opt.rows = 24;
  opt.cwd = dir.string();
  Session s({QUILMARK}, opt);
  EXPECT_TRUE(s.WaitFor(
      [](const Session& t) { return t.Row(FieldRow).find(MiddleDot) != std::string::npos; }));
  s.Send("\x1b");
  EXPECT_EQ(s.WaitExit(), 0);
  std::vector<std::string> cells;
  for (int row = 1; row <= 20; ++row)
    for (int col = 1; col <= s.Cols(); ++col) cells.push_back(Look(s.At(col, row)));
  return cells;
}

// GNU screen as a user starts it, with the system's settings and none of the user's, its
// sockets in the scratch folder, running quilmark and then saying how it ended.
class GnuScreen : public ::testing::Test {
 protected:
  tests::ScratchDir scratch;
  const fs::path& dir = scratch.path;
  std::string screen = OnPath("screen");
  fs::path sockets = dir / "sockets";

  void SetUp() override {
    if (screen.empty()) GTEST_SKIP() << "GNU screen is not installed (scripts/setup installs it)";
    fs::create_directory(sockets);
    ::chmod(sockets.c_str(), 0700);  // screen insists
  }
  void TearDown() override {
    if (screen.empty()) return;
    // Ended with its window; a screen left behind by a failed test goes here.
    const std::string quit = "SCREENDIR='" + sockets.string() + "' '" + screen + "' -X quit";
    [[maybe_unused]] int ignored = std::system((quit + " >/dev/null 2>&1").c_str());
  }

  std::unique_ptr<Session> Start(const std::string& settings) {
    std::ofstream(dir / "screenrc") << "autodetach off\nstartup_message off\n" << settings;
    const fs::path run = dir / "run.sh";
    std::ofstream(run) << "#!/bin/sh\ncd '" << dir.string() << "' && '" QUILMARK "'\n"
                       << "echo \"quilmark ended $?\"\nexec sleep 30\n";
    fs::permissions(run, fs::perms::owner_all);
    Options opt;
    opt.rows = 24;  // screen's default window, as a stock xterm opens
    opt.env = {{"SCREENDIR", sockets.string()}};
    auto s = std::make_unique<Session>(
        std::vector<std::string>{screen, "-c", (dir / "screenrc").string(), run.string()}, opt);
    EXPECT_TRUE(s->WaitFor(
        [](const Session& t) { return t.Row(FieldRow).find(MiddleDot) != std::string::npos; }, 10s))
        << s->Screen();
    return s;
  }

  void EscEndsAndLeavesTheClosingPageAsElsewhere(const std::string& settings);
};

// screen holds a lone Esc for as long as mouse reporting is on: the program must not ask
// for it there. Unless altscreen is on, the live page stays on screen's normal screen:
// the closing page must still be what it is elsewhere, from the top, with nothing of the
// live page around it.
void GnuScreen::EscEndsAndLeavesTheClosingPageAsElsewhere(const std::string& settings) {
  const std::vector<std::string> alone = ClosingPageAlone(dir);
  auto s = Start(settings);
  s->Send("Smith\r");
  ASSERT_TRUE(s->WaitForText("for SMITH is S530")) << s->Screen();
  s->Send("\x1b");
  ASSERT_TRUE(s->WaitForText("quilmark ended 0", 3s)) << "one Esc did not end it:\n" << s->Screen();
  EXPECT_EQ(s->Row(21), "quilmark ended 0") << s->Screen();
  for (int row = 22; row <= s->Rows(); ++row) EXPECT_EQ(s->Row(row), "") << s->Screen();
  size_t i = 0;
  for (int row = 1; row <= 20; ++row) {
    for (int col = 1; col <= s->Cols(); ++col, ++i) {
      ASSERT_EQ(Look(s->At(col, row)), alone[i]) << "at " << col << "," << row << ":\n"
                                                 << s->Screen();
    }
  }
}

TEST_F(GnuScreen, OneEscEndsTheProgramAndLeavesTheClosingPageAsElsewhere) {
  EscEndsAndLeavesTheClosingPageAsElsewhere("");  // screen's default: altscreen off
}

TEST_F(GnuScreen, WithAltscreenOnToo) {
  EscEndsAndLeavesTheClosingPageAsElsewhere("altscreen on\n");
}

}  // namespace
