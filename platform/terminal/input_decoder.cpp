#include "platform/terminal/input_decoder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "text/codepage.h"

namespace quilmark::platform::terminal {
namespace {

constexpr uint8_t Esc = 0x1B, Bel = 0x07, Can = 0x18, Sub = 0x1A;

// No terminal sends a control sequence this long; past it the bytes are garbage, and
// waiting for the rest of them would let garbage hold input back.
constexpr size_t MaxSequence = 64;
constexpr size_t MaxString = 256;
constexpr size_t MaxParams = 8;
// Saturates parameters; large enough for any code point a key report carries.
constexpr uint32_t ParamCap = 9'999'999;

// --- Results -------------------------------------------------------------------------

DecodeResult Partial() { return {DecodeStatus::Partial, 0, {}}; }
DecodeResult Drop(size_t n) { return {DecodeStatus::Dropped, n, {}}; }

DecodeResult Key(size_t n, uint8_t ch, uint8_t scan) {
  DecodeResult r{DecodeStatus::Complete, n, {}};
  r.event.kind = InputEvent::Kind::Key;
  r.event.key = {ch, scan};
  return r;
}
DecodeResult Char(size_t n, uint8_t ch) { return ch ? Key(n, ch, 0) : Drop(n); }
DecodeResult Scan(size_t n, uint8_t scan) { return scan ? Key(n, 0, scan) : Drop(n); }

// A bounded sequence whose end has not come yet.
DecodeResult Unfinished(size_t len, bool waited) {
  return waited || len >= MaxSequence ? Drop(len) : Partial();
}

// --- Modifiers -----------------------------------------------------------------------

// The keyboard read lets Alt win over Ctrl, and Ctrl over Shift.
enum Level : uint8_t { Plain, Shifted, Ctrl, Alt, LevelCount };

Level Higher(Level a, Level b) { return a > b ? a : b; }

// xterm and kitty send 1 + modifier bits: 1 Shift, 2 Alt, 4 Ctrl, then Meta, Super and
// Hyper, which count as Alt; kitty's Caps Lock (64) and Num Lock (128) change nothing.
Level LevelFromModifier(uint32_t m) {
  if (m < 1) return Plain;
  const uint32_t bits = m - 1;
  if (bits & ~(1u | 4u | 64u | 128u)) return Alt;
  if (bits & 4u) return Ctrl;
  if (bits & 1u) return Shifted;
  return Plain;
}

// --- Keys and their scan codes -------------------------------------------------------

enum class KeyId : uint8_t {
  None,
  Up,
  Down,
  Right,
  Left,
  Centre,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  BackTab,
  Count
};

// Scan code by level; 0 where the keyboard read has no such key (Ctrl-Up, Alt-Left,
// F11 and F12 and the like), and the key is dropped.
constexpr uint8_t Scans[][LevelCount] = {
    {0, 0, 0, 0},              // None
    {0x48, 0x48, 0, 0},        // Up
    {0x50, 0x50, 0, 0},        // Down
    {0x4D, 0x4D, 0x74, 0},     // Right
    {0x4B, 0x4B, 0x73, 0},     // Left
    {0x4C, 0x4C, 0, 0},        // Centre of the keypad
    {0x47, 0x47, 0x77, 0},     // Home
    {0x4F, 0x4F, 0x75, 0},     // End
    {0x49, 0x49, 0x84, 0},     // PageUp
    {0x51, 0x51, 0x76, 0},     // PageDown
    {0x52, 0x52, 0, 0},        // Insert
    {0x53, 0x53, 0, 0},        // Delete
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},  // F2
    {0x3D, 0x56, 0x60, 0x6A},  // F3
    {0x3E, 0x57, 0x61, 0x6B},  // F4
    {0x3F, 0x58, 0x62, 0x6C},  // F5
    {0x40, 0x59, 0x63, 0x6D},  // F6
    {0x41, 0x5A, 0x64, 0x6E},  // F7
    {0x42, 0x5B, 0x65, 0x6F},  // F8
    {0x43, 0x5C, 0x66, 0x70},  // F9
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0, 0, 0, 0},              // F11
    {0, 0, 0, 0},              // F12
    {0x0F, 0x0F, 0, 0},        // BackTab (Shift-Tab)
};
static_assert(std::size(Scans) == static_cast<size_t>(KeyId::Count));

