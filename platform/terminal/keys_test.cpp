// The key table of every terminal the tests run in: what terminfo says each key sends
// in keypad-transmit mode (as a terminal that another program left in that mode sends
// them), and what the terminal sends in the mode the program sets (cursor-key mode as
// the entry's keypad transmit sets it, the keypad numeric), with Num Lock on and off,
// decoded to the keyboard read's characters and scan codes.
#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal/input_decoder.h"
#include "platform/terminal/modes.h"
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

// One key's bytes, whole: exactly one key event.
std::string Decoded(const std::string& bytes) {
  const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
  const DecodeResult r = DecodeInput(d, bytes.size(), false);
  if (r.status != DecodeStatus::Complete || r.consumed != bytes.size()) return "not one key";
  if (r.event.kind != InputEvent::Kind::Key) return "not a key";
  if (r.event.key.ch != 0) return "ch " + std::to_string(r.event.key.ch);
  return "scan " + std::to_string(r.event.key.scan);
}

std::string Scan(uint8_t scan) { return "scan " + std::to_string(scan); }
std::string Ch(char c) { return "ch " + std::to_string(uint8_t(c)); }

TEST(TerminalKeys, EveryTermsTerminfoKeys) {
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
}

// What a key sends in the program's mode, with Num Lock on, off, or either.
enum class NumLock { Either, On, Off };
struct Sent {
  const char* key;
  NumLock lock;
  const char* bytes;
  std::string decoded;
};
using KeyTable = std::vector<Sent>;

// The keypad with Num Lock on, or on a keypad without Num Lock (the VT100's): digits.
KeyTable Digits(NumLock lock) {
  KeyTable t;
  for (const char* d : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "."})
    t.push_back({d, lock, d, Ch(d[0])});
  return t;
}

KeyTable Join(std::initializer_list<KeyTable> parts) {
  KeyTable t;
  for (const KeyTable& p : parts) t.insert(t.end(), p.begin(), p.end());
  return t;
}

constexpr auto Off = NumLock::Off;
constexpr auto Either = NumLock::Either;

// The keypad with Num Lock off as xterm sends it in cursor-key mode.
const KeyTable XtermKeypad = {
    {"KP8", Off, "\x1bOA", Scan(0x48)},  {"KP2", Off, "\x1bOB", Scan(0x50)},
    {"KP6", Off, "\x1bOC", Scan(0x4D)},  {"KP4", Off, "\x1bOD", Scan(0x4B)},
    {"KP7", Off, "\x1bOH", Scan(0x47)},  {"KP1", Off, "\x1bOF", Scan(0x4F)},
    {"KP5", Off, "\x1bOE", Scan(0x4C)},  {"KP9", Off, "\x1b[5~", Scan(0x49)},
    {"KP3", Off, "\x1b[6~", Scan(0x51)}, {"KP0", Off, "\x1b[2~", Scan(0x52)},
    {"KP.", Off, "\x1b[3~", Scan(0x53)},
};

struct Terminal {
  const char* term;
  bool cursor_key_mode;  // what the program's mode sets: DECCKM on
  KeyTable keys;
};

