/*
 * Runs a virtual X server for tests, feeds input to the programs on it and reads its screen back
 * as pixels. The constructor starts the server and learns its display number, which Env hands to
 * the programs started later. Processes come from Spawn, which gives each its own group, and Reap
 * and Stop rely on that group when they signal. Screenshots go through a temporary file into an
 * Image; WaitForShot repeats them until a condition holds, and Cells then maps text columns and
 * rows to pixels.
 */
#include "tests/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace quilmark::x_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Waits for PID to end within DEADLINE; kills its group at the deadline. True when it
// ended with status 0.
bool Reap(pid_t pid, std::chrono::milliseconds deadline) {
  const auto until = Clock::now() + deadline;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > until) {
      // The negative number signals the whole group, so PID must lead one, as Spawn arranges. The
      // blocking wait that follows collects the killed process, so no zombie stays.
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(5ms);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The bytes go through uint8_t because char may be signed: 0xAA would otherwise widen to
// 0xFFFFFFAA and spoil the higher bytes. Bytes 00 00 04 00 give 1024. The caller makes sure that
// AT + 3 lies within D.
uint32_t Big32(const std::string& d, size_t at) {
  return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 |
         uint32_t(uint8_t(d[at + 2])) << 8 | uint32_t(uint8_t(d[at + 3]));
}

// An XWD file of a 24-bit screen of 32-bit pixels: a header of big-endian words, a
// colour map, then the rows.
bool ParseXwd(const std::string& d, Image& image) {
  if (d.size() < 100) return false;
  const uint32_t header = Big32(d, 0), width = Big32(d, 16), height = Big32(d, 20),
                 byte_order = Big32(d, 28), bits_per_pixel = Big32(d, 44),
                 bytes_per_line = Big32(d, 48), colours = Big32(d, 76);
  // Each colour map entry takes 12 bytes, so a header of 107 bytes and 256 colours put the first
  // pixel at 107 + 3072 = 3179.
  const size_t start = size_t(header) + size_t(colours) * 12;
  // All checks come before the first write to IMAGE, so a rejected file leaves the earlier picture
  // as it was. The size_t products keep large header values from wrapping in 32 bits.
  if (bits_per_pixel != 32 || width == 0 || width > 8192 || height > 8192 ||
      bytes_per_line < width * 4 || d.size() < start + size_t(bytes_per_line) * height)
    return false;
  image.width = int(width);
  image.height = int(height);
  image.pixels.resize(size_t(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // Rows are bytes_per_line apart, which may be more than width * 4 when they are padded.
      const size_t at = start + size_t(y) * bytes_per_line + size_t(x) * 4;
      const uint8_t* p = reinterpret_cast<const uint8_t*>(d.data() + at);
      const uint32_t v = byte_order == 0 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 |
                                               uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                                         : Big32(d, at);
      // The top byte is unused: 0x00AA5500 becomes red 0xAA, green 0x55, blue 0.
      image.pixels[size_t(y) * width + x] = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    }
  }
  return true;
}

}  // namespace

std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path p = fs::path(dir) / name;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return "";
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
            const posix_spawn_file_actions_t* actions) {
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) env_strings.emplace_back(*e);
  for (const std::string& x : extra) {
    // The name keeps its '=', so that "LANG=" does not also remove "LANGUAGE=...". Each entry of
    // EXTRA must therefore contain one.
    const std::string name = x.substr(0, x.find('=') + 1);
    std::erase_if(env_strings, [&](const std::string& e) { return e.starts_with(name); });
    env_strings.push_back(x);
  }
  std::vector<char*> args, env;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // These pointers reach into env_strings, so they are taken only once that vector has stopped
  // changing.
  for (auto& e : env_strings) env.push_back(e.data());
  env.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group numbered like the child's own pid, so kill(-pid) reaches the child
  // and its descendants but not the test itself.
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], actions, &attr, args.data(), env.data()) != 0) pid = -1;
  posix_spawnattr_destroy(&attr);
  return pid;
}

bool Run(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
         std::chrono::milliseconds deadline) {
  const pid_t pid = Spawn(argv, extra);
  return pid >= 0 && Reap(pid, deadline);
}

