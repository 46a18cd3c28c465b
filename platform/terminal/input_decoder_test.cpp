/*
 * Feeds byte strings to DecodeInput and compares the events, turned into text by Describe, with
 * expected lists spelled by Ch, Sc and Mouse. FeedReads, and Feed on top of it, play the caller:
 * they keep unconsumed bytes between reads, decode until the answer is Partial, and decode what is
 * left once more as after the wait. One table of cases goes through them twice, whole and byte by
 * byte, so a result that depends on how the reads fall shows up. Tests that need the status and
 * byte count of a single call use Decode or DecodeInput directly. ApplyMouseEvent is checked
 * separately at the end, each row passing in the buttons held before.
 */
#include "platform/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace quilmark;

namespace quilmark::platform::terminal {
namespace {

// One event as text, so that a failing case shows what came instead.
std::string Describe(const InputEvent& ev) {
  // The longest text is a mouse event such as "release 255 at 65535,65535", 26 characters and the
  // NUL, so 48 bytes do. The foreground answer doesn't go through this buffer.
  char buf[48];
  switch (ev.kind) {
    case InputEvent::Kind::Key:
      // A nonzero ch decides that this is a character, and scan is then not shown or compared.
      // Characters print in decimal and scan codes in hex, so 'K' (75) and Left (0x4B) can't be
      // confused.
      if (ev.key.ch) std::snprintf(buf, sizeof buf, "ch %d", ev.key.ch);
      else std::snprintf(buf, sizeof buf, "scan %02X", ev.key.scan);
      return buf;
    case InputEvent::Kind::Mouse: {
      // Indexed by the value of MouseAction, so the order must stay that of the enumerators:
      // Press, Release, Motion.
      const char* action[] = {"press", "release", "motion"};
      // The button prints as a plain number, so MouseNoButton appears as 255, which is how the
      // table expects it.
      std::snprintf(buf, sizeof buf, "%s %d at %d,%d", action[static_cast<int>(ev.mouse.action)],
                    ev.mouse.button, ev.mouse.col, ev.mouse.row);
      return buf;
    }
    case InputEvent::Kind::FocusLost: return "focus lost";
    case InputEvent::Kind::CursorStyle: return "cursor style " + std::to_string(ev.cursor_style);
    case InputEvent::Kind::Foreground: return std::string("foreground ") + ev.foreground;
  }
  // Reached only when kind holds a value that is none of the enumerators; the text then matches no
  // expected event.
  return "?";
}

// Ch, Sc and Mouse must give exactly the text that Describe gives, since events are compared as
// strings. A change of format has to be made on both sides.
std::string Ch(int c) { return "ch " + std::to_string(c); }
std::string Sc(int scan) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "scan %02X", scan);
  return buf;
}
std::string Mouse(const char* action, int button, int col, int row) {
  return std::string(action) + " " + std::to_string(button) + " at " + std::to_string(col) + "," +
         std::to_string(row);
}

// The caller's loop: bytes arrive in reads that end at READ_ENDS; decode while events come,
// wait for more on Partial; when the input ends, decode what is left as after the wait.
// Checks the contract on every call and that every byte is consumed.
std::vector<std::string> FeedReads(std::string_view bytes, std::vector<size_t> read_ends) {
  // Bytes received but not yet consumed. What a Partial answer leaves here is decoded again from
  // its first byte together with the next read.
  std::vector<uint8_t> buf;
  std::vector<std::string> out;
  // Decodes until the buffer is empty or the decoder asks for more. The empty check comes first
  // because an empty buffer answers Partial even after the wait.
  auto drain = [&](bool waited) {
    while (!buf.empty()) {
      const DecodeResult r = DecodeInput(buf.data(), buf.size(), waited);
      if (r.status == DecodeStatus::Partial) {
        EXPECT_FALSE(waited) << "Partial after the wait";
        EXPECT_EQ(r.consumed, 0u);
        // Leaves the bytes in place. If this happens after the wait, the check for an empty buffer
        // at the end fails as well.
        return;
      }
      EXPECT_GE(r.consumed, 1u);
      EXPECT_LE(r.consumed, buf.size());
      if (r.status == DecodeStatus::Complete) {
        out.push_back(Describe(r.event));
        // The characters after the first are keys of their own.
        for (size_t i = 0; i < r.event.key.following_count; ++i)
          out.push_back(Ch(r.event.key.following[i]));
      }
      // The clamp matters only once a check above has failed: EXPECT doesn't stop the test, so a
      // count of 0 would loop forever and one past the end would erase out of bounds. The buffer
      // isn't empty here, so the limits 1 and size are in order.
      buf.erase(buf.begin(), buf.begin() + std::clamp<size_t>(r.consumed, 1, buf.size()));
    }
  };
  // The full length is added as the last read end, so callers name only the splits inside the
  // string and the tail is still delivered.
  read_ends.push_back(bytes.size());
  size_t at = 0;
  for (size_t end : read_ends) {
    // Ends that are zero, repeated, out of order or past the string are skipped, so no read is
    // empty. For an empty string the added end is 0 and nothing is fed.
    if (end <= at || end > bytes.size()) continue;
    const std::string_view part = bytes.substr(at, end - at);
    buf.insert(buf.end(), part.begin(), part.end());
    drain(false);
    at = end;
  }
  // Stands for the timeout after the last byte. Without it a trailing lone Esc would stay in the
  // buffer and never become an event.
  drain(true);
  EXPECT_TRUE(buf.empty());
  return out;
}

