#pragma once
// Lines in and out for the soundex tool: big reads split at LF, big buffered writes.
// Memory is fixed whatever the input: a line longer than the read buffer is handed on
// in pieces. The common case, a short line already read, takes no branch that depends
// on its length, since names are too varied for a branch predictor: bytes are looked at
// a word at a time.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <unistd.h>

#include "text/byte_order.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quilmark::name_stream {

constexpr size_t ReadSize = size_t(1) << 20;
constexpr size_t WriteSize = size_t(1) << 20;
// Both buffers are read and written in blocks of up to 64 bytes that may reach past the
// data, by up to this much.
constexpr size_t Slack = 64;

// The LFs among the 64 bytes from P, one bit a byte; the bytes may reach past the data.
using LineEndFinder = uint64_t (*)(const uint8_t* p);
// The one of the kernel in use (soundex/kernels.h).
LineEndFinder ActiveLineEndFinder();
uint64_t FindLineEndsPortably(const uint8_t* p);

// The most line ends a batch of them is sought for: it stops at the block of 64 bytes
// that brings it to this many or more.
constexpr size_t LineEndBatch = 64;
// The offsets of the LFs among the SIZE bytes of DATA (which may be read past their end)
// from the offset BLOCK on, a block of 64 bytes after another, into ENDS (LineEndBatch +
// 64 of them, a few past those found written over) until they hold LineEndBatch or the
// bytes end; BLOCK is moved past the blocks read. Returns how many were found.
using LineEndBatchFinder = size_t (*)(const uint8_t* data, size_t size, size_t& block,
                                      size_t* ends);
// The one of the kernel in use.
LineEndBatchFinder ActiveLineEndBatchFinder();
size_t FindLineEndBatchPortably(const uint8_t* data, size_t size, size_t& block, size_t* ends);

struct Input {
  int fd = -1;
  uint8_t* buffer = nullptr;  // ReadSize + Slack bytes
  size_t start = 0;           // unread bytes are buffer[start, fill)
  size_t fill = 0;
  // The LFs in the 64 bytes from offset BLOCK that lie in the unread bytes, one bit a
  // byte: a line's end is then found without waiting for the end of the line before.
  size_t block = 0;
  uint64_t line_ends = 0;
  bool at_end = false;
  int error = 0;                 // errno of a failed read; reading stops there
  size_t read_limit = ReadSize;  // bytes asked of one read
  ssize_t (*read)(int fd, void* into, size_t bytes) = ::read;  // tests feed their own chunks
  // Called before a read that would wait (a pipe or terminal with nothing yet to read),
  // so that a reader waiting on the other end gets the answers so far. False stops the
  // reading there, as at the end of the input.
  bool (*before_waiting)(void* context) = nullptr;
  void* waiting_context = nullptr;
  LineEndFinder find_line_ends = ActiveLineEndFinder();
};

// A whole line without its LF (and without a CR before the LF), or, for a line longer
// than the buffer, one part of it; its last part has line_end set. Parts never split a
// UTF-8 sequence or a CR from the LF after it. Slack bytes from the start of a piece
// may always be read.
struct Piece {
  std::string_view bytes;
  bool line_end = true;
  bool plain_ascii = true;  // every byte printable ASCII, 20h to 7Eh
};

void OpenInput(Input& in, int fd);
void CloseInput(Input& in);
// False at the end of the input and after a read error (in.error then set). An
// unterminated last line still counts as a line.
inline bool NextPiece(Input& in, Piece& piece);
// NextPiece once the line ends found so far are used up.
bool NextPieceSlowly(Input& in, Piece& piece);

enum class Lines : uint8_t {
  Whole,     // LINES holds whole lines, each with its LF, the last maybe without at the end
  LongLine,  // the next line does not fit in the buffer: NextPiece gives it in parts
  End,       // the end of the input, or a read error (in.error set)
};
// Takes whole lines from the input, about AT_MOST bytes of them (more when the first line
// is longer). LINES stays valid, with Slack bytes after it that may be read, until the next
// call on IN. NextLines and NextPiece may be used in turn.
Lines NextLines(Input& in, size_t at_most, std::string_view& lines);
// Continues in FRESH (ReadSize + Slack bytes), into which the unread bytes move, and
// returns the buffer used so far: lines taken from it stay valid for its new owner.
uint8_t* SwapBuffer(Input& in, uint8_t* fresh);