const std::vector<Terminal>& Terminals() {
  static const std::vector<Terminal> terminals = {
      {"xterm-256color", true, Join({Digits(NumLock::On), XtermKeypad})},
      {"xterm", true, Join({Digits(NumLock::On), XtermKeypad})},
      // screen passes the keypad through from the terminal it runs in, here an xterm.
      {"screen-256color", true, Join({Digits(NumLock::On), XtermKeypad})},
      // tmux reads the keypad keys of the terminal it runs in as keypad keys, whatever
      // their Num Lock, and sends them on as the keypad's numeric mode has them.
      {"tmux-256color", true,
       Join({Digits(Either), {{"KPEnter", Either, "\n", Ch(13)}, {"KP+", Either, "+", Ch('+')}}})},
      // rxvt's entry leaves cursor-key mode alone.
      {"rxvt", false,
       Join({Digits(NumLock::On),
             {{"Home", Either, "\x1b[7~", Scan(0x47)},
              {"End", Either, "\x1b[8~", Scan(0x4F)},
              {"KP8", Off, "\x1b[A", Scan(0x48)},
              {"KP4", Off, "\x1b[D", Scan(0x4B)},
              {"KP7", Off, "\x1b[7~", Scan(0x47)},
              {"KP1", Off, "\x1b[8~", Scan(0x4F)},
              {"KP5", Off, "\x1b[E", Scan(0x4C)},
              {"KP9", Off, "\x1b[5~", Scan(0x49)},
              {"KP0", Off, "\x1b[2~", Scan(0x52)},
              {"KP.", Off, "\x1b[3~", Scan(0x53)}}})},
      {"rxvt-unicode-256color", false,
       Join({Digits(NumLock::On),
             {{"Home", Either, "\x1b[7~", Scan(0x47)},
              {"End", Either, "\x1b[8~", Scan(0x4F)},
              {"KP2", Off, "\x1b[B", Scan(0x50)},
              {"KP6", Off, "\x1b[C", Scan(0x4D)},
              {"KP7", Off, "\x1b[7~", Scan(0x47)},
              {"KP1", Off, "\x1b[8~", Scan(0x4F)},
              {"KP5", Off, "\x1b[E", Scan(0x4C)},
              {"KP3", Off, "\x1b[6~", Scan(0x51)},
              {"KP0", Off, "\x1b[2~", Scan(0x52)},
              {"KP.", Off, "\x1b[3~", Scan(0x53)}}})},
      {"linux", false,
       Join({Digits(NumLock::On),
             {{"KP8", Off, "\x1b[A", Scan(0x48)},
              {"KP4", Off, "\x1b[D", Scan(0x4B)},
              {"KP7", Off, "\x1b[1~", Scan(0x47)},
              {"KP1", Off, "\x1b[4~", Scan(0x4F)},
              {"KP5", Off, "\x1b[G", Scan(0x4C)},
              {"KP9", Off, "\x1b[5~", Scan(0x49)},
              {"KP3", Off, "\x1b[6~", Scan(0x51)},
              {"KP0", Off, "\x1b[2~", Scan(0x52)},
              {"KP.", Off, "\x1b[3~", Scan(0x53)}}})},
      // st sends Insert and Delete, on the keypad too, its own way outside the keypad's
      // application mode.
      {"st-256color", true,
       Join({Digits(NumLock::On),
             {{"Home", Either, "\x1b[1~", Scan(0x47)},
              {"End", Either, "\x1b[4~", Scan(0x4F)},
              {"Insert", Either, "\x1b[4h", Scan(0x52)},
              {"Delete", Either, "\x1b[P", Scan(0x53)},
              {"KP8", Off, "\x1bOA", Scan(0x48)},
              {"KP2", Off, "\x1bOB", Scan(0x50)},
              {"KP4", Off, "\x1bOD", Scan(0x4B)},
              {"KP6", Off, "\x1bOC", Scan(0x4D)},
              {"KP7", Off, "\x1b[1~", Scan(0x47)},
              {"KP1", Off, "\x1b[4~", Scan(0x4F)},
              {"KP5", Off, "\x1b[E", Scan(0x4C)},
              {"KP9", Off, "\x1b[5~", Scan(0x49)},
              {"KP3", Off, "\x1b[6~", Scan(0x51)},
              {"KP0", Off, "\x1b[4h", Scan(0x52)},
              {"KP.", Off, "\x1b[P", Scan(0x53)}}})},
      // The VT100's keypad has no Num Lock; PF1-PF4 are F1-F4.
      {"vt100", true,
       Join({Digits(Either),
             {{"Up", Either, "\x1bOA", Scan(0x48)},
              {"PF1", Either, "\x1bOP", Scan(0x3B)},
              {"KPEnter", Either, "\r", Ch(13)}}})},
      {"vt220", false,
       Join({Digits(Either),
             {{"Up", Either, "\x1b[A", Scan(0x48)},
              {"Find", Either, "\x1b[1~", Scan(0x47)},
              {"Select", Either, "\x1b[4~", Scan(0x4F)}}})},
  };
  return terminals;
}

TEST(TerminalKeys, EveryTermInTheModeTheProgramSets) {
  for (const Terminal& t : Terminals()) {
    SCOPED_TRACE(t.term);
    int status = 0;
    ASSERT_EQ(setupterm(t.term, -1, &status), OK);
    // The mode the program sets: its keypad-transmit mode without the keypad's part.
    const char* smkx = tigetstr("smkx");
    const bool has_smkx = smkx != nullptr && smkx != reinterpret_cast<char*>(-1);
    const std::string enter = CursorKeysOnly(has_smkx ? smkx : "");
    EXPECT_EQ(enter, t.cursor_key_mode ? "\x1b[?1h" : "");
    del_curterm(cur_term);
    for (const Sent& k : t.keys) {
      const char* lock = k.lock == NumLock::On ? " Num Lock on"
                         : k.lock == Off       ? " Num Lock off"
                                               : "";
      EXPECT_EQ(Decoded(k.bytes), k.decoded) << k.key << lock;
    }
  }
  // Every terminal of the terminfo table is here too.
  for (const char* term : Terms) {
    EXPECT_TRUE(std::any_of(Terminals().begin(), Terminals().end(), [&](const Terminal& t) {
      return std::strcmp(t.term, term) == 0;
    })) << term;
  }
}

}  // namespace
}  // namespace quilmark::platform::terminal