// The bytes CHUNK at a time.
std::vector<std::string> Feed(std::string_view bytes, size_t chunk) {
  // For 8 bytes in chunks of 3 the ends are 3 and 6, and FeedReads adds 8. A chunk as long as the
  // string or longer gives one read. The chunk must be at least 1 for a string with bytes in it,
  // or the loop never advances.
  std::vector<size_t> ends;
  for (size_t end = chunk; end < bytes.size(); end += chunk) ends.push_back(end);
  return FeedReads(bytes, ends);
}

// One row of the table. An empty events list means that every byte must be consumed without giving
// anything.
struct Case {
  const char* what;
  // A std::string rather than a C string, so that a row can hold a NUL byte when its length is
  // given, as the Ctrl-Space row does.
  std::string bytes;
  std::vector<std::string> events;
};

// Built on the first call and kept until the program ends, so the tests share one copy. Some
// literals are split after a hex escape because the escape takes in every hex digit that follows:
// "\x1b" "d" is Esc and d, while "\x1bd" would be a single escape with the value 0x1BD.
const std::vector<Case>& Cases() {
  // Expected values follow from the encodings. An xterm modifier is 1 plus a bit mask of Shift 1,
  // Alt 2 and Ctrl 4, so 5 is Ctrl and 6 is Ctrl with Shift. X10 adds 32 to each byte: '+' is 43,
  // column 11, and '%' is 37, row 5, while the highest byte, 255, gives 223. urxvt adds 32 to the
  // button code alone, so 34 is button 2 and 35 is code 3, a release without a button. In SGR and
  // X10 codes 32 more marks motion: SGR 35 is motion with code 3, no button.
  static const std::vector<Case> cases = {
      // Plain bytes.
      {"letter", "a", {Ch('a')}},
      {"CR and LF are Enter", "\r\n", {Ch(13), Ch(13)}},
      {"DEL and BS are Backspace", "\x7f\b", {Ch(8), Ch(8)}},
      {"Tab", "\t", {Ch(9)}},
      {"control characters as themselves", "\x01\x1a\x1f", {Ch(1), Ch(26), Ch(31)}},
      {"Ctrl-Space dropped", std::string("\0x", 2), {Ch('x')}},
      // UTF-8 text.
      {"u umlaut and a acute", "\xc3\xbc\xc3\xa1", {Ch(129), Ch(160)}},
      {"base letters", "\xc5\xa0\xc5\x82", {Ch('S'), Ch('l')}},
      {"unmapped characters dropped", "\xe4\xb8\xad\xf0\x9f\x98\x80z", {Ch('z')}},
      {"a ligature is typed as its letters", "\xef\xac\x83n", {Ch('f'), Ch('f'), Ch('i'), Ch('n')}},
      {"fullwidth and digraph letters", "\xef\xbc\xb3\xc7\x84", {Ch('S'), Ch('D'), Ch('Z')}},
      {"a mark with no letter before it dropped",
       "\xcc\x88"
       "a",
       {Ch('a')}},
      {"invalid UTF-8 dropped byte by byte",
       "\xff\xc3"
       "A\x80\x80x",
       {Ch('A'), Ch('x')}},
      {"truncated UTF-8 dropped", "\xe4\xb8", {}},
      // Esc and Alt.
      {"lone Esc", "\x1b", {Ch(27)}},
      {"Esc twice", "\x1b\x1b", {Ch(27), Ch(27)}},
      {"Esc then Alt-X",
       "\x1b\x1b"
       "x",
       {Ch(27), Sc(0x2D)}},
      {"Alt letters, either case",
       "\x1bq\x1bP\x1b"
       "a\x1bL\x1bz\x1bM\x1b"
       "d\x1b"
       "D",
       {Sc(0x10), Sc(0x19), Sc(0x1E), Sc(0x26), Sc(0x2C), Sc(0x32), Sc(0x20), Sc(0x20)}},
      {"Alt digits, minus, equals",
       "\x1b"
       "1\x1b"
       "8\x1b"
       "9\x1b"
       "0\x1b-\x1b=",
       {Sc(0x78), Sc(0x7F), Sc(0x80), Sc(0x81), Sc(0x82), Sc(0x83)}},
      {"Alt-O alone", "\x1bO", {Sc(0x18)}},
      {"Alt-P alone", "\x1bP", {Sc(0x19)}},
      {"Alt + keys the PC lacks", "\x1b[\x1b!\x1b\r\x1b\x7f\x1b\xc3\xbc", {}},
      // Cursor block, CSI and SS3.
      {"CSI cursor keys",
       "\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F",
       {Sc(0x48), Sc(0x50), Sc(0x4D), Sc(0x4B), Sc(0x47), Sc(0x4F)}},
      {"SS3 cursor keys",
       "\x1bOA\x1bOB\x1bOC\x1bOD\x1bOH\x1bOF",
       {Sc(0x48), Sc(0x50), Sc(0x4D), Sc(0x4B), Sc(0x47), Sc(0x4F)}},
      {"tilde keys",
       "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~\x1b[7~\x1b[8~",
       {Sc(0x47), Sc(0x52), Sc(0x53), Sc(0x4F), Sc(0x49), Sc(0x51), Sc(0x47), Sc(0x4F)}},
      {"keypad centre", "\x1bOE\x1b[E\x1b[G", {Sc(0x4C), Sc(0x4C), Sc(0x4C)}},
      {"Shift-Tab", "\x1b[Z\x1b[1;2Z\x1b\t", {Sc(0x0F), Sc(0x0F), Sc(0x0F)}},
      // Function keys.
      {"SS3 F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {Sc(0x3B), Sc(0x3C), Sc(0x3D), Sc(0x3E)}},
      {"VT220 F1-F10",
       "\x1b[11~\x1b[15~\x1b[17~\x1b[21~",
       {Sc(0x3B), Sc(0x3F), Sc(0x40), Sc(0x44)}},
      {"Linux console F1-F5", "\x1b[[A\x1b[[C\x1b[[E", {Sc(0x3B), Sc(0x3D), Sc(0x3F)}},
      {"F11 and F12 dropped", "\x1b[23~\x1b[24~\x1b[23;2~\x1b[24;5~", {}},
      // xterm modifiers.
      {"Ctrl cursor keys",
       "\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[6;5~\x1b[1;5H\x1b[5;5~",
       {Sc(0x73), Sc(0x74), Sc(0x75), Sc(0x76), Sc(0x77), Sc(0x84)}},
      {"Shift cursor keys as plain", "\x1b[1;2A\x1b[1;2D\x1b[3;2~", {Sc(0x48), Sc(0x4B), Sc(0x53)}},
      {"Ctrl-Shift counts as Ctrl", "\x1b[1;6D", {Sc(0x73)}},
      {"cursor keys the PC lacks", "\x1b[1;5A\x1b[1;5B\x1b[1;3D\x1b[1;3H\x1b[3;5~\x1b[2;5~", {}},
      {"modified F keys, tilde form",
       "\x1b[15;2~\x1b[15;5~\x1b[15;3~\x1b[21;2~\x1b[21;5~\x1b[21;3~",
       {Sc(0x58), Sc(0x62), Sc(0x6C), Sc(0x5D), Sc(0x67), Sc(0x71)}},
      {"modified F keys, letter form",
       "\x1b[1;2P\x1b[1;5P\x1b[1;3S\x1b[1;5R",
       {Sc(0x54), Sc(0x5E), Sc(0x6B), Sc(0x60)}},
      {"SS3 with modifier", "\x1bO5P\x1bO1;5P\x1bO2R", {Sc(0x5E), Sc(0x5E), Sc(0x56)}},
      // rxvt.
      {"rxvt Ctrl and Shift number keys",
       "\x1b[5^\x1b[6^\x1b[7^\x1b[8^\x1b[7$\x1b[3$",
       {Sc(0x84), Sc(0x76), Sc(0x77), Sc(0x75), Sc(0x47), Sc(0x53)}},
      {"rxvt keys the PC lacks", "\x1b[2^\x1b[2@\x1b[3^\x1b[23$\x1b[24^", {}},
      {"rxvt Ctrl F keys", "\x1b[11^\x1b[21^", {Sc(0x5E), Sc(0x67)}},
      {"rxvt Shift F keys", "\x1b[25~\x1b[28~\x1b[34~", {Sc(0x56), Sc(0x58), Sc(0x5D)}},
      {"rxvt Ctrl-Shift F key as Ctrl", "\x1b[25^", {Sc(0x60)}},
      {"rxvt Shift arrows", "\x1b[a\x1b[b\x1b[c\x1b[d", {Sc(0x48), Sc(0x50), Sc(0x4D), Sc(0x4B)}},
      {"rxvt Ctrl arrows", "\x1bOa\x1bOb\x1bOc\x1bOd", {Sc(0x74), Sc(0x73)}},
      // Alt prefix on a sequence.
      {"Alt F keys by ESC prefix",
       "\x1b\x1b[11~\x1b\x1bOP\x1b\x1b[21~",
       {Sc(0x68), Sc(0x68), Sc(0x71)}},
      {"Alt cursor keys by ESC prefix dropped", "\x1b\x1b[A\x1b\x1b[D\x1b\x1bOB", {}},
      {"Esc then a click", "\x1b\x1b[<0;1;1M", {Ch(27), Mouse("press", 0, 1, 1)}},
      // The keypad's application mode, as another program may leave it.
      {"keypad characters",
       "\x1bOM\x1bOk\x1bOm\x1bOj\x1bOo",
       {Ch(13), Ch('+'), Ch('-'), Ch('*'), Ch('/')}},
      {"keypad digit keys in application mode",
       "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy\x1bOn",
       {Sc(0x52), Sc(0x4F), Sc(0x50), Sc(0x51), Sc(0x4B), Sc(0x4C), Sc(0x4D), Sc(0x47), Sc(0x48),
        Sc(0x49), Sc(0x53)}},
      {"keypad digit keys in application mode with Ctrl",
       "\x1bO5t\x1bO5w\x1bO5x",
       {Sc(0x73), Sc(0x77)}},
      // Full key reports.
      {"kitty keys",
       "\x1b[97;5u\x1b[97;3u\x1b[27u\x1b[9;2u\x1b[228u\x1b[57399u",
       {Ch(1), Sc(0x1E), Ch(27), Sc(0x0F), Ch(132)}},
      {"xterm modifyOtherKeys", "\x1b[27;5;97~\x1b[27;3;100~", {Ch(1), Sc(0x20)}},
      // Terminal reports and answers.
      {"focus in dropped, focus out reported", "\x1b[I\x1b[O", {"focus lost"}},
      {"bracketed paste markers", "\x1b[200~ab\x1b[201~", {Ch('a'), Ch('b')}},
      {"device attributes", "\x1b[?1;2c\x1b[>0;276;0c", {}},
      {"cursor reports", "\x1b[12;40R\x1b[1;1R", {}},
      {"OSC to BEL and to ST",
       "\x1b]11;rgb:0000/0000/0000\x07\x1b]11;rgb:ffff/ffff/ffff\x1b\\",
       {}},
      {"foreground answers to BEL and to ST",
       "\x1b]10;rgb:0000/0000/0000\x07\x1b]10;rgb:e5/Ab/0\x1b\\",
       {"foreground rgb:0000/0000/0000", "foreground rgb:e5/Ab/0"}},
      // Anything else could carry bytes the terminal would take as more than a colour.
      {"foreground answers that mean nothing",
       "\x1b]10;rgb:00/00\x07\x1b]10;rgb:0/0/0/0\x07\x1b]10;rgb:00000/0/0\x07"
       "\x1b]10;rgb:0//0\x07\x1b]10;rgb:0/0/\x07\x1b]10;#ffffff\x07\x1b]10;rgb:0/0/0;2\x07"
       "\x1b]110;rgb:0/0/0\x07\x1b]10;rgb:0/0/g\x1b\\",
       {}},
      {"DCS and APC strings", "\x1bP1$r0m\x1b\\\x1b_Gi=1;OK\x1b\\", {}},
      {"cursor style answers",
       "\x1bP1$r5 q\x1b\\\x1bP1$r0 q\x1b\\",
       {"cursor style 5", "cursor style 0"}},
      {"cursor style answers that mean nothing",
       "\x1bP0$r\x1b\\\x1bP1$r7 q\x1b\\"
       "\x1bP1$r12 q\x1b\\\x1bP1$r2 q\x07\x1b]1$r2 q\x1b\\",
       {}},
      // st outside the keypad's application mode.
      {"st Delete, Insert, Shift-Insert", "\x1b[P\x1b[4h\x1b[4l", {Sc(0x53), Sc(0x52), Sc(0x52)}},
      // Unknown and malformed sequences.
      {"unknown CSI", "\x1b[99~\x1b[5X\x1b[1;2;3A\x1b[!p\x1b[?25$y", {}},
      {"too many parameters", "\x1b[1;2;3;4;5;6;7;8;9A", {}},
      {"unknown SS3 and Linux keys", "\x1bOz\x1b[[Z", {}},
      {"ESC inside CSI", "\x1b[1;\x1b[A", {Sc(0x48)}},
      {"control inside CSI", "\x1b[12\r", {Ch(13)}},
      {"Alt-O before a control byte", "\x1bO\x1bOP\x1bP\r", {Sc(0x18), Sc(0x3B), Sc(0x19), Ch(13)}},
      {"ESC inside a string", "\x1b]0;ti\x1b[B", {Sc(0x50)}},
      {"control inside a string", "\x1b]x\ry", {Ch(13), Ch('y')}},
      {"CAN cancels a string", "\x1bPxy\x18z", {Ch('z')}},
      {"unfinished CSI at the end", "\x1b[1;5", {}},
      {"unfinished string at the end", "\x1b]0;title", {}},
      // X10 mouse.
      {"X10 press and release",
       "\x1b[M +%\x1b[M#+%",
       {Mouse("press", 0, 11, 5), Mouse("release", 255, 11, 5)}},
      {"X10 middle and right",
       "\x1b[M!!!\x1b[M\"~~",
       {Mouse("press", 1, 1, 1), Mouse("press", 2, 94, 94)}},
      {"X10 far coordinates", "\x1b[M \xff\xff", {Mouse("press", 0, 223, 223)}},
      {"X10 motion carries the button",
       "\x1b[M@+%\x1b[MC+%",
       {Mouse("motion", 0, 11, 5), Mouse("motion", 255, 11, 5)}},
      {"X10 wheel dropped", "\x1b[M`!!\x1b[Ma!!", {}},
      {"X10 cut by ESC", "\x1b[M \x1b[A", {Sc(0x48)}},
      // SGR mouse.
      {"SGR press and release",
       "\x1b[<0;10;5M\x1b[<0;10;5m",
       {Mouse("press", 0, 10, 5), Mouse("release", 0, 10, 5)}},
      {"SGR buttons",
       "\x1b[<1;3;4M\x1b[<2;80;25M\x1b[<2;80;25m",
       {Mouse("press", 1, 3, 4), Mouse("press", 2, 80, 25), Mouse("release", 2, 80, 25)}},
      {"SGR with Ctrl held", "\x1b[<16;2;3M", {Mouse("press", 0, 2, 3)}},
      {"SGR large coordinates", "\x1b[<0;300;400M", {Mouse("press", 0, 300, 400)}},
      {"SGR motion",
       "\x1b[<32;7;8M\x1b[<35;7;8M",
       {Mouse("motion", 0, 7, 8), Mouse("motion", 255, 7, 8)}},
      {"SGR wheel and extra buttons dropped",
       "\x1b[<64;1;1M\x1b[<65;1;1M\x1b[<128;1;1M\x1b[<0;1M",
       {}},
      // urxvt mouse.
      {"urxvt press and release",
       "\x1b[32;10;5M\x1b[35;10;5M\x1b[34;1;2M",
       {Mouse("press", 0, 10, 5), Mouse("release", 255, 10, 5), Mouse("press", 2, 1, 2)}},
  };
  return cases;
}

TEST(InputDecoder, EverySequenceFedWhole) {
  // Each case arrives in a single read, so an unfinished sequence is still held back first and
  // resolved only by the last drain.
  for (const Case& c : Cases()) EXPECT_EQ(Feed(c.bytes, c.bytes.size()), c.events) << c.what;
}

TEST(InputDecoder, EverySequenceFedOneByteAtATime) {
  // Here each proper prefix of a sequence is offered before the wait. A decoder that settled too
  // early, say by taking Esc [ as finished, would type the remaining bytes as characters and the
  // lists would differ.
  for (const Case& c : Cases()) EXPECT_EQ(Feed(c.bytes, 1), c.events) << c.what;
}

// One call without the caller's loop, for checks on status and consumed, which Feed doesn't
// return.
DecodeResult Decode(std::string_view bytes, bool waited) {
  return DecodeInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), waited);
}