// A key and the modifier its encoding implies (rxvt sends Shift-Up as CSI a).
struct KeyForm {
  KeyId key = KeyId::None;
  Level level = Plain;
};

DecodeResult KeyResult(KeyForm form, Level level, size_t n) {
  return Scan(n, Scans[static_cast<size_t>(form.key)][Higher(form.level, level)]);
}

using ByteTable = std::array<KeyForm, 128>;

// Final bytes that CSI and SS3 keys share: the cursor keys, keypad centre, Home, End
// and F1-F4.
constexpr ByteTable CommonFinals = [] {
  ByteTable t{};
  t['A'] = {KeyId::Up};
  t['B'] = {KeyId::Down};
  t['C'] = {KeyId::Right};
  t['D'] = {KeyId::Left};
  t['E'] = {KeyId::Centre};
  t['F'] = {KeyId::End};
  t['H'] = {KeyId::Home};
  t['P'] = {KeyId::F1};
  t['Q'] = {KeyId::F2};
  t['R'] = {KeyId::F3};
  t['S'] = {KeyId::F4};
  return t;
}();

// Final byte of a CSI key: xterm, VT220, Linux console; rxvt's shifted arrows.
constexpr ByteTable CsiFinals = [] {
  ByteTable t = CommonFinals;
  t['G'] = {KeyId::Centre};
  t['Z'] = {KeyId::BackTab};
  t['a'] = {KeyId::Up, Shifted};
  t['b'] = {KeyId::Down, Shifted};
  t['c'] = {KeyId::Right, Shifted};
  t['d'] = {KeyId::Left, Shifted};
  return t;
}();

// Final byte of an SS3 key; rxvt sends the Ctrl arrows this way. SS3 p-y and n are the
// keypad's digit keys in its application mode, which the program leaves alone; a
// terminal that another program left in that mode sends them, often whatever Num Lock
// says. A name holds no digits, so they are the PC keypad's cursor keys.
constexpr ByteTable Ss3Finals = [] {
  ByteTable t = CommonFinals;
  t['a'] = {KeyId::Up, Ctrl};
  t['b'] = {KeyId::Down, Ctrl};
  t['c'] = {KeyId::Right, Ctrl};
  t['d'] = {KeyId::Left, Ctrl};
  const KeyId keypad[] = {KeyId::Insert, KeyId::End,   KeyId::Down, KeyId::PageDown, KeyId::Left,
                          KeyId::Centre, KeyId::Right, KeyId::Home, KeyId::Up,       KeyId::PageUp};
  for (uint8_t d = 0; d < 10; ++d) t['p' + d] = {keypad[d]};
  t['n'] = {KeyId::Delete};
  return t;
}();

// Keypad in application mode: SS3 final byte -> the character the key is labelled with.
constexpr std::array<uint8_t, 128> KeypadChars = [] {
  std::array<uint8_t, 128> t{};
  t['M'] = 13;
  t['I'] = 9;
  t['j'] = '*';
  t['k'] = '+';
  t['l'] = ',';
  t['m'] = '-';
  t['o'] = '/';
  t['X'] = '=';
  return t;
}();

