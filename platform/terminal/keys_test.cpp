// The key table of every terminal the tests run in, in both keypad modes: what
// terminfo says each key sends in keypad-transmit mode (the mode the program runs in),
// and what the terminal sends without it, decoded to the keyboard read's scan codes.
#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal/input_decoder.h"
#include "tests/test_terminals.h"

using namespace quilmark;

namespace quilmark::platform::terminal {
namespace {

constexpr const char* Terms[] = {
    "xterm-256color",        "xterm", "screen-256color", "tmux-256color", "rxvt",
    "rxvt-unicode-256color", "linux", "st-256color",     "vt100",         "vt220"};

struct KeyCap {
  const char* cap;
  uint8_t scan;
};
constexpr KeyCap KeyCaps[] = {
    {"kcuu1", 0x48},
    {"kcud1", 0x50},
    {"kcuf1", 0x4D},
    {"kcub1", 0x4B},
    {"khome", 0x47},
    {"kend", 0x4F},
    {"kpp", 0x49},
    {"knp", 0x51},
    {"kich1", 0x52},
    {"kdch1", 0x53},
    {"kcbt", 0x0F},
    {"kf1", 0x3B},
    {"kf2", 0x3C},
    {"kf3", 0x3D},
    {"kf4", 0x3E},
    {"kf5", 0x3F},
    {"kf6", 0x40},
    {"kf7", 0x41},
    {"kf8", 0x42},
    {"kf9", 0x43},
    {"kf10", 0x44},
    // The keypad's corners and centre: its cursor keys (Num Lock off).
    {"ka1", 0x47},
    {"ka3", 0x49},
    {"kb2", 0x4C},
    {"kc1", 0x4F},
    {"kc3", 0x51},
};

// What the terminals send without keypad-transmit mode, where it differs from terminfo:
// the cursor block in its CSI form, st's Delete and Insert.
struct Sent {
  const char* bytes;
  uint8_t scan;
};
constexpr Sent WithoutKeypadMode[] = {
    {"\x1b[A", 0x48}, {"\x1b[B", 0x50},  {"\x1b[C", 0x4D},  {"\x1b[D", 0x4B},  {"\x1b[H", 0x47},
    {"\x1b[F", 0x4F}, {"\x1b[1~", 0x47}, {"\x1b[4~", 0x4F}, {"\x1b[E", 0x4C},  {"\x1b[G", 0x4C},
    {"\x1b[P", 0x53}, {"\x1b[4h", 0x52}, {"\x1b[2~", 0x52}, {"\x1b[3~", 0x53},
};

// One key's bytes, whole: exactly one key event with a scan code.
std::string Decoded(const std::string& bytes) {
  const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
  const DecodeResult r = DecodeInput(d, bytes.size(), false);
  if (r.status != DecodeStatus::Complete || r.consumed != bytes.size()) return "not one key";
  if (r.event.kind != InputEvent::Kind::Key || r.event.key.ch != 0) return "not an extended key";
  return "scan " + std::to_string(r.event.key.scan);
}

std::string Scan(uint8_t scan) { return "scan " + std::to_string(scan); }

TEST(TerminalKeys, EveryTermInBothKeypadModes) {
  for (const char* term : Terms) {
    SCOPED_TRACE(term);
    const tests::TestTerminal* listed = tests::FindTestTerminal(term);
    ASSERT_NE(listed, nullptr) << "not in tests/test_terminals.h with the package of its entry";
    int status = 0;
    ASSERT_EQ(setupterm(term, -1, &status), OK)
        << "no terminfo entry: install " << listed->package << " (scripts/setup does)";
    int checked = 0;
    for (const KeyCap& k : KeyCaps) {
      const char* s = tigetstr(k.cap);
      if (s == nullptr || s == reinterpret_cast<char*>(-1)) continue;
      // The VT100 has F1-F4 only; its entry names keypad keys F5-F10, and it places the
      // keypad's corners and centre its own way: those stay the keypad's keys.
      const bool keypad_corner = std::strchr("abc", k.cap[1]) && std::isdigit(k.cap[2]);
      const bool f5_to_f10 = k.scan > 0x3E && k.scan <= 0x44;
      if (std::strcmp(term, "vt100") == 0 && (keypad_corner || f5_to_f10)) continue;
      EXPECT_EQ(Decoded(s), Scan(k.scan)) << k.cap;
      ++checked;
    }
    EXPECT_GE(checked, 8);
    del_curterm(cur_term);
  }
  for (const Sent& k : WithoutKeypadMode) EXPECT_EQ(Decoded(k.bytes), Scan(k.scan)) << k.bytes + 1;
}

}  // namespace
}  // namespace quilmark::platform::terminal