// A letter and its marks compose when they come in one read, as an input method sends
// them; the bytes of one mark may still come in two.
TEST(InputDecoder, DecomposedLettersComposeWithinARead) {
  // Eight bytes: M, u, the two bytes of U+0308, then ller. The composed u and mark are character
  // 129.
  const std::string muller = "Mu\xcc\x88ller";
  const std::vector<std::string> composed = {Ch('M'), Ch(129), Ch('l'), Ch('l'), Ch('e'), Ch('r')};
  EXPECT_EQ(Feed(muller, muller.size()), composed);
  // The first read delivers M, but u stays in the buffer because the byte after it may be the
  // start of a mark.
  EXPECT_EQ(Feed(muller, 3), composed);  // "Mu\xcc", then the rest of the mark
  // A mark in a read of its own finds its letter already delivered.
  EXPECT_EQ(Feed(muller, 2),
            (std::vector<std::string>{Ch('M'), Ch('u'), Ch('l'), Ch('l'), Ch('e'), Ch('r')}));
  // Code page 437 has no S with caron, so the composed character falls back to its base letter and
  // the mark leaves no trace. The string is shorter than the chunk and comes in one read.
  EXPECT_EQ(Feed("S\xcc\x8cotra", 20),
            (std::vector<std::string>{Ch('S'), Ch('o'), Ch('t'), Ch('r'), Ch('a')}));
}