// CSI number ~ (VT220, xterm, rxvt, Linux console). rxvt and the Linux console send
// Shift-F3 to Shift-F10 as 25~ to 34~; their Shift-F1 and Shift-F2 are 23~ and 24~,
// the same bytes as F11 and F12 everywhere, so those stay F11 and F12.
constexpr std::array<KeyForm, 35> TildeKeys = [] {
  std::array<KeyForm, 35> t{};
  t[1] = {KeyId::Home};
  t[2] = {KeyId::Insert};
  t[3] = {KeyId::Delete};
  t[4] = {KeyId::End};
  t[5] = {KeyId::PageUp};
  t[6] = {KeyId::PageDown};
  t[7] = {KeyId::Home};
  t[8] = {KeyId::End};
  const KeyId fkeys[] = {KeyId::F1, KeyId::F2, KeyId::F3, KeyId::F4,  KeyId::F5,  KeyId::F6,
                         KeyId::F7, KeyId::F8, KeyId::F9, KeyId::F10, KeyId::F11, KeyId::F12};
  const uint8_t plain[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (size_t i = 0; i < 12; ++i) t[plain[i]] = {fkeys[i]};
  const uint8_t shifted[] = {25, 26, 28, 29, 31, 32, 33, 34};  // F3-F10
  for (size_t i = 0; i < 8; ++i) t[shifted[i]] = {fkeys[i + 2], Shifted};
  return t;
}();

// rxvt ends a number key with the modifier: ~ none, $ Shift, ^ Ctrl, @ Ctrl-Shift.
constexpr std::array<Level, 128> NumberKeyEnds = [] {
  std::array<Level, 128> t{};
  t['$'] = Shifted;
  t['^'] = Ctrl;
  t['@'] = Ctrl;
  return t;
}();

// Alt + letter or digit (ESC then the character): the PC's Alt scan codes.
constexpr std::array<uint8_t, 128> AltScans = [] {
  std::array<uint8_t, 128> t{};
  struct Row {
    std::string_view keys;
    uint8_t first_scan;
  };
  const Row rows[] = {
      {"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}, {"1234567890-=", 0x78}};
  for (const Row& row : rows) {
    for (size_t i = 0; i < row.keys.size(); ++i) {
      const auto c = static_cast<uint8_t>(row.keys[i]);
      const auto scan = static_cast<uint8_t>(row.first_scan + i);
      t[c] = scan;
      if (c >= 'a' && c <= 'z') t[c - 'a' + 'A'] = scan;
    }
  }
  return t;
}();

// A plain byte below 128 as a character: Enter is 13 whether CR or LF, Backspace 8
// whether DEL or BS. 0 (Ctrl-Space) is dropped: it would read as an extended-key prefix.
constexpr std::array<uint8_t, 128> AsciiChars = [] {
  std::array<uint8_t, 128> t{};
  for (size_t c = 0; c < 128; ++c) t[c] = static_cast<uint8_t>(c);
  t[10] = 13;
  t[127] = 8;
  return t;
}();

// Ctrl + character in a full key report: the control character, as the keyboard gives it.
constexpr std::array<uint8_t, 128> CtrlChars = [] {
  std::array<uint8_t, 128> t{};
  for (uint8_t c = 'A'; c <= '_'; ++c) t[c] = c & 0x1F;
  for (uint8_t c = 'a'; c <= 'z'; ++c) t[c] = c & 0x1F;
  return t;
}();

// A key reported as a code point with modifiers (kitty CSI u, xterm modifyOtherKeys).
DecodeResult KeyFromCodePoint(uint32_t cp, Level level, size_t n) {
  if (level == Alt) return Scan(n, cp < 128 ? AltScans[cp] : 0);
  if (level == Ctrl) return Char(n, cp < 128 ? CtrlChars[cp] : 0);
  if (cp == 9 && level == Shifted) return KeyResult({KeyId::BackTab}, Plain, n);
  if (cp < 128) return Char(n, AsciiChars[cp]);
  const int b = text::UnicodeToCp437Typed(static_cast<char32_t>(cp));
  return b > 0 && b < 256 ? Char(n, static_cast<uint8_t>(b)) : Drop(n);
}

// --- Sequence grammar ----------------------------------------------------------------

struct Params {
  uint32_t v[MaxParams] = {};
  size_t count = 0;
  uint8_t marker = 0;  // private marker < = > ?
  bool intermediate = false;
  bool malformed = false;
};

// The bytes between the introducer and the final byte. Sub-parameters after ':' are
// ignored; an empty parameter is 0.
Params ParseParams(const uint8_t* p, size_t n) {
  Params ps;
  size_t i = 0;
  if (n > 0 && p[0] >= 0x3C && p[0] <= 0x3F) ps.marker = p[i++];
  bool in_sub = false;
  for (; i < n; ++i) {
    const uint8_t c = p[i];
    if (c <= 0x2F) {
      ps.intermediate = true;
      continue;
    }
    if (ps.intermediate || c >= 0x3C) {  // parameter after an intermediate, stray marker
      ps.malformed = true;
      continue;
    }
    if (ps.count == 0) ps.count = 1;
    if (c == ';') {
      if (ps.count == MaxParams) ps.malformed = true;
      else ++ps.count;
      in_sub = false;
    } else if (c == ':') {
      in_sub = true;
    } else if (!in_sub) {
      uint32_t& v = ps.v[ps.count - 1];
      v = std::min<uint32_t>(v * 10 + (c - '0'), ParamCap);
    }
  }
  return ps;
}

enum class BodyEnd : uint8_t { Final, Cut, Unfinished };
struct Body {
  BodyEnd end;
  size_t at;  // Final: index of the final byte; Cut: index of the byte that cuts it
};

// Parameter and intermediate bytes 0x20-0x3F up to a final byte 0x40-0x7E. A control
// byte, ESC, DEL or a byte of 128 or more cuts the sequence: what came before is dropped
// and decoding resumes at that byte. RXVT_DOLLAR: a `$` after a lone number ends it (rxvt
// Shift keys), as long as the sequence is short; elsewhere `$` is an intermediate.
Body ScanBody(const uint8_t* d, size_t len, size_t start, bool rxvt_dollar) {
  bool digits_only = true;
  for (size_t i = start; i < len; ++i) {
    const uint8_t c = d[i];
    if (c >= 0x40 && c <= 0x7E) return {BodyEnd::Final, i};
    if (c == '$' && rxvt_dollar && digits_only && i > start && i < MaxSequence)
      return {BodyEnd::Final, i};
    if (c < 0x20 || c > 0x3F) return {BodyEnd::Cut, i};
    digits_only = digits_only && c >= '0' && c <= '9';
  }
  return {BodyEnd::Unfinished, len};
}

// The level of a letter key from CSI [1;]m and its final byte.
bool LetterLevel(const Params& ps, Level& level) {
  level = Plain;
  if (ps.count == 1) level = LevelFromModifier(ps.v[0]);
  if (ps.count == 2) {
    // 1;1 never comes from a key; refusing it keeps a cursor report at 1;1 out.
    if (ps.v[0] > 1 || ps.v[1] < 2) return false;
    level = LevelFromModifier(ps.v[1]);
  }
  return ps.count <= 2;
}

// --- Mouse ---------------------------------------------------------------------------

uint16_t Coordinate(uint32_t v) { return static_cast<uint16_t>(std::min<uint32_t>(v, 0xFFFF)); }

// Button code as X10, urxvt and SGR carry it: low two bits the button (3: none or
// release), 4 Shift, 8 Meta, 16 Ctrl, 32 motion, 64 wheel, 128 buttons 8-11.
// SGR_FINAL is M or m for SGR reports, 0 for the others (which mark a release by 3).
DecodeResult MouseResult(uint32_t code, uint32_t col, uint32_t row, uint8_t sgr_final, size_t n) {
  if (code & (64u | 128u)) return Drop(n);  // wheel and extra buttons: the driver has none
  const auto low = static_cast<uint8_t>(code & 3u);
  const uint8_t button = low == 3 ? MouseNoButton : low;
  MouseAction action = MouseAction::Press;
  if (code & 32u) action = MouseAction::Motion;
  else if (sgr_final == 'm' || (sgr_final == 0 && low == 3)) action = MouseAction::Release;
  else if (low == 3) return Drop(n);  // an SGR press of no button
  DecodeResult r{DecodeStatus::Complete, n, {}};
  r.event.kind = InputEvent::Kind::Mouse;
  r.event.mouse = {action, button, Coordinate(col), Coordinate(row)};
  return r;
}

// ESC [ M Cb Cx Cy: three raw bytes, each 32 + value. A coordinate beyond 223 cannot
// be carried (the byte is then below 33) and comes out as 0. An ESC among the three
// bytes means the report was cut short, and decoding resumes there.
DecodeResult DecodeX10(const uint8_t* d, size_t len, bool waited) {
  for (size_t i = 3; i < std::min<size_t>(len, 6); ++i)
    if (d[i] == Esc) return Drop(i);
  if (len < 6) return waited ? Drop(len) : Partial();
  if (d[3] < 32) return Drop(6);
  auto coord = [](uint8_t b) -> uint32_t { return b > 32 ? b - 32u : 0u; };
  return MouseResult(d[3] - 32u, coord(d[4]), coord(d[5]), 0, 6);
}

// --- Sequences -----------------------------------------------------------------------

DecodeResult DispatchCsi(uint8_t last, const Params& ps, Level base, size_t n) {
  if (ps.malformed || ps.intermediate) return Drop(n);
  if (ps.marker == '<')  // SGR mouse: CSI < b ; x ; y M (press) or m (release)
    return (last == 'M' || last == 'm') && ps.count == 3
               ? MouseResult(ps.v[0], ps.v[1], ps.v[2], last, n)
               : Drop(n);
  if (ps.marker) return Drop(n);  // terminal answers: device attributes, mode reports
  if (last == '~' || NumberKeyEnds[last] != Plain) {
    if (last == '~' && ps.count == 3 && ps.v[0] == 27)  // xterm modifyOtherKeys
      return KeyFromCodePoint(ps.v[2], Higher(base, LevelFromModifier(ps.v[1])), n);
    // Paste markers 200~ and 201~ are not in the table, so they drop like any unknown.
    if (ps.count < 1 || ps.count > 2 || (ps.count == 2 && last != '~')) return Drop(n);
    Level level = Higher(base, NumberKeyEnds[last]);
    if (ps.count == 2) level = Higher(level, LevelFromModifier(ps.v[1]));
    const KeyForm form = ps.v[0] < TildeKeys.size() ? TildeKeys[ps.v[0]] : KeyForm{};
    return KeyResult(form, level, n);
  }
  if (last == 'u') {  // kitty: CSI code [; modifiers] u
    if (ps.count < 1 || ps.count > 2) return Drop(n);
    const Level level = LevelFromModifier(ps.count == 2 ? ps.v[1] : 1);
    return KeyFromCodePoint(ps.v[0], Higher(base, level), n);
  }
  if (last == 'M')  // urxvt mouse: CSI 32+b ; x ; y M
    return ps.count == 3 && ps.v[0] >= 32 ? MouseResult(ps.v[0] - 32, ps.v[1], ps.v[2], 0, n)
                                          : Drop(n);
  if (ps.count == 0 && (last == 'I' || last == 'O')) {  // focus in, focus out
    if (last == 'I') return Drop(n);
    DecodeResult r{DecodeStatus::Complete, n, {}};
    r.event.kind = InputEvent::Kind::FocusLost;
    return r;
  }
  // st outside the keypad's application mode, the program's mode: Delete as CSI P (F1
  // always has a parameter in the CSI form), Insert as CSI 4 h and Shift-Insert as
  // CSI 4 l, which no terminal sends for anything else.
  if (last == 'P' && ps.count == 0) return KeyResult({KeyId::Delete}, base, n);
  if ((last == 'h' || last == 'l') && ps.count == 1 && ps.v[0] == 4)
    return KeyResult({KeyId::Insert, last == 'l' ? Shifted : Plain}, base, n);
  Level level;
  if (!LetterLevel(ps, level)) return Drop(n);  // cursor position reports among others
  return KeyResult(CsiFinals[last], Higher(base, level), n);
}

// ESC [ [ A..E: Linux console F1-F5.
DecodeResult DecodeLinuxFKey(const uint8_t* d, size_t len, bool waited, Level base) {
  if (len < 4) return waited ? Drop(len) : Partial();
  const uint8_t c = d[3];
  if (c >= 'A' && c <= 'E')
    return KeyResult({static_cast<KeyId>(static_cast<uint8_t>(KeyId::F1) + (c - 'A'))}, base, 4);
  return Drop(c >= 0x20 && c <= 0x7E ? 4 : 3);
}

// D starts with ESC [.
DecodeResult DecodeCsi(const uint8_t* d, size_t len, bool waited, Level base) {
  if (len < 3) return waited ? Drop(len) : Partial();
  if (d[2] == 'M') return DecodeX10(d, len, waited);
  if (d[2] == '[') return DecodeLinuxFKey(d, len, waited, base);
  const Body body = ScanBody(d, len, 2, true);
  if (body.end == BodyEnd::Cut) return Drop(body.at);
  if (body.end == BodyEnd::Unfinished) return Unfinished(len, waited);
  const size_t n = body.at + 1;
  if (n > MaxSequence) return Drop(n);
  return DispatchCsi(d[body.at], ParseParams(d + 2, body.at - 2), base, n);
}

// D starts with ESC O. ESC O alone after the wait, or before a control byte, is Alt-O.
DecodeResult DecodeSs3(const uint8_t* d, size_t len, bool waited, Level base) {
  if (len < 3) return waited ? Scan(2, AltScans['O']) : Partial();
  const Body body = ScanBody(d, len, 2, false);
  if (body.end == BodyEnd::Cut) return body.at == 2 ? Scan(2, AltScans['O']) : Drop(body.at);
  if (body.end == BodyEnd::Unfinished) return Unfinished(len, waited);
  const size_t n = body.at + 1;
  if (n > MaxSequence) return Drop(n);
  const Params ps = ParseParams(d + 2, body.at - 2);
  if (ps.malformed || ps.intermediate || ps.marker) return Drop(n);
  // Modifiers as ESC O 5 P (older xterm) or ESC O 1;5 P.
  Level level = Plain;
  if (ps.count == 1) level = LevelFromModifier(ps.v[0]);
  else if (ps.count == 2 && ps.v[0] <= 1) level = LevelFromModifier(ps.v[1]);
  else if (ps.count != 0) return Drop(n);
  level = Higher(base, level);
  const uint8_t last = d[body.at];
  if (KeypadChars[last]) return level <= Shifted ? Char(n, KeypadChars[last]) : Drop(n);
  return KeyResult(Ss3Finals[last], level, n);
}

// The body of a DCS string that ended with ST, N bytes in all. Only the answer to a
// cursor style query means anything here: 1 $ r, one digit 0-6, SP q.
DecodeResult DeviceControlString(const uint8_t* body, size_t len, size_t n) {
  constexpr std::string_view Valid = "1$r", StyleEnd = " q";
  const std::string_view s(reinterpret_cast<const char*>(body), len);
  if (s.size() != Valid.size() + 1 + StyleEnd.size() || !s.starts_with(Valid) ||
      !s.ends_with(StyleEnd))
    return Drop(n);
  const char style = s[Valid.size()];
  if (style < '0' || style > '6') return Drop(n);
  DecodeResult r{DecodeStatus::Complete, n, {}};
  r.event.kind = InputEvent::Kind::CursorStyle;
  r.event.cursor_style = static_cast<uint8_t>(style - '0');
  return r;
}

// The body of an OSC string, N bytes in all. Only the answer to a query of the default
// foreground means anything here: 10 ; rgb:R/G/B, each one to four hex digits.
DecodeResult OperatingSystemCommand(const uint8_t* body, size_t len, size_t n) {
  constexpr std::string_view Valid = "10;rgb:";
  const std::string_view s(reinterpret_cast<const char*>(body), len);
  if (!s.starts_with(Valid)) return Drop(n);
  int groups = 1, digits = 0;
  for (const char c : s.substr(Valid.size())) {
    if (c == '/' && digits > 0 && groups < 3) {
      ++groups;
      digits = 0;
    } else if (std::isxdigit(static_cast<unsigned char>(c)) && digits < 4) {
      ++digits;
    } else {
      return Drop(n);
    }
  }
  if (groups != 3 || digits == 0) return Drop(n);
  DecodeResult r{DecodeStatus::Complete, n, {}};
  r.event.kind = InputEvent::Kind::Foreground;
  const std::string_view colour = s.substr(Valid.size() - 4);  // from "rgb:"
  colour.copy(r.event.foreground, colour.size());
  r.event.foreground[colour.size()] = '\0';
  return r;
}

// D starts with ESC P (DCS), ESC ] (OSC), ESC _ (APC) or ESC ^ (PM): a string from the
// terminal, up to BEL or ST (ESC \). CAN and SUB cancel it; any other control byte or
// ESC cuts it, and decoding resumes there. ESC P alone after the wait, or before a
// control byte, is Alt-P.
DecodeResult DecodeString(const uint8_t* d, size_t len, bool waited) {
  if (len == 2) return waited ? Scan(2, AltScans[d[1]]) : Partial();
  size_t i = 2;
  for (; i < len; ++i) {
    const uint8_t c = d[i];
    if (c == Bel) return d[1] == ']' ? OperatingSystemCommand(d + 2, i - 2, i + 1) : Drop(i + 1);
    if (c == Can || c == Sub) return Drop(i + 1);
    if (c == Esc) {
      if (i + 1 == len) break;
      if (d[i + 1] == '\\') {
        if (d[1] == 'P') return DeviceControlString(d + 2, i - 2, i + 2);
        if (d[1] == ']') return OperatingSystemCommand(d + 2, i - 2, i + 2);
        return Drop(i + 2);
      }
    }
    if (c < 0x20) return i == 2 ? Scan(2, AltScans[d[1]]) : Drop(i);
  }
  if (waited) return Drop(len);
  // Too long to wait for; keep a trailing ESC, which may begin the terminator.
  if (len >= MaxString) return Drop(i == len ? len : len - 1);
  return Partial();
}

// D starts with ESC ESC: Alt + a key sequence (rxvt, older xterm), or Esc pressed twice.
// Alt-F1 to Alt-F10 keep their meaning; other Alt keys have no scan code and drop. When
// what follows is not a key, the first ESC is Esc.
DecodeResult DecodeAltPrefixed(const uint8_t* d, size_t len, bool waited) {
  if (len < 3) return waited ? Char(1, 27) : Partial();
  if (d[2] != '[' && d[2] != 'O') return Char(1, 27);
  if (d[2] == '[' && len >= 4 && (d[3] == 'M' || d[3] == '<')) return Char(1, 27);  // mouse
  DecodeResult r =
      d[2] == '[' ? DecodeCsi(d + 1, len - 1, waited, Alt) : DecodeSs3(d + 1, len - 1, waited, Alt);
  if (r.status == DecodeStatus::Partial) return r;
  if (r.status == DecodeStatus::Complete && r.event.kind != InputEvent::Kind::Key)
    return Char(1, 27);
  r.consumed += 1;
  return r;
}

static_assert(MaxFollowingChars + 1 == text::MaxBytesPerCharacter);

// The length of the first character of S with the marks after it that S holds whole:
// what a cut through a mark leaves of it.
int WholeMarksLength(std::string_view s, int first) {
  for (size_t cut = s.size(); cut > static_cast<size_t>(first); --cut) {
    const int n = text::Utf8CharacterLength(s.substr(0, cut));
    if (n > 0) return n;
  }
  return first;
}

// A character and the marks after it; D starts with a byte beyond ASCII, or with a
// printable character that such a byte follows. The character is decided by what its
// first MaxSequence bytes hold, whatever the reads: marks past them come as marks of
// their own, which are dropped. Bytes that end within a mark, or just after one, may
// be followed by more marks, and wait for them.
DecodeResult DecodeText(const uint8_t* d, size_t len, bool waited) {
  const std::string_view bytes(reinterpret_cast<const char*>(d), std::min(len, MaxSequence));
  char32_t cp = 0;
  const int first = text::DecodeUtf8(bytes, cp);
  if (first < 0) return waited ? Drop(len) : Partial();
  if (first == 0) return Drop(1);  // invalid UTF-8 goes byte by byte
  int n = text::Utf8CharacterLength(bytes);
  const bool marks_may_follow = n < 0 || (static_cast<size_t>(n) == bytes.size() && n > first);
  if (marks_may_follow) {
    if (!waited && len < MaxSequence) return Partial();
    if (n < 0) n = WholeMarksLength(bytes, first);
  }
  std::string chars;
  text::Utf8ToCp437Typed(bytes.substr(0, static_cast<size_t>(n)), chars);
  if (chars.empty()) return Drop(static_cast<size_t>(n));
  DecodeResult r = Char(static_cast<size_t>(n), static_cast<uint8_t>(chars[0]));
  r.event.key.following_count = static_cast<uint8_t>(std::min(chars.size() - 1, MaxFollowingChars));
  for (size_t i = 0; i < r.event.key.following_count; ++i)
    r.event.key.following[i] = static_cast<uint8_t>(chars[i + 1]);
  return r;
}

// D starts with ESC.
DecodeResult DecodeEscape(const uint8_t* d, size_t len, bool waited) {
  if (len == 1) return waited ? Char(1, 27) : Partial();
  const uint8_t c = d[1];
  switch (c) {
    case '[': return DecodeCsi(d, len, waited, Plain);
    case 'O': return DecodeSs3(d, len, waited, Plain);
    case 'P':
    case ']':
    case '_':
    case '^': return DecodeString(d, len, waited);
    case Esc: return DecodeAltPrefixed(d, len, waited);
    default: break;
  }
  if (c >= 0x80) {  // Alt + a character beyond ASCII: no such key
    char32_t cp = 0;
    const int n =
        text::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(d + 1), len - 1), cp);
    if (n < 0) return waited ? Drop(len) : Partial();
    return Drop(n == 0 ? 1 : 1 + static_cast<size_t>(n));
  }
  // The Linux console's Shift-Tab; Alt-Tab has no scan code, so it cannot be mistaken.
  if (c == '\t') return KeyResult({KeyId::BackTab}, Plain, 2);
  return Scan(2, AltScans[c]);  // Alt + control, symbol or DEL: none exists, drops
}

}  // namespace

DecodeResult DecodeInput(const uint8_t* data, size_t len, bool waited) {
  if (data == nullptr || len == 0) return Partial();
  const uint8_t c = data[0];
  if (c == Esc) return DecodeEscape(data, len, waited);
  if (c >= 0x80) return DecodeText(data, len, waited);
  // A letter written decomposed: its marks follow it.
  if (c >= 0x20 && c < 0x7F && len > 1 && data[1] >= 0x80) return DecodeText(data, len, waited);
  return Char(1, AsciiChars[c]);
}

uint8_t ApplyMouseEvent(uint8_t held_bits, const MouseEvent& ev) {
  // Driver bits by terminal button number: left bit 0, middle bit 2, right bit 1.
  constexpr uint8_t Bits[] = {0x01, 0x04, 0x02};
  const uint8_t bit = ev.button < std::size(Bits) ? Bits[ev.button] : 0;
  switch (ev.action) {
    case MouseAction::Press: return held_bits | bit;
    case MouseAction::Release: return bit ? held_bits & ~bit : 0;
    case MouseAction::Motion: return bit ? held_bits | bit : 0;
  }
  return held_bits;
}

}  // namespace quilmark::platform::terminal
