#include "tools/name_stream.h"

#include "soundex/kernels.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quilmark::name_stream {
namespace {

Piece MakePiece(const uint8_t* p, size_t n, bool line_end) {
  const std::string_view bytes(reinterpret_cast<const char*>(p), n);
  return {bytes, line_end, PlainAscii(bytes)};
}

// The line without the CR that a CR LF ending leaves.
size_t WithoutCr(const uint8_t* p, size_t n) { return (n > 0 && p[n - 1] == '\r') ? n - 1 : n; }

// Where a part of an over-long line may end: not inside a UTF-8 sequence, and not
// between a CR and the LF that may follow it in the next read.
size_t PartEnd(const uint8_t* p, size_t n) {
  if (p[n - 1] == '\r') return n - 1;
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    const uint8_t c = p[n - back];
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    if (c >= 0xC0) {
      const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (length > back) return n - back;
    }
    break;
  }
  return n;
}

// Whether E2 followed by SECOND and THIRD is U+2028 to U+202E (the separators, the
// embeddings and overrides) or U+2066 to U+2069 (the isolates).
constexpr bool DirectionOrSeparator(uint8_t second, uint8_t third) {
  return (second == 0x80 && third >= 0xA8 && third <= 0xAE) ||
         (second == 0x81 && third >= 0xA6 && third <= 0xA9);
}

// Whether a read of FD would return at once: with data, at its end, or with an error.
bool ReadWouldNotWait(int fd) {
  pollfd p{fd, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready != 0;
}

// Reads once into the free end of the buffer.
void Refill(Input& in) {
  if (in.before_waiting != nullptr && !ReadWouldNotWait(in.fd) &&
      !in.before_waiting(in.waiting_context)) {
    in.at_end = true;
    return;
  }
  for (;;) {
    const ssize_t got =
        in.read(in.fd, in.buffer + in.fill, std::min(ReadSize - in.fill, in.read_limit));
    if (got > 0) {
      in.fill += size_t(got);
      return;
    }
    if (got == 0) {
      in.at_end = true;
      return;
    }
    if (errno == EINTR) continue;
    in.error = errno;
    return;
  }
}

// The LFs among the 64 bytes from BLOCK, leaving out those past the data.
uint64_t LineEndsFrom(const Input& in, size_t block) {
  const uint64_t ends = in.find_line_ends(in.buffer + block);
  const size_t data = in.fill - block;
  return data < 64 ? ends & ((uint64_t(1) << data) - 1) : ends;
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] uint64_t FindLineEndsAvx2(const uint8_t* p) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  return uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf))) |
         uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf)))) << 32;
}
#endif

// FindLineEndBatch by FIND: four ends of a block are written out with no branch on how
// many it holds, then eight more the same way when it holds more than four, the others in
// turn. A name of a census extract takes eight bytes on average (more than four ends a
// block of 64), a multi-part one twenty and a longer line more (at most four): each input
// takes the branch the same way nearly always.
template <uint64_t (*Find)(const uint8_t*), uint64_t (*Zeros)(uint64_t)>
[[gnu::always_inline]] inline size_t FindLineEndBatch(const uint8_t* data, size_t size,
                                                      size_t& block, size_t* ends) {
  size_t found = 0;
  for (; found < LineEndBatch && block < size; block += 64) {
    uint64_t lfs = Find(data + block);
    if (size - block < 64) lfs &= (uint64_t(1) << (size - block)) - 1;
    const size_t count = size_t(std::popcount(lfs));
    size_t* at = ends + found;
    // Past the last, 64 bytes on: written over by the next block, or never read.
#pragma GCC unroll 4
    for (size_t k = 0; k < 4; ++k) {
      at[k] = block + size_t(Zeros(lfs));
      lfs &= lfs - 1;
    }
    if (count > 4) {
#pragma GCC unroll 8
      for (size_t k = 4; k < 12; ++k) {
        at[k] = block + size_t(Zeros(lfs));
        lfs &= lfs - 1;
      }
      for (size_t k = 12; k < count; ++k) {
        at[k] = block + size_t(Zeros(lfs));
        lfs &= lfs - 1;
      }
    }
    found += count;
  }
  return found;
}