// A letter with many marks, however long, reads the same wherever a read ends, but for
// a read that ends at the bare letter: the letter is delivered at once. Marks past the
// first 64 bytes are dropped.
TEST(InputDecoder, ALetterAndItsMarksReadTheSameWhereverTheReadsSplit) {
  // The arrow takes three bytes and the other marks two, so the 64-byte reach falls at different
  // places within a mark from one unit to the next.
  const std::string diaeresis = "\xcc\x88", acute = "\xcc\x81", circumflex = "\xcc\x82",
                    dot_below = "\xcc\xa3", arrow_above = "\xe2\x83\x97";
  const struct {
    std::string letter;
    std::vector<std::string> marks;  // repeated in turn
  } units[] = {
      {"A", {diaeresis}},
      {"u", {diaeresis, acute}},
      {"a", {circumflex, dot_below}},  // reordered when composed: the order of reads matters not
      {"\xc3\xa9", {arrow_above}},
      {"\xc3\xa9", {acute, arrow_above, diaeresis}},
  };
  for (const auto& unit : units) {
    // The counts lie on both sides of 64 bytes: A with 31 two-byte marks is 63 bytes, with 32 it
    // is 65.
    for (size_t count : {1, 2, 20, 30, 31, 32, 40}) {
      // What follows the marks must come out intact in each case: nothing, a plain letter, an
      // escape sequence or another two-byte character. The splits below fall inside these too.
      for (const std::string after : {"", "b", "\x1b[A", "\xc3\xbc"}) {
        std::string bytes = unit.letter;
        for (size_t i = 0; i < count; ++i) bytes += unit.marks[i % unit.marks.size()];
        bytes += after;
        // The single read serves as the reference. The loops check only that the splits agree with
        // it, not which character it gives; the fixed example at the end of the test does that.
        const std::vector<std::string> whole = Feed(bytes, bytes.size());
        for (size_t split = 1; split < bytes.size(); ++split) {
          // A split right after the letter delivers it bare, the one place where the result may
          // differ. A split inside a two-byte letter is still tried.
          if (split == unit.letter.size()) continue;
          // ASSERT ends the test at the first mismatch, so one fault doesn't repeat through all
          // the nested loops.
          ASSERT_EQ(FeedReads(bytes, {split}), whole)
              << unit.letter << " with " << count << " marks, split after " << split;
        }
      }
    }
  }
  // "A" and 31 diaeresis marks is Ä, however the reads come.
  std::string a31 = "A";
  // With the letter this makes 1 + 31 * 2 = 63 bytes, and the b below is the 64th, so all the
  // marks lie within reach.
  for (int i = 0; i < 31; ++i) a31 += diaeresis;
  a31 += "b";
  EXPECT_EQ(Feed(a31, a31.size()), (std::vector<std::string>{Ch(142), Ch('b')}));
  EXPECT_EQ(FeedReads(a31, {64}), (std::vector<std::string>{Ch(142), Ch('b')}));
  // A is delivered as soon as it arrives, and each mark that comes later finds no letter and is
  // dropped.
  EXPECT_EQ(Feed(a31, 1), (std::vector<std::string>{Ch('A'), Ch('b')}));  // the bare letter
}