constexpr uint64_t EveryByte = 0x0101010101010101ull;
constexpr uint64_t HighBits = EveryByte * 0x80;

// The high bit of each zero byte of W, exactly: on the low seven bits of each byte the
// sums below cannot carry into the next byte.
constexpr uint64_t ZeroBytes(uint64_t w) { return ~(((w & ~HighBits) + ~HighBits) | w) & HighBits; }

// The high bit of each byte of W that is not printable ASCII (below 20h, 7Fh, above).
constexpr uint64_t OutsidePrintable(uint64_t w) {
  const uint64_t low7 = w & ~HighBits;
  const uint64_t below_blank = ~(low7 + EveryByte * 0x60) & HighBits;
  const uint64_t del = (low7 + EveryByte * 0x01) & HighBits;
  return below_blank | del | (w & HighBits);
}

// The high bits of the bytes of a word gathered into one byte, byte 0 to bit 0.
constexpr uint64_t GatherHighBits(uint64_t w) {
  return (((w & HighBits) >> 7) * 0x0102040810204080ull) >> 56;
}

// The word tricks take byte 0 of a word as its lowest.
inline uint64_t LoadWord(const uint8_t* p) { return text::LoadLittle64(p); }

// Any length, no slack needed.
bool PlainAscii(std::string_view s);

// Where BYTES hold their first control character (below 20h, or 7Fh; with UTF8 also
// U+0080 to U+009F, and the characters that act like them in Unicode-aware readers), or
// npos. Such a name would break the lines or columns it is printed in. Those others are
// the line and paragraph separators U+2028 and U+2029, which split a record in two, and
// the bidirectional embeddings, overrides and isolates U+202A to U+202E and U+2066 to
// U+2069, which make the printed name differ from the coded one. The joiners and marks
// U+200C to U+200F stay valid: Persian, Arabic and Hebrew names use them.
size_t ControlCharacterAt(std::string_view bytes, bool utf8);

// The high bit of each byte of W that is a control character, or with UTF8 a C2 byte
// (the lead byte of U+0080 to U+00BF, of which the first 32 are controls) or an E2 byte
// (the lead byte of U+2000 to U+2FFF, the separators and direction controls among them).
constexpr uint64_t ControlSuspects(uint64_t w, bool utf8) {
  const uint64_t low7 = w & ~HighBits;
  // Below 20h, or 7Fh: the high bit clear and the low seven bits below 20h or all set.
  const uint64_t controls =
      (~(low7 + EveryByte * 0x60) | (low7 + EveryByte * 0x01)) & ~w & HighBits;
  return utf8 ? controls | ZeroBytes(w ^ (EveryByte * 0xC2)) | ZeroBytes(w ^ (EveryByte * 0xE2))
              : controls;
}

// ControlCharacterAt for bytes with Slack after them: a short name takes two words.
inline size_t ControlCharacterAtPadded(const uint8_t* p, size_t n, bool utf8) {
  const std::string_view bytes(reinterpret_cast<const char*>(p), n);
  if (n > 16) return ControlCharacterAt(bytes, utf8);
  const uint64_t suspects = GatherHighBits(ControlSuspects(LoadWord(p), utf8)) |
                            GatherHighBits(ControlSuspects(LoadWord(p + 8), utf8)) << 8;
  if ((suspects & ((uint64_t(1) << n) - 1)) == 0) return std::string_view::npos;
  return ControlCharacterAt(bytes, utf8);
}

// PlainAscii for bytes with Slack after them: a short name takes no branch on its length.
inline bool PlainAsciiPadded(const uint8_t* p, size_t n) {
  if (n > 16) return PlainAscii({reinterpret_cast<const char*>(p), n});
#if defined(__SSE2__)
  // Signed bytes: those from 80h on are below blank too.
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const uint32_t outside = uint32_t(_mm_movemask_epi8(_mm_or_si128(
      _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)))));
