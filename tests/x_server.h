#pragma once
// A virtual X server of its own (Xvfb) for end-to-end tests in real terminal emulators:
// programs started on it, keys typed through it as a user types them (xdotool), and its
// screen read back pixel by pixel (xwd). Every wait has a deadline.
#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quilmark::x_test {

// A program found on PATH, or "".
std::string OnPath(const std::string& name);
// Starts ARGV in a process group of its own, with EXTRA set in its environment; -1 when
// it cannot start.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {},
            const posix_spawn_file_actions_t* actions = nullptr);
// Runs ARGV to its end; false when it fails or takes longer than the deadline.
bool Run(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
         std::chrono::milliseconds deadline = std::chrono::seconds{5});
// Ends the process group of PID (SIGTERM, then SIGKILL after 2 s) and reaps it; PID
// becomes -1.
void Stop(pid_t& pid);

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The server's screen as it shows.
struct Image {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // row by row
  Rgb At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

class XServer {
 public:
  // Starts Xvfb with a 1024 x 768 screen; Started() says whether it did.
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Started() const { return server_ >= 0; }
  // DISPLAY for this server and a UTF-8 locale, for the programs started on it.
  std::vector<std::string> Env() const;
  // Keys through the server (XTEST), to the window that has the focus.
  bool Keys(const std::vector<std::string>& keys) const;
  bool Type(const std::string& text) const;
  // Gives the keyboard focus to the windows of the process PID, as a click on a window
  // does; a terminal draws its cursor hollow without it.
  bool Focus(pid_t pid) const;
  // A left click at (X, Y) on the screen: for a terminal that takes the focus only so
  // (mlterm, which names no process on its window either).
  bool Click(int x, int y) const;
  // The whole screen; false when it cannot be read.
  bool Screenshot(Image& image) const;

 private:
  pid_t server_ = -1;
  std::string display_;
  std::string xdotool_, xwd_;
};

// Screenshots of X until PRED holds or 15 s pass; SHOT holds the last one.
bool WaitForShot(const XServer& x, const std::function<bool(const Image&)>& pred, Image& shot);

// The character cells of a terminal window at the top left of the screen.
struct Cells {
  int w = 0, h = 0;
  // The cell size from a page of COLUMNS x ROWS whose first row is in the colour TITLE
  // tells across the window's width, with the black root below the window.
  bool Measure(const Image& shot, int columns, int rows, bool (*title)(Rgb));
  // The pixels of cell (COL, ROW), 1-based, that are COLOUR.
  int Count(const Image& shot, int col, int row, Rgb colour) const;
};

}  // namespace quilmark::x_test