TEST(InputDecoder, LoneEscWaitsForTheTimeout) {
  DecodeResult r = Decode("\x1b", false);
  EXPECT_EQ(r.status, DecodeStatus::Partial);
  EXPECT_EQ(r.consumed, 0u);
  r = Decode("\x1b", true);
  // ASSERT rather than EXPECT, because the event has no meaning unless the status is Complete.
  ASSERT_EQ(r.status, DecodeStatus::Complete);
  EXPECT_EQ(r.consumed, 1u);
  EXPECT_EQ(Describe(r.event), Ch(27));
  // A letter within the wait makes it Alt.
  r = Decode(
      "\x1b"
      "d",
      false);
  // Complete although WAITED is false: the second byte settles the matter, so Alt keys don't
  // suffer the delay of a lone Esc.
  ASSERT_EQ(r.status, DecodeStatus::Complete);
  EXPECT_EQ(r.consumed, 2u);
  EXPECT_EQ(Describe(r.event), Sc(0x20));
}

TEST(InputDecoder, SequencePrefixesWaitAndResolveWithoutStrayBytes) {
  // Each string is a start that more bytes could still complete: CSI, SS3, X10 and SGR mouse
  // reports, OSC, a sequence after an Esc prefix, and half a UTF-8 character.
  for (std::string_view prefix :
       {"\x1b[", "\x1b[1;5", "\x1bO", "\x1b[M ", "\x1b[<0;1", "\x1b]0;t", "\x1b\x1b[", "\xc3"}) {
    EXPECT_EQ(Decode(prefix, false).status, DecodeStatus::Partial) << prefix;
    const DecodeResult r = Decode(prefix, true);
    // Complete is allowed as well as Dropped, since some starts are keys in themselves: Esc O that
    // nothing follows is Alt-O.
    EXPECT_NE(r.status, DecodeStatus::Partial) << prefix;
    if (r.status == DecodeStatus::Dropped) {
      // A drop must take the whole prefix. Were only Esc [ dropped from "\x1b[1;5", the characters
      // 1;5 would appear as typed text.
      EXPECT_EQ(r.consumed, prefix.size()) << prefix;
    }
  }
}

