#include "tools/line_coder.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "tools/name_stream.h"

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

bool CodePageText(const Coding& coding, Scratch& scratch, std::string_view line,
                  std::string_view& cp437, size_t& bad_at) {
  const auto* p = reinterpret_cast<const uint8_t*>(line.data());
  if (!coding.utf8 || name_stream::PlainAsciiPadded(p, line.size())) {
    cp437 = line;
    return true;
  }
  if (!platform::Utf8ToCp437Typed(line, scratch.converted, &bad_at)) return false;
  // The coder may read past the end.
  if (scratch.converted.capacity() < scratch.converted.size() + name_stream::Slack)
    scratch.converted.reserve(scratch.converted.size() + name_stream::Slack);
  cp437 = scratch.converted;
  return true;
}

void PutCode(const Coding& coding, std::string_view cp437, Buffer& out) {
  out.Reserve(MaxCodeLength + 1);
  uint8_t* at = out.bytes.get() + out.size;
  size_t n = coding.code(coding, reinterpret_cast<const uint8_t*>(cp437.data()), cp437.size(), at);
  at[n++] = coding.codes_only ? '\n' : '\t';
  out.size += n;
}

bool CodeLine(const Coding& coding, Scratch& scratch, std::string_view line, Buffer& out,
              size_t& bad_at) {
  std::string_view cp437;
  if (!CodePageText(coding, scratch, line, cp437, bad_at)) return false;
  PutCode(coding, cp437, out);
  if (coding.codes_only) return true;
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
  return true;
}

void CodeChunk(const Coding& coding, Scratch& scratch, std::string_view lines, ChunkResult& result) {
  result.out.size = 0;
  result.lines = result.invalid_line = result.skipped = result.first_skipped = 0;
  // Most lines are short: room for a typical chunk at once.
  result.out.Reserve(2 * lines.size());
  name_stream::LineSplitter splitter(lines);
  std::string_view line;
  while (splitter.Next(line)) {
    ++result.lines;
    size_t bad_at = 0;
    if (CodeLine(coding, scratch, line, result.out, bad_at)) continue;
    if (coding.skip_invalid) {
      if (result.skipped++ == 0) result.first_skipped = result.lines;
      continue;
    }
    result.invalid_line = result.lines;
    result.bad_at = bad_at;
    return;
  }
}

}  // namespace line_coder
