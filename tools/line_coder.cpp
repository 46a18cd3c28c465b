#include "tools/line_coder.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "tools/name_stream.h"
#include "tools/utf8_names.h"

namespace line_coder {

size_t CodeSoundex(const Coding& coding, const uint8_t* name, size_t n, uint8_t* out) {
  const uint32_t characters = soundex::SoundexCharactersPadded(name, n, coding.soundex);
  // The first character is the low byte: stored as it stands on a little-endian machine,
  // which name_stream already requires.
  std::memcpy(out, &characters, sizeof characters);
  return characters != 0 ? sizeof characters : 0;
}

void Buffer::Reserve(size_t n) {
  if (capacity - size >= n + name_stream::Slack) return;
  const size_t grown = std::max(2 * capacity, size + n + name_stream::Slack);
  std::unique_ptr<uint8_t[]> larger(new uint8_t[grown]);
  if (size > 0) std::memcpy(larger.get(), bytes.get(), size);
  bytes = std::move(larger);
  capacity = grown;
}

// The fast conversion of LINE into the scratch buffer; false when it does not apply.
inline bool ConvertFast(Scratch& scratch, std::string_view line, std::string_view& cp437) {
  if (scratch.fast_capacity < line.size() + name_stream::Slack) [[unlikely]] {
    scratch.fast_capacity = std::max(line.size(), size_t(256)) + name_stream::Slack;
    scratch.fast.reset(new uint8_t[scratch.fast_capacity]);
  }
  size_t length = 0;
  if (!utf8_names::ToCp437FastPadded(*scratch.table, line, scratch.fast.get(), length)) return false;
  cp437 = {reinterpret_cast<const char*>(scratch.fast.get()), length};
  return true;
}

// The full conversion, for what the fast one leaves.
bool ConvertFully(Scratch& scratch, std::string_view line, std::string_view& cp437, size_t& bad_at) {
  if (!platform::Utf8ToCp437Typed(line, scratch.converted, &bad_at)) return false;
  // The coder may read past the end.
  if (scratch.converted.capacity() < scratch.converted.size() + name_stream::Slack)
    scratch.converted.reserve(scratch.converted.size() + name_stream::Slack);
  cp437 = scratch.converted;
  return true;
}

// Where LINE, which may be read past its end, holds a control character, as a fault.
inline Fault ControlIn(const Coding& coding, std::string_view line, size_t& bad_at) {
  const size_t at = name_stream::ControlCharacterAtPadded(
      reinterpret_cast<const uint8_t*>(line.data()), line.size(), coding.utf8);
  if (at == std::string_view::npos) return Fault::None;
  bad_at = at;
  return Fault::Control;
}

Fault CodePageText(const Coding& coding, Scratch& scratch, std::string_view line,
                   std::string_view& cp437, size_t& bad_at) {
  if (const Fault fault = ControlIn(coding, line, bad_at); fault != Fault::None) return fault;
  if (!coding.utf8) {
    cp437 = line;
    return Fault::None;
  }
  return ConvertFast(scratch, line, cp437) || ConvertFully(scratch, line, cp437, bad_at)
             ? Fault::None
             : Fault::Utf8;
}

Fault CheckPart(const Coding& coding, Scratch& scratch, std::string_view part, size_t& bad_at) {
  if (const Fault fault = ControlIn(coding, part, bad_at); fault != Fault::None) return fault;
  if (coding.utf8 && !platform::Utf8ToCp437Typed(part, scratch.converted, &bad_at)) return Fault::Utf8;
  return Fault::None;
}

void PutCode(const Coding& coding, std::string_view cp437, Buffer& out) {
  out.Reserve(MaxCodeLength + 1);
  uint8_t* at = out.bytes.get() + out.size;
  size_t n = coding.code(coding, reinterpret_cast<const uint8_t*>(cp437.data()), cp437.size(), at);
  at[n++] = coding.codes_only ? '\n' : '\t';
  out.size += n;
}

Fault CodeLine(const Coding& coding, Scratch& scratch, std::string_view line, Buffer& out,
               size_t& bad_at) {
  std::string_view cp437;
  if (const Fault fault = CodePageText(coding, scratch, line, cp437, bad_at); fault != Fault::None)
    return fault;
  PutCode(coding, cp437, out);
  if (coding.codes_only) return Fault::None;
  out.Reserve(line.size() + 1);
  uint8_t* at = out.bytes.get() + out.size;
  // A short line is copied as one block; both ends have the slack.
  constexpr size_t Block = 16;
  static_assert(Block <= name_stream::Slack);
  if (line.size() <= Block) {
    std::memcpy(at, line.data(), Block);
  } else {
    std::memcpy(at, line.data(), line.size());
  }
  at[line.size()] = '\n';
  out.size += line.size() + 1;
  return Fault::None;
}

// The output of a line, appended at AT, where there is room: its code, a tab and the line
// itself, or only the code and an LF. Returns the end.
inline uint8_t* PutLine(const Coding& coding, std::string_view cp437, std::string_view line,
                        uint8_t* at) {
  at += coding.code(coding, reinterpret_cast<const uint8_t*>(cp437.data()), cp437.size(), at);
  if (coding.codes_only) {
    *at++ = '\n';
    return at;
  }
  *at++ = '\t';
  // A short line is copied as one block; both ends have the slack.
  constexpr size_t Block = 16;
  static_assert(Block <= name_stream::Slack);
  if (line.size() <= Block) {
    // As one 16-byte move: written as memcpy, the compiler makes one call of both copies.
    uint64_t block[2];
    std::memcpy(block, line.data(), Block);
    std::memcpy(at, block, Block);
  } else {
    std::memcpy(at, line.data(), line.size());
  }
  at += line.size();
  *at++ = '\n';
  return at;
}

void CodeChunk(const Coding& coding, Scratch& scratch, std::string_view lines, ChunkResult& result) {
  result.out.size = 0;
  result.lines = result.invalid_line = result.skipped = result.first_skipped = 0;
  result.fault = Fault::None;
  // Room for every line at once: each gives at most its bytes, a code and two separators,
  // and has at least its LF (but perhaps the last). Pages never written cost no memory.
  result.out.Reserve(lines.size() * (MaxCodeLength + 3) + MaxCodeLength + 2);
  uint8_t* const begin = result.out.bytes.get();
  uint8_t* at = begin;
  name_stream::LineSplitter splitter(lines);
  std::string_view line;
  while (splitter.Next(line)) {
    ++result.lines;
    std::string_view cp437 = line;
    const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
    // Printable ASCII is its own code page 437 text; the fast conversion takes no control
    // character either.
    if (name_stream::PlainAsciiPadded(bytes, line.size()) ||
        (coding.utf8 ? ConvertFast(scratch, line, cp437)
                     : name_stream::ControlCharacterAtPadded(bytes, line.size(), false) ==
                           std::string_view::npos)) [[likely]] {
      at = PutLine(coding, cp437, line, at);
      continue;
    }
    size_t bad_at = 0;
    Fault fault = ControlIn(coding, line, bad_at);
    if (fault == Fault::None) {
      if (ConvertFully(scratch, line, cp437, bad_at)) {
        at = PutLine(coding, cp437, line, at);
        continue;
      }
      fault = Fault::Utf8;
    }
    if (coding.skip_invalid) {
      if (result.skipped++ == 0) result.first_skipped = result.lines;
      continue;
    }
    result.invalid_line = result.lines;
    result.fault = fault;
    result.bad_at = bad_at;
    break;
  }
  result.out.size = size_t(at - begin);
}

}  // namespace line_coder