TEST(InputDecoder, EmptyInputIsPartial) {
  // Holds even with WAITED true, so a loop that drains the buffer must test for empty itself and
  // not rely on the status. With length 0 the pointer may be null.
  EXPECT_EQ(DecodeInput(nullptr, 0, true).status, DecodeStatus::Partial);
}

TEST(InputDecoder, UnknownAndOverlongSequencesAreDroppedWhole) {
  // 103 bytes here and 403 in the string below, beyond the bounds of 64 and 256. Both have their
  // final byte in the buffer, so the drop must reach that byte and not stop at the bound.
  const std::string csi = "\x1b[" + std::string(100, '1') + "A";
  const std::string osc = "\x1b]" + std::string(400, 'x') + "\x07";
  for (const std::string& seq : {std::string("\x1b[?1;2c"), std::string("\x1b]0;t\x1b\\"),
                                 std::string("\x1bP>|x\x07"), csi, osc}) {
    // The k after the sequence shows that the drop ends exactly there. The joined string lives
    // only until the call returns, which is enough because the result holds values and no pointers
    // into it.
    const DecodeResult r = Decode(seq + "k", false);
    EXPECT_EQ(r.status, DecodeStatus::Dropped);
    EXPECT_EQ(r.consumed, seq.size());
  }
  // A parameter run that would end in a valid report is still garbage once too long.
  const std::string mouse = "\x1b[<0;1;" + std::string(70, '0') + "1M";
  // The report is 79 bytes long, and its last number would read as row 1 after the zeros. Neither
  // a press at 1,1 nor leftover zeros as typed text may come out.
  EXPECT_EQ(Feed(mouse, mouse.size()), std::vector<std::string>{});
}

