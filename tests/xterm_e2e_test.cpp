// quilmark in a real xterm on a virtual X server: keys typed through the X server as a
// user types them, and the screen read back through xterm's own print action, so that
// what is checked is what xterm shows, not what the program meant to send.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/x_server.h"

using namespace quilmark;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using x_test::OnPath;
using x_test::Spawn;
using x_test::Stop;

// An xterm of 80 x 25 on an X server of its own, running a shell script.
class XtermSession {
 public:
  // Empty when it could not be started; then SKIP says why.
  std::string skip;

  XtermSession(const fs::path& dir, const std::string& script) : dir_(dir) {
    const std::string xterm = OnPath("xterm");
    if (xterm.empty() || OnPath("Xvfb").empty() || OnPath("xdotool").empty() ||
        OnPath("xwd").empty()) {
      skip = "Xvfb, xterm, xdotool or xwd is not installed (scripts/setup installs them)";
      return;
    }
    if (!x_.Started()) {
      skip = "no X server could start";
      return;
    }
    const fs::path run = dir_ / "run.sh";
    std::ofstream(run) << "#!/bin/sh\n" << script;
    fs::permissions(run, fs::perms::owner_all);
    // The stock xterm, as a user has it, with Alt as an eighth bit; print() writes the
    // screen it shows as plain text into a file of its own each time.
    const std::string printed = (dir_ / "printed").string(),
                      screen = (dir_ / "screen.txt").string();
    xterm_ = Spawn(
        {xterm, "-geometry", "80x25+0+0", "-u8", "-xrm", "XTerm*metaSendsEscape: false", "-xrm",
         "XTerm*eightBitInput: true", "-xrm", "XTerm*printAttributes: 0", "-xrm",
         "XTerm*printerCommand: cat > " + printed + " && mv " + printed + " " + screen, "-xrm",
         "XTerm.VT100.translations: #override Ctrl<Key>F12: print()", "-e", run.string()},
        x_.Env());
    if (xterm_ < 0) skip = "xterm could not start";
  }

  ~XtermSession() { Stop(xterm_); }

  // Keys through the X server (XTEST), to the window under the pointer.
  bool Keys(const std::vector<std::string>& keys) { return x_.Keys(keys); }
  bool Type(const std::string& text) { return x_.Type(text); }

  // The screen as xterm prints it.
  std::string Screen() {
    const fs::path screen = dir_ / "screen.txt";
    std::error_code ec;
    fs::remove(screen, ec);
    if (!Keys({"ctrl+F12"})) return "";
    const auto until = Clock::now() + 2s;
    while (!fs::exists(screen) && Clock::now() < until) std::this_thread::sleep_for(10ms);
    std::ifstream in(screen);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Prints the screen until PRED holds or the deadline passes; the last screen in LAST.
  bool WaitFor(const std::function<bool(const std::string&)>& pred, std::string& last,
               std::chrono::milliseconds deadline = 15s) {
    const auto until = Clock::now() + deadline;
    do {
      last = Screen();
      if (pred(last)) return true;
      std::this_thread::sleep_for(50ms);
    } while (Clock::now() < until);
    return false;
  }
  bool WaitForText(const std::string& text, std::string& last) {
    return WaitFor([&](const std::string& s) { return s.find(text) != std::string::npos; }, last);
  }

 private:
  x_test::XServer x_;
  fs::path dir_;
  pid_t xterm_ = -1;
};

class Xterm : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("qm_xterm_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

// Alt-D in a stock xterm clears the field, as it does wherever Alt sends Esc; and after
// the program xterm sends Alt as it did before (an eighth bit: ä for Alt-D).
TEST_F(Xterm, AltDClearsTheFieldAndXtermGetsItsOwnAltBack) {
  XtermSession x(dir, std::string("cd '") + dir.string() +
                          "' && '" QUILMARK
                          "'\n"
                          "echo \"quilmark ended $?\"\n"
                          "od -An -tx1\n"
                          "echo 'od ended'\n"
                          "exec sleep 60\n");
  if (!x.skip.empty()) GTEST_SKIP() << x.skip;
  std::string screen;
  ASSERT_TRUE(x.WaitForText("Type the name to convert", screen)) << screen;
  ASSERT_TRUE(x.Type("Smith") && x.Keys({"Return"}));
  ASSERT_TRUE(x.WaitForText("The Soundex/Miracode for SMITH is S530", screen)) << screen;
  ASSERT_TRUE(x.Keys({"alt+d"}));
  ASSERT_TRUE(x.WaitFor(
      [](const std::string& s) {
        return s.find("press ENTER: \xC2\xB7\xC2\xB7\xC2\xB7") != std::string::npos;
      },
      screen))
      << "Alt-D did not clear the field:\n"
      << screen;
  ASSERT_TRUE(x.Type("Lee") && x.Keys({"Return"}));
  ASSERT_TRUE(x.WaitForText("The Soundex/Miracode for LEE is L000", screen)) << screen;
  EXPECT_NE(screen.find("press ENTER: Lee\xC2\xB7"), std::string::npos) << screen;

  ASSERT_TRUE(x.Keys({"Escape"}));
  ASSERT_TRUE(x.WaitForText("quilmark ended 0", screen)) << screen;
  ASSERT_TRUE(x.Keys({"alt+d", "Return", "ctrl+d"}));
  ASSERT_TRUE(x.WaitForText("od ended", screen)) << screen;
  EXPECT_NE(screen.find("c3 a4 0a"), std::string::npos) << "Alt-D after the program:\n" << screen;
}

}  // namespace