// SIGTERM first, so that Xvfb removes its socket and lock file in /tmp (a stale one
// owned by another user blocks that display for later runs); SIGKILL after a short wait.
void Stop(pid_t& pid) {
  // Zero must not get through, since kill(0) would signal the caller's own group. Resetting PID
  // below makes a second call do nothing.
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  Reap(pid, 2s);
  pid = -1;
}

// Xvfb picks a free display and writes its number once it takes connections.
XServer::XServer() {
  const std::string xvfb = OnPath("Xvfb");
  xdotool_ = OnPath("xdotool");
  xwd_ = OnPath("xwd");
  if (xvfb.empty() || xdotool_.empty() || xwd_.empty()) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child keeps only the write end, whose number it gets as the -displayfd argument.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  server_ = Spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
                   "1024x768x24"},
                  {}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy closed, read returns 0 if the server dies early, instead of waiting for
  // the deadline.
  close(fds[1]);
  std::string number;
  const auto until = Clock::now() + 10s;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    pollfd p{fds[0], POLLIN, 0};
    // The ten seconds cover the whole number, not each character, as the time left is worked out
    // anew on every turn.
    if (server_ < 0 || left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) Stop(server_);
  display_ = number;
}

XServer::~XServer() { Stop(server_); }

std::vector<std::string> XServer::Env() const {
  return {"DISPLAY=:" + display_, "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
}

bool XServer::Keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> argv = {xdotool_, "mousemove", "200", "200", "key", "--delay", "20"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  return Run(argv, Env());
}

bool XServer::Type(const std::string& text) const {
  return Run({xdotool_, "mousemove", "200", "200", "type", "--delay", "20", text}, Env());
}

bool XServer::Focus(pid_t pid) const {
  // --sync makes xdotool wait until a window of PID exists, so this may be called right after
  // Spawn; Run's deadline bounds the wait.
  return Run({xdotool_, "search", "--sync", "--pid", std::to_string(pid), "windowfocus"}, Env());
}

bool XServer::Click(int x, int y) const {
  return Run({xdotool_, "mousemove", std::to_string(x), std::to_string(y), "click", "1"}, Env());
}

bool XServer::Screenshot(Image& image) const {
  std::string name = (fs::temp_directory_path() / "quilmark_xwd.XXXXXX").string();
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // xwd writes to a file, not a pipe, so it cannot block on a full pipe while Reap waits: 1024x768
  // pixels of 4 bytes are about 3 MB.
  posix_spawn_file_actions_adddup2(&actions, fd, 1);
  const pid_t pid = Spawn({xwd_, "-root", "-silent"}, Env(), &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(fd);
  bool ok = pid >= 0 && Reap(pid, 5s);
  if (ok) {
    std::ifstream in(name, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ok = ParseXwd(data, image);
  }
  unlink(name.c_str());
  return ok;
}

bool WaitForShot(const XServer& x, const std::function<bool(const Image&)>& pred, Image& shot) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  do {
    // At least one shot is tried whatever the time. On failure SHOT keeps the last picture that
    // could be read, which callers can use in their messages.
    if (x.Screenshot(shot) && pred(shot)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

bool Cells::Measure(const Image& shot, int columns, int rows, bool (*title)(Rgb)) {
  constexpr Rgb Black{0, 0, 0};
  int width = 0, height = 0;
  while (width < shot.width && title(shot.At(width, 0))) ++width;
  // The height runs down to the first pixel row that is black at both the left and right edge of
  // the title's width.
  while (height < shot.height &&
         !(shot.At(0, height) == Black && shot.At(width - 1, height) == Black))
    ++height;
  // Whole pixels only: a title 480 pixels wide over 80 columns gives cells 6 wide. A zero in
  // either size counts as failure.
  w = width / columns;
  h = height / rows;
  return w > 0 && h > 0;
}

int Cells::Count(const Image& shot, int col, int row, Rgb colour) const {
  int n = 0;
  // COL and ROW count from 1, pixels from 0: with cells of 6x13, column 44 of row 20 covers x 258
  // to 263 and y 247 to 259.
  for (int y = (row - 1) * h; y < row * h; ++y)
    for (int x = (col - 1) * w; x < col * w; ++x) n += shot.At(x, y) == colour;
  return n;
}

}  // namespace quilmark::x_test