TEST(InputDecoder, UnfinishedSequencesStopWaitingAtTheirBound) {
  // Garbage that never ends must not hold the buffer: past the bound it is dropped even
  // before the wait.
  struct Row {
    std::string start;
    char fill;
    // The length at which an unfinished sequence is given up, counted from its Esc.
    size_t bound;
  };
  for (const Row& row : {Row{"\x1b[", '1', 64}, Row{"\x1b]", 'x', 256}}) {
    std::string bytes = row.start;
    while (bytes.size() < row.bound - 1) bytes += row.fill;
    // One byte short of the bound, 63 or 255 bytes, the decoder still waits; the next byte tips it
    // over.
    EXPECT_EQ(Decode(bytes, false).status, DecodeStatus::Partial) << row.start;
    bytes += row.fill;
    const DecodeResult r = Decode(bytes, false);
    EXPECT_EQ(r.status, DecodeStatus::Dropped) << row.start;
    // All the bytes go at once, so nothing of the run is left to be decoded as text.
    EXPECT_EQ(r.consumed, bytes.size()) << row.start;
  }
}

// Any bytes: no hang, every byte consumed, only valid events, and the same events
// whether the bytes come at once or one at a time.
TEST(InputDecoder, RandomBytesGiveValidEventsWhateverTheChunking) {
  // Repeated characters are drawn more often: Esc and [ appear three times each, so many strings
  // start like real sequences. No first byte of a combining mark, such as \xcc, is listed; adding
  // one would make letter and mark pairs, whose result does depend on where the reads split.
  const std::string alphabet = "\x1b\x1b\x1b[[[OOP];;<<?0123456789AMm~$^@u\x07\\\r\xc3\xbc\x80 !a";
  // A fixed seed, and the generator's raw output taken with %, give the same bytes on every run
  // and with any standard library, so a failure can be repeated.
  std::mt19937 rng(12345);
  // The ranges include both ends. The gaps are codes the decoder must not give: 0x4D passes, 0x4E
  // fails.
  auto valid_scan = [](int s) {
    const int ranges[][2] = {{0x0F, 0x19}, {0x1E, 0x26}, {0x2C, 0x32}, {0x3B, 0x44},
                             {0x47, 0x49}, {0x4B, 0x4D}, {0x4F, 0x71}, {0x73, 0x84}};
    for (const auto& r : ranges)
      if (s >= r[0] && s <= r[1]) return true;
    return false;
  };
  for (int round = 0; round < 3000; ++round) {
    // 0 to 39 bytes, so the empty string is covered and the 64-byte bound is never reached; the
    // tests above cover the bounds.
    std::string bytes(rng() % 40, '\0');
    // About three bytes in four come from the alphabet and the rest are any value, which mixes
    // near-valid sequences with noise.
    for (char& b : bytes)
      b = rng() % 4 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() % 256);
    const std::vector<std::string> whole = Feed(bytes, bytes.empty() ? 1 : bytes.size());
    EXPECT_EQ(Feed(bytes, 1), whole);
    EXPECT_EQ(Feed(bytes, 3), whole);
    // A second pass over the same bytes looks at the events themselves, which Feed gives only as
    // text. It moves an offset instead of erasing and passes WAITED true from the start.
    std::vector<uint8_t> buf(bytes.begin(), bytes.end());
    size_t at = 0;
    while (at < buf.size()) {
      const DecodeResult r = DecodeInput(buf.data() + at, buf.size() - at, true);
      // This check and the next must be ASSERT: a Partial answer or a count of 0 would leave the
      // offset where it is and the loop would never end.
      ASSERT_NE(r.status, DecodeStatus::Partial);
      ASSERT_GE(r.consumed, 1u);
      at += r.consumed;
      if (r.status != DecodeStatus::Complete) continue;
      const InputEvent& ev = r.event;
      // The scan code counts only when ch is 0, so it isn't checked for characters.
      if (ev.kind == InputEvent::Kind::Key && ev.key.ch == 0) {
        EXPECT_TRUE(valid_scan(ev.key.scan)) << Describe(ev);
      }
      if (ev.kind == InputEvent::Kind::Mouse) {
        EXPECT_TRUE(ev.mouse.button <= MouseRight || ev.mouse.button == MouseNoButton);
        // A report without a button can be a release or motion, but a press must name the button
        // that went down.
        if (ev.mouse.action == MouseAction::Press) {
          EXPECT_NE(ev.mouse.button, MouseNoButton);
        }
      }
    }
    // Fails if the last answer claimed more bytes than were left, which would also have ended the
    // loop.
    EXPECT_EQ(at, buf.size());
  }
}

