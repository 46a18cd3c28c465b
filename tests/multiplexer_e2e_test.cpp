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
};

// screen holds a lone Esc for as long as mouse reporting is on (1000 or 1002; not the
// focus or encoding modes alone): the program must not ask for it there.
TEST_F(GnuScreen, OneEscEndsTheProgram) {
  auto s = Start("");
  s->Send("Smith\r");
  ASSERT_TRUE(s->WaitForText("for SMITH is S530")) << s->Screen();
  s->Send("\x1b");
  ASSERT_TRUE(s->WaitForText("quilmark ended 0", 3s)) << "one Esc did not end it:\n" << s->Screen();
}

}  // namespace