#else
  const uint64_t outside = GatherHighBits(OutsidePrintable(LoadWord(p))) |
                           GatherHighBits(OutsidePrintable(LoadWord(p + 8))) << 8;
#endif
  return (outside & ((uint32_t(1) << n) - 1)) == 0;
}

// The lines of a run of whole lines as NextLines gives it (each ended by LF but perhaps
// the last), each without its LF and a CR before it. The ends of the lines are found a
// batch at a time: a line then takes no branch on where a block of 64 bytes ends, which
// names are too varied in length to predict.
struct LineSplitter {
  const uint8_t* data;
  size_t size;
  size_t start = 0;  // of the next line
  size_t block = 0;  // the next block to look for line ends in
  // The ends of the next lines are ends[taken, found).
  size_t taken = 0, found = 0;
  LineEndBatchFinder find_ends = ActiveLineEndBatchFinder();
  size_t ends[LineEndBatch + 64];

  LineSplitter(std::string_view lines)
      : data(reinterpret_cast<const uint8_t*>(lines.data())), size(lines.size()) {}

  // False after the last line.
  [[gnu::always_inline]] bool Next(std::string_view& line) {
    if (taken == found) [[unlikely]] {
      taken = 0;
      found = find_ends(data, size, block, ends);
      if (found == 0) {
        if (start >= size) return false;
        // The last line, without an LF.
        size_t n = size - start;
        const uint8_t* first = data + start;
        start = size;
        n -= n > 0 && first[n - 1] == '\r';
        line = {reinterpret_cast<const char*>(first), n};
        return true;
      }
    }
    const size_t end = ends[taken++];
    const uint8_t* first = data + start;
    size_t n = end - start;
    start = end + 1;
    n -= first[n - (n != 0)] == '\r';  // an empty line looks at its own LF
    line = {reinterpret_cast<const char*>(first), n};
    return true;
  }
};

// The line that the lowest bit of line_ends ends.
inline void TakeLine(Input& in, Piece& piece) {
  const size_t end = in.block + size_t(std::countr_zero(in.line_ends));
  in.line_ends &= in.line_ends - 1;
  const uint8_t* first = in.buffer + in.start;
  size_t n = end - in.start;
  in.start = end + 1;
  n -= first[n - (n != 0)] == '\r';  // an empty line looks at its own LF
  piece = {{reinterpret_cast<const char*>(first), n}, true, PlainAsciiPadded(first, n)};
}

inline bool NextPiece(Input& in, Piece& piece) {
  if (in.line_ends == 0) return NextPieceSlowly(in, piece);
  TakeLine(in, piece);
  return true;
}

enum class WriteState : uint8_t { Open, PipeClosed, Failed };

struct Output {
  int fd = -1;
  uint8_t* buffer = nullptr;  // WriteSize + Slack bytes
  size_t fill = 0;
  WriteState state = WriteState::Open;
  int error = 0;  // errno of a failed write
};

void OpenOutput(Output& out, int fd);
// Writes what is buffered and frees the buffer; the state tells whether all went out.
void CloseOutput(Output& out);
// Writes out what is buffered. Once a write has failed, later output is dropped.
void Flush(Output& out);
void PutLarge(Output& out, std::string_view bytes);
// Writes what is buffered, then BYTES without copying them.
void PutDirectly(Output& out, std::string_view bytes);

inline void Put(Output& out, std::string_view bytes) {
  if (bytes.size() <= WriteSize - out.fill) {
    std::memcpy(out.buffer + out.fill, bytes.data(), bytes.size());
    out.fill += bytes.size();
    return;
  }
  PutLarge(out, bytes);
}

inline void Put(Output& out, char ch) {
  if (out.fill == WriteSize) Flush(out);
  out.buffer[out.fill++] = uint8_t(ch);
}

}  // namespace quilmark::name_stream