// The trailing zeros of W, 64 for none.
uint64_t TrailingZeros(uint64_t w) { return uint64_t(std::countr_zero(w)); }

#if defined(__x86_64__)
// The same by one instruction, with no branch on a word of none.
[[gnu::target("bmi")]] uint64_t TrailingZerosBmi(uint64_t w) { return _tzcnt_u64(w); }

[[gnu::target("avx2,bmi,popcnt")]] size_t FindLineEndBatchAvx2(const uint8_t* data, size_t size,
                                                               size_t& block, size_t* ends) {
  return FindLineEndBatch<FindLineEndsAvx2, TrailingZerosBmi>(data, size, block, ends);
}
#endif

// Where the unread bytes start, with the line ends looked for from there on.
void SkipTo(Input& in, size_t offset) {
  in.start = offset;
  in.block = offset;
  in.line_ends = offset < in.fill ? LineEndsFrom(in, offset) : 0;
}

// Moves the unread bytes to the front and reads behind them.
void CompactAndRefill(Input& in) {
  const size_t available = in.fill - in.start;
  if (in.start > 0) {
    std::memmove(in.buffer, in.buffer + in.start, available);
    in.start = 0;
    in.fill = available;
  }
  Refill(in);
  in.block = available;
  in.line_ends = in.fill > available ? LineEndsFrom(in, in.block) : 0;
}

void WriteAll(Output& out, const uint8_t* p, size_t n) {
  while (n > 0 && out.state == WriteState::Open) {
    const ssize_t put = ::write(out.fd, p, n);
    if (put > 0) {
      p += put;
      n -= size_t(put);
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else if (put < 0 && errno == EPIPE) {
      out.state = WriteState::PipeClosed;
    } else {
      out.state = WriteState::Failed;
      out.error = put < 0 ? errno : EIO;
    }
  }
}

}  // namespace

uint64_t FindLineEndsPortably(const uint8_t* p) {
  uint64_t ends = 0;
  for (size_t i = 0; i < 8; ++i)
    ends |= GatherHighBits(ZeroBytes(LoadWord(p + 8 * i) ^ (EveryByte * '\n'))) << (8 * i);
  return ends;
}

size_t FindLineEndBatchPortably(const uint8_t* data, size_t size, size_t& block, size_t* ends) {
  return FindLineEndBatch<FindLineEndsPortably, TrailingZeros>(data, size, block, ends);
}

LineEndBatchFinder ActiveLineEndBatchFinder() {
#if defined(__x86_64__)
  if (soundex::ActiveKernel() == soundex::Kernel::Avx2) return FindLineEndBatchAvx2;
#endif
  return FindLineEndBatchPortably;
}

LineEndFinder ActiveLineEndFinder() {
#if defined(__x86_64__)
  if (soundex::ActiveKernel() == soundex::Kernel::Avx2) return FindLineEndsAvx2;
#endif
  return FindLineEndsPortably;
}

Lines NextLines(Input& in, size_t at_most, std::string_view& lines) {
  for (;;) {
    const uint8_t* first = in.buffer + in.start;
    const size_t available = in.fill - in.start;
    const void* lf =
        available == 0 ? nullptr : ::memrchr(first, '\n', std::min(available, at_most));
    if (lf == nullptr && available > at_most)
      lf = std::memchr(first + at_most, '\n', available - at_most);
    if (lf != nullptr) {
      const size_t end = size_t(static_cast<const uint8_t*>(lf) - in.buffer) + 1;
      lines = {reinterpret_cast<const char*>(first), end - in.start};
      SkipTo(in, end);
      return Lines::Whole;
    }
    if (in.error != 0) return Lines::End;
    if (in.at_end) {
      if (available == 0) return Lines::End;
      lines = {reinterpret_cast<const char*>(first), available};
      SkipTo(in, in.fill);
      return Lines::Whole;
    }
    if (available == ReadSize) {
      SkipTo(in, in.start);
      return Lines::LongLine;
    }
    CompactAndRefill(in);
  }
}

