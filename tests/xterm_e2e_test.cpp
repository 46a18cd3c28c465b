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

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A program found on PATH, or "".
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path p = fs::path(dir) / name;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return "";
}

// Starts ARGV in a process group of its own, with EXTRA set in its environment.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {},
            const posix_spawn_file_actions_t* actions = nullptr) {
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) env_strings.emplace_back(*e);
  for (const std::string& x : extra) {
    const std::string name = x.substr(0, x.find('=') + 1);
    std::erase_if(env_strings, [&](const std::string& e) { return e.starts_with(name); });
    env_strings.push_back(x);
  }
  std::vector<char*> args, env;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (auto& e : env_strings) env.push_back(e.data());
  env.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], actions, &attr, args.data(), env.data()) != 0) pid = -1;
  posix_spawnattr_destroy(&attr);
  return pid;
}

// Runs ARGV to its end; false when it fails or takes longer than the deadline.
bool Run(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
         std::chrono::milliseconds deadline = 5s) {
  const pid_t pid = Spawn(argv, extra);
  if (pid < 0) return false;
  const auto until = Clock::now() + deadline;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > until) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(5ms);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// An xterm of 80 x 25 on an X server of its own, running a shell script.
class XtermSession {
 public:
  // Empty when it could not be started; then SKIP says why.
  std::string skip;

  XtermSession(const fs::path& dir, const std::string& script) : dir_(dir) {
    const std::string xvfb = OnPath("Xvfb"), xterm = OnPath("xterm"), xdotool = OnPath("xdotool");
    if (xvfb.empty() || xterm.empty() || xdotool.empty()) {
      skip = "Xvfb, xterm or xdotool is not installed (scripts/setup installs them)";
      return;
    }
    xdotool_ = xdotool;
    if (!StartServer(xvfb)) {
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
        Env());
    if (xterm_ < 0) skip = "xterm could not start";
  }

  ~XtermSession() {
    Stop(xterm_);
    Stop(server_);
  }

  // Keys through the X server (XTEST), to the window under the pointer.
  bool Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> argv = {xdotool_, "mousemove", "200", "200", "key", "--delay", "20"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return Run(argv, Env());
  }
  bool Type(const std::string& text) {
    return Run({xdotool_, "mousemove", "200", "200", "type", "--delay", "20", text}, Env());
  }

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
  std::vector<std::string> Env() const {
    return {"DISPLAY=:" + display_, "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  }

  // Xvfb picks a free display and writes its number once it takes connections.
  bool StartServer(const std::string& xvfb) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    server_ = Spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
                     "1024x768x24"},
                    {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    const auto until = Clock::now() + 10s;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      pollfd p{fds[0], POLLIN, 0};
      if (server_ < 0 || left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) break;
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) return false;
    display_ = number;
    return true;
  }

  fs::path dir_;
  std::string xdotool_, display_;
  pid_t server_ = -1, xterm_ = -1;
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