TEST(MouseButtons, PressReleaseAndLostReleases) {
  // The position is the same in each row because only the action and the button are under test.
  auto ev = [](MouseAction a, uint8_t button) { return MouseEvent{a, button, 1, 1}; };
  using A = MouseAction;
  struct Row {
    const char* what;
    // Driver bits, not terminal button numbers, and the two orders differ: MouseRight is 2 but its
    // bit is 0x02, MouseMiddle is 1 but its bit is 0x04. Shifting 1 by the button number would
    // swap them.
    uint8_t held;
    MouseEvent event;
    uint8_t after;
  };
  // Held 0x03 is left and right, so releasing left leaves 0x02. Held 0x05 is left and middle, and
  // motion without a button clears both to 0.
  const Row rows[] = {
      {"left press", 0, ev(A::Press, MouseLeft), 0x01},
      {"right press", 0, ev(A::Press, MouseRight), 0x02},
      {"middle press", 0, ev(A::Press, MouseMiddle), 0x04},
      {"second button joins", 0x01, ev(A::Press, MouseRight), 0x03},
      {"press again after a lost release", 0x01, ev(A::Press, MouseLeft), 0x01},
      {"release of one button", 0x03, ev(A::Release, MouseLeft), 0x02},
      {"release of a button not held", 0x02, ev(A::Release, MouseMiddle), 0x02},
      {"X10 release lets go of all", 0x07, ev(A::Release, MouseNoButton), 0x00},
      {"motion without a button clears a lost release", 0x05, ev(A::Motion, MouseNoButton), 0x00},
      {"motion with a button holds it", 0x00, ev(A::Motion, MouseRight), 0x02},
      {"motion with the held button keeps it", 0x01, ev(A::Motion, MouseLeft), 0x01},
  };
  // The held bits go in and the new ones come back as the result, so no row depends on the one
  // before it.
  for (const Row& r : rows) EXPECT_EQ(ApplyMouseEvent(r.held, r.event), r.after) << r.what;
}

}  // namespace
}  // namespace quilmark::platform::terminal
