// End-to-end test harness: runs a program in a pseudo-terminal of a chosen size
// and TERM, sends it bytes, and reads what a user would see through a real
// terminal emulator (libvterm). Every wait has a deadline; nothing sleeps a
// fixed time, so tests hold on a loaded machine.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace quilmark::pty_test {

// Colour of a cell: a palette index 0-255 (0-15 for the ANSI colours),
// DefaultColour for the terminal's own default, DirectColour for a 24-bit
// colour that names no palette entry.
constexpr int DefaultColour = -1;
constexpr int DirectColour = -2;

struct Cell {
  std::string text;  // UTF-8 of the cell, " " when empty, "" for the right half of a wide character
  int fg = DefaultColour;
  int bg = DefaultColour;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
};

// The shape of the terminal's cursor, as DECSCUSR sets it.
enum class CursorShape { Block = 1, Underline = 2, Bar = 3 };

struct Options {
  int cols = 80;
  int rows = 25;
  std::string term = "xterm-256color";
  // The child inherits this process's environment with TERM set, LANG and
  // LC_ALL set to C.UTF-8, and LINES, COLUMNS and TERMCAP removed (they would
  // override the terminal's real size and description), and COLORTERM, STY
  // and TMUX (they describe the terminal the tests run in, not this one).
  // Then env is applied, then unset_env.
  std::vector<std::pair<std::string, std::string>> env;
  std::vector<std::string> unset_env;
  std::string cwd;  // empty: this process's working directory
  // Bytes the emulator takes before the program starts, as the user's shell or
  // settings left the terminal (a cursor style, say).
  std::string terminal_setup;
  // Whether the emulator answers a query of its cursor style (DECRQSS for DECSCUSR),
  // as xterm does; many terminals do not.
  bool answers_cursor_style = true;
};

// Keys whose bytes depend on the modes the program put the terminal in (cursor-key and
// keypad application modes).
enum class TerminalKey { Up, Home, Keypad4, KeypadEnter };

// One program on one pseudo-terminal. Not copyable or movable: libvterm holds
// a pointer to it.
class Session {
 public:
  // argv[0] is the path of the program. Throws std::runtime_error when the
  // terminal cannot be set up or the program cannot be started.
  Session(std::vector<std::string> argv, Options opt = {});
  // Kills (SIGKILL) the program's process group and reaps the program, so no
  // process is left behind; closes the terminal.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Writes bytes as typed keys, reading the program's output meanwhile so
  // neither side blocks. Throws std::runtime_error when the terminal is closed
  // or the bytes cannot be written within 5 s.
  void Send(std::string_view bytes);
  // Waits until the program has read every byte sent to it so far (the terminal's
  // input queue is empty); false at the deadline.
  bool WaitInputRead(std::chrono::milliseconds deadline = std::chrono::seconds{5});
  // The bytes the emulator would send for KEY in the modes it is in now; sends nothing.
  std::string KeyBytes(TerminalKey key);
  // Sets the terminal size (the kernel sends the program SIGWINCH) and resizes
  // the emulated screen to match.
  void Resize(int cols, int rows);

  // Reads output until pred holds (true) or the deadline passes or the
  // program's end of output leaves nothing more to wait for (false).
  bool WaitFor(const std::function<bool(const Session&)>& pred,
               std::chrono::milliseconds deadline = std::chrono::seconds{5});
  // Waits for text to appear within one row of the screen.
  bool WaitForText(std::string_view text,
                   std::chrono::milliseconds deadline = std::chrono::seconds{5});
  // Reads output to its end and waits for the program to end: its exit code,
  // or 128 + the signal that killed it; nullopt when it is still running at
  // the deadline.
  std::optional<int> WaitExit(std::chrono::milliseconds deadline = std::chrono::seconds{5});
  // Hangs up the terminal, as closing a terminal window does.
  void CloseMaster();

  // Screen content as it stands (the alternate screen while it is active).
  // Rows and columns count from 1.
  std::string Row(int row) const;  // UTF-8, trailing blanks trimmed
  std::string Screen() const;      // all rows joined with '\n', for failure messages
  Cell At(int col, int row) const;
  std::pair<int, int> Cursor() const;  // col, row
  bool CursorVisible() const { return cursor_visible_; }
  CursorShape Shape() const { return cursor_shape_; }
  bool CursorBlinks() const { return cursor_blink_; }
  bool AltScreen() const { return alt_screen_; }
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  pid_t Pid() const { return pid_; }
  const std::string& RawOutput() const { return raw_; }  // every byte the program wrote

 private:
  using Clock = std::chrono::steady_clock;
  // Waits until something happens on the terminal or the program ends, or
  // until `until`; handles it. False when there is nothing left to wait for
  // or the time is up.
  bool Pump(Clock::time_point until);
  void ReadOutput();
  void WriteOutbox();
  bool CheckExited();
  void Shutdown();

  friend struct EmulatorCallbacks;

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  int pidfd_ = -1;
  pid_t pid_ = -1;
  int cols_ = 0;
  int rows_ = 0;
  bool eof_ = false;  // the terminal gave end of output (or was closed here)
  bool write_failed_ = false;
  std::optional<int> exit_status_;
  bool cursor_visible_ = true;
  CursorShape cursor_shape_ = CursorShape::Block;
  bool cursor_blink_ = true;
  bool answers_cursor_style_ = true;
  bool alt_screen_ = false;
  std::string outbox_;  // keys and the emulator's replies not yet written
  std::string raw_;
};

}  // namespace quilmark::pty_test
