#include "tools/line_coder.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "soundex/cologne.h"
#include "soundex/daitch_mokotoff.h"
#include "tools/name_stream.h"
#include "tools/utf8_names.h"

namespace quilmark::line_coder {

size_t CodeSoundex(const Coding& coding, const uint8_t* name, size_t n, uint8_t* out) {
  const uint32_t characters = soundex::SoundexCharactersPadded(name, n, coding.soundex);
  // The first character is the low byte: stored as it stands on a little-endian machine,
  // which name_stream already requires.
  std::memcpy(out, &characters, sizeof characters);
  return characters != 0 ? sizeof characters : 0;
}

size_t CodeDaitchMokotoff(const Coding& coding, const uint8_t* name, size_t n, uint8_t* out) {
  soundex::DaitchMokotoffCodes codes;
  soundex::DaitchMokotoffCode(name, n, coding.soundex, codes);
  return soundex::JoinCodes(codes, out);
}
static_assert(DaitchMokotoffRoom == soundex::DaitchMokotoffJoinedMax);

size_t CodeCologne(const Coding& coding, const uint8_t* name, size_t n, uint8_t* out) {
  return soundex::CologneCode(name, n, coding.soundex, out, soundex::CologneMaxLength(n));
}
static_assert(soundex::CologneMaxLength(1) == CologneRoomPerChar);

bool SharesCode(const Coding& coding, std::string_view code) {
  for (size_t from = 0; from < code.size();) {
    const size_t to = std::min(code.find('|', from), code.size());
    const std::string_view one = code.substr(from, to - from);
    for (const std::string& wanted : coding.match_codes)
      if (one == wanted) return true;
    from = to + 1;
  }
  return false;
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
  if (!utf8_names::ToCp437FastPadded(*scratch.table, line, scratch.fast.get(), length))
    return false;
  cp437 = {reinterpret_cast<const char*>(scratch.fast.get()), length};
  return true;
}

// The full conversion, for what the fast one leaves.
bool ConvertFully(Scratch& scratch, std::string_view line, std::string_view& cp437,
                  size_t& bad_at) {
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
  if (coding.utf8 && !platform::Utf8ToCp437Typed(part, scratch.converted, &bad_at))
    return Fault::Utf8;
  return Fault::None;
}

std::string_view CodeOf(const Coding& coding, std::string_view cp437, Buffer& buffer) {
  buffer.size = 0;
  buffer.Reserve(CodeRoom(coding, cp437.size()));
  const size_t n = coding.code(coding, reinterpret_cast<const uint8_t*>(cp437.data()), cp437.size(),
                               buffer.bytes.get());
  return {reinterpret_cast<const char*>(buffer.bytes.get()), n};
}

void PutCode(const Coding& coding, std::string_view cp437, Buffer& out) {
  out.Reserve(CodeRoom(coding, cp437.size()) + 1);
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
  if (coding.matching) {
    // The code goes where the line would, to be written over when it matches.
    out.Reserve(std::max(CodeRoom(coding, cp437.size()), line.size() + 1));
    uint8_t* at = out.bytes.get() + out.size;
    const size_t n =
        coding.code(coding, reinterpret_cast<const uint8_t*>(cp437.data()), cp437.size(), at);
    if (!SharesCode(coding, {reinterpret_cast<const char*>(at), n})) return Fault::None;
  } else {
    PutCode(coding, cp437, out);
    if (coding.codes_only) return Fault::None;
  }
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
// itself, or only the code and an LF; or, when MATCHING, the line alone if it matches.
// Returns the end.
template <bool Matching>
inline uint8_t* PutLine(const Coding& coding, std::string_view cp437, std::string_view line,
                        uint8_t* at) {
  const size_t n =
      coding.code(coding, reinterpret_cast<const uint8_t*>(cp437.data()), cp437.size(), at);
  if constexpr (Matching) {
    // The code was written where the line goes.
    if (!SharesCode(coding, {reinterpret_cast<const char*>(at), n})) return at;
  } else {
    at += n;
    if (coding.codes_only) {
      *at++ = '\n';
      return at;
    }
    *at++ = '\t';
  }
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

// Lines of a code of a fixed greatest length (FIXED_ROOM) have room made for all of them at
// once; other codes, and matching, make room for each line in turn.
template <bool FixedRoom, bool Matching>
void CodeLines(const Coding& coding, Scratch& scratch, std::string_view lines,
               ChunkResult& result) {
  result.out.size = 0;
  result.lines = result.invalid_line = result.skipped = result.first_skipped = 0;
  result.fault = Fault::None;
  if constexpr (FixedRoom) {
    // Room for every line at once: each gives at most its bytes, a code and two separators,
    // and has at least its LF (but perhaps the last). Pages never written cost no memory.
    result.out.Reserve(lines.size() * (MaxCodeLength + 3) + MaxCodeLength + 2);
  } else {
    result.out.Reserve(lines.size() + lines.size() / 2);
  }
  uint8_t* begin = result.out.bytes.get();
  uint8_t* at = begin;
  // Room for the line at AT, whose code page 437 text is CP437 bytes long: its code (or,
  // matching, the line itself in the code's place) and two separators.
  auto make_room = [&](std::string_view line, size_t cp437) {
    if constexpr (!FixedRoom) {
      const size_t need = CodeRoom(coding, cp437) + line.size() + 2;
      if (size_t(result.out.bytes.get() + result.out.capacity - at) < need + name_stream::Slack)
          [[unlikely]] {
        result.out.size = size_t(at - begin);
        result.out.Reserve(need);
        begin = result.out.bytes.get();
        at = begin + result.out.size;
      }
    }
  };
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
      make_room(line, cp437.size());
      at = PutLine<Matching>(coding, cp437, line, at);
      continue;
    }
    size_t bad_at = 0;
    Fault fault = ControlIn(coding, line, bad_at);
    if (fault == Fault::None) {
      if (ConvertFully(scratch, line, cp437, bad_at)) {
        // The full conversion may give more characters than the line has bytes.
        make_room(line, cp437.size());
        at = PutLine<Matching>(coding, cp437, line, at);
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

void CodeChunk(const Coding& coding, Scratch& scratch, std::string_view lines,
               ChunkResult& result) {
  if (coding.matching) {
    CodeLines<false, true>(coding, scratch, lines, result);
  } else if (coding.code_room <= MaxCodeLength && coding.code_room_per_char == 0) {
    CodeLines<true, false>(coding, scratch, lines, result);
  } else {
    CodeLines<false, false>(coding, scratch, lines, result);
  }
}

}  // namespace quilmark::line_coder