uint8_t* SwapBuffer(Input& in, uint8_t* fresh) {
  const size_t available = in.fill - in.start;
  std::memcpy(fresh, in.buffer + in.start, available);
  uint8_t* const old = in.buffer;
  in.buffer = fresh;
  in.fill = available;
  SkipTo(in, 0);
  return old;
}

bool PlainAscii(std::string_view s) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(s.data());
  const size_t n = s.size();
  if (n < 8) {
    bool outside = false;
    for (size_t i = 0; i < n; ++i) outside |= uint8_t(p[i] - 0x20) >= 0x5F;
    return !outside;
  }
  // The last word may overlap the one before.
  uint64_t outside = OutsidePrintable(LoadWord(p + n - 8));
  for (size_t i = 0; i + 8 <= n; i += 8) outside |= OutsidePrintable(LoadWord(p + i));
  return outside == 0;
}

size_t ControlCharacterAt(std::string_view bytes, bool utf8) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  // Most names hold none: a word at a time finds that out, then bytes find the place.
  uint64_t suspects = 0;
  size_t words_end = 0;
  for (; words_end + 8 <= n; words_end += 8)
    suspects |= ControlSuspects(LoadWord(p + words_end), utf8);
  for (size_t i = suspects == 0 ? words_end : 0; i < n; ++i) {
    const uint8_t c = p[i];
    // Control bytes never stand inside a UTF-8 sequence, and C2 never continues one.
    if (c < 0x20 || c == 0x7F) return i;
    if (utf8 && c == 0xC2 && i + 1 < n && p[i + 1] >= 0x80 && p[i + 1] < 0xA0) return i;
    if (utf8 && c == 0xE2 && i + 2 < n && DirectionOrSeparator(p[i + 1], p[i + 2])) return i;
  }
  return std::string_view::npos;
}

void OpenInput(Input& in, int fd) {
  in = Input{};
  in.fd = fd;
  in.buffer = new uint8_t[ReadSize + Slack]();
}

void CloseInput(Input& in) {
  delete[] in.buffer;
  in.buffer = nullptr;
}

bool NextPieceSlowly(Input& in, Piece& piece) {
  for (;;) {
    // Look further on in what has been read.
    while (in.line_ends == 0 && in.block + 64 < in.fill) {
      in.block += 64;
      in.line_ends = LineEndsFrom(in, in.block);
    }
    if (in.line_ends != 0) {
      TakeLine(in, piece);
      return true;
    }
    // No LF in the unread bytes.
    const uint8_t* first = in.buffer + in.start;
    const size_t available = in.fill - in.start;
    if (in.error != 0) return false;
    if (in.at_end) {
      if (available == 0) return false;
      in.start = in.fill;
      piece = MakePiece(first, WithoutCr(first, available), true);
      return true;
    }
    if (available == ReadSize) {
      const size_t n = PartEnd(first, available);
      in.start += n;
      piece = MakePiece(first, n, false);
      return true;
    }
    // Keep the unfinished line and read behind it.
    CompactAndRefill(in);
  }
}

void OpenOutput(Output& out, int fd) {
  out = Output{};
  out.fd = fd;
  out.buffer = new uint8_t[WriteSize + Slack];
}

void CloseOutput(Output& out) {
  Flush(out);
  delete[] out.buffer;
  out.buffer = nullptr;
}

void Flush(Output& out) {
  WriteAll(out, out.buffer, out.fill);
  out.fill = 0;
}

void PutDirectly(Output& out, std::string_view bytes) {
  Flush(out);
  WriteAll(out, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void PutLarge(Output& out, std::string_view bytes) {
  Flush(out);
  if (bytes.size() >= WriteSize) {
    WriteAll(out, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  } else {
    std::memcpy(out.buffer, bytes.data(), bytes.size());
    out.fill = bytes.size();
  }
}

}  // namespace quilmark::name_stream
