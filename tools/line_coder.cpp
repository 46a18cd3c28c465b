#include "tools/line_coder.h"

#include <algorithm>
#include <cstring>

#include "lib/batch_codes.h"
#include "lib/short_codes.h"
#include "lib/soundex_kernels.h"
#include "lib/utf8_names.h"
#include "soundex/short_names.h"
#include "text/byte_order.h"
#include "text/codepage.h"
#include "tools/name_stream.h"

namespace quilmark::line_coder {

bool Matches(const Coding& coding, std::string_view code) {
  return coding.row->alike(code, coding.match_codes);
}

Coding CodingFor(const code_rows::Row& row) {
  Coding coding;
  coding.row = &row;
  coding.code = row.cp437;
  coding.conversion = &row.conversion();
  coding.code_room = row.room;
  coding.code_room_per_char = row.room_per_char;
  coding.head_characters = row.head_characters;
  return coding;
}

// What a coder may write for a code whose room was made: the room, and the slack every
// buffer has after it (a vector coder stores a whole register where it may).
inline size_t CodeCapacity(const Coding& coding, size_t n) {
  return CodeRoom(coding, n) + name_stream::Slack;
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
inline bool ConvertFast(const Coding& coding, Scratch& scratch, std::string_view line,
                        std::string_view& cp437) {
  if (scratch.fast_capacity < line.size() + name_stream::Slack) [[unlikely]] {
    scratch.fast_capacity = std::max(line.size(), size_t(256)) + name_stream::Slack;
    scratch.fast.reset(new uint8_t[scratch.fast_capacity]);
  }
  size_t length = 0;
  if (!utf8_names::ToCp437FastPadded(*coding.conversion->table, line, scratch.fast.get(), length))
    return false;
  cp437 = {reinterpret_cast<const char*>(scratch.fast.get()), length};
  return true;
}

// The full conversion, for what the fast one leaves.
bool ConvertFully(const Coding& coding, Scratch& scratch, std::string_view line,
                  std::string_view& cp437, size_t& bad_at) {
  if (!text::Utf8ToCp437Typed(line, scratch.converted, &bad_at, coding.conversion->kept))
    return false;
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
  return ConvertFast(coding, scratch, line, cp437) ||
                 ConvertFully(coding, scratch, line, cp437, bad_at)
             ? Fault::None
             : Fault::Utf8;
}

Fault CheckPart(const Coding& coding, Scratch& scratch, std::string_view part, size_t& bad_at) {
  if (const Fault fault = ControlIn(coding, part, bad_at); fault != Fault::None) return fault;
  if (coding.utf8 &&
      !text::Utf8ToCp437Typed(part, scratch.converted, &bad_at, coding.conversion->kept))
    return Fault::Utf8;
  return Fault::None;
}

std::string_view CodeOf(const Coding& coding, std::string_view cp437, Buffer& buffer) {
  buffer.size = 0;
  buffer.Reserve(CodeRoom(coding, cp437.size()));
  const size_t n =
      coding.code(reinterpret_cast<const uint8_t*>(cp437.data()), cp437.size(), coding.soundex,
                  buffer.bytes.get(), CodeCapacity(coding, cp437.size()));
  return {reinterpret_cast<const char*>(buffer.bytes.get()), n};
}

// A line of more than 32 bytes, up to LongCopy, copied to AT in blocks of 32 inline, the
// last ending where the line does; a longer one by memcpy.
constexpr size_t LongCopy = 256;
[[gnu::noinline]] void CopyLongerLine(std::string_view line, uint8_t* at) {
  constexpr size_t Block = 32;
  const size_t n = line.size();
  if (n <= 2 * Block) [[likely]] {
    std::memcpy(at, line.data(), Block);
  } else if (n <= LongCopy) {
    for (size_t k = 0; k + Block < n; k += Block) std::memcpy(at + k, line.data() + k, Block);
  } else {
    std::memcpy(at, line.data(), n);
    return;
  }
  std::memcpy(at + n - Block, line.data() + n - Block, Block);
}

// Appends LINE itself and its LF at AT, where there is room; returns the end.
inline uint8_t* PutLineItself(std::string_view line, uint8_t* at) {
  // A short line is copied as one block of 32 bytes, whatever its length: names are too
  // varied in length to branch on. Both ends have the slack.
  constexpr size_t Block = 32;
  static_assert(Block <= name_stream::Slack);
  if (line.size() <= Block) [[likely]] {
    std::memcpy(at, line.data(), Block);  // from the input to the output: never overlapping
  } else {
    CopyLongerLine(line, at);
  }
  at += line.size();
  *at++ = '\n';
  return at;
}

// What follows a line's code, which ends at AT: a tab and the line itself, or with codes
// only the LF. Returns the end. Every coded line's output but the streamed ones (PutCode)
// is finished here.
[[gnu::always_inline]] inline uint8_t* PutAfterCode(const Coding& coding, std::string_view line,
                                                    uint8_t* at) {
  if (coding.codes_only) {
    *at++ = '\n';
    return at;
  }
  *at++ = '\t';
  return PutLineItself(line, at);
}

// The output of a line, appended at AT, where there is room: its code, a tab and the line
// itself, or only the code and an LF; or, when MATCHING, the line alone if it matches.
// Returns the end.
template <bool Matching>
inline uint8_t* PutLine(const Coding& coding, std::string_view cp437, std::string_view line,
                        uint8_t* at) {
  const size_t n = coding.code(reinterpret_cast<const uint8_t*>(cp437.data()), cp437.size(),
                               coding.soundex, at, CodeCapacity(coding, cp437.size()));
  if constexpr (Matching) {
    // The code was written where the line goes.
    if (!coding.matches(coding, {reinterpret_cast<const char*>(at), n})) return at;
    return PutLineItself(line, at);
  } else {
    return PutAfterCode(coding, line, at + n);
  }
}

void PutCode(const Coding& coding, std::string_view cp437, Buffer& out) {
  out.Reserve(CodeRoom(coding, cp437.size()) + 1);
  uint8_t* at = out.bytes.get() + out.size;
  size_t n = coding.code(reinterpret_cast<const uint8_t*>(cp437.data()), cp437.size(),
                         coding.soundex, at, CodeCapacity(coding, cp437.size()));
  at[n++] = coding.codes_only ? '\n' : '\t';
  out.size += n;
}

Fault CodeLine(const Coding& coding, Scratch& scratch, std::string_view line, Buffer& out,
               size_t& bad_at) {
  std::string_view cp437;
  if (const Fault fault = CodePageText(coding, scratch, line, cp437, bad_at); fault != Fault::None)
    return fault;
  // Room for the code (or, matching, the line in its place), the line and two separators.
  out.Reserve(CodeRoom(coding, cp437.size()) + line.size() + 2);
  uint8_t* at = out.bytes.get() + out.size;
  at = coding.matching ? PutLine<true>(coding, cp437, line, at)
                       : PutLine<false>(coding, cp437, line, at);
  out.size = size_t(at - out.bytes.get());
  return Fault::None;
}

// Where the output of a run of lines goes: RESULT's buffer, from BEGIN, written up to AT.
struct Cursor {
  ChunkResult& result;
  uint8_t* begin;
  uint8_t* at;
};

// Lines of a code of a fixed greatest length (FIXED_ROOM) have room made for all of them at
// once; other codes, and matching, make room for each line in turn. Clears RESULT.
template <bool FixedRoom>
Cursor StartChunk(std::string_view lines, ChunkResult& result) {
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
  return {result, result.out.bytes.get(), result.out.bytes.get()};
}

enum class Step : uint8_t { Next, Stop };

// Codes LINE, or leaves it out, or stops the run at it as invalid.
template <bool FixedRoom, bool Matching>
[[gnu::always_inline]] inline Step CodeOneLine(const Coding& coding, Scratch& scratch,
                                               std::string_view line, Cursor& cursor) {
  // Room for the line at the cursor, whose code page 437 text is CP437 bytes long: its code
  // (or, matching, the line itself in the code's place) and two separators.
  auto make_room = [&](size_t cp437) {
    if constexpr (!FixedRoom) {
      Buffer& out = cursor.result.out;
      const size_t need = CodeRoom(coding, cp437) + line.size() + 2;
      if (size_t(out.bytes.get() + out.capacity - cursor.at) < need + name_stream::Slack)
          [[unlikely]] {
        out.size = size_t(cursor.at - cursor.begin);
        out.Reserve(need);
        cursor.begin = out.bytes.get();
        cursor.at = cursor.begin + out.size;
      }
    }
  };
  std::string_view cp437 = line;
  const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
  // Printable ASCII is its own code page 437 text; the fast conversion takes no control
  // character either.
  if (name_stream::PlainAsciiPadded(bytes, line.size()) ||
      (coding.utf8 ? ConvertFast(coding, scratch, line, cp437)
                   : name_stream::ControlCharacterAtPadded(bytes, line.size(), false) ==
                         std::string_view::npos)) [[likely]] {
    make_room(cp437.size());
    cursor.at = PutLine<Matching>(coding, cp437, line, cursor.at);
    return Step::Next;
  }
  size_t bad_at = 0;
  Fault fault = ControlIn(coding, line, bad_at);
  if (fault == Fault::None) {
    if (ConvertFully(coding, scratch, line, cp437, bad_at)) {
      // The full conversion may give more characters than the line has bytes.
      make_room(cp437.size());
      cursor.at = PutLine<Matching>(coding, cp437, line, cursor.at);
      return Step::Next;
    }
    fault = Fault::Utf8;
  }
  ChunkResult& result = cursor.result;
  if (coding.skip_invalid) {
    if (result.skipped++ == 0) result.first_skipped = result.lines;
    return Step::Next;
  }
  result.invalid_line = result.lines;
  result.fault = fault;
  result.bad_at = bad_at;
  return Step::Stop;
}

template <bool FixedRoom, bool Matching>
void CodeLines(const Coding& coding, Scratch& scratch, std::string_view lines,
               ChunkResult& result) {
  Cursor cursor = StartChunk<FixedRoom>(lines, result);
  name_stream::LineSplitter splitter(lines);
  std::string_view line;
  while (splitter.Next(line)) {
    ++result.lines;
    if (CodeOneLine<FixedRoom, Matching>(coding, scratch, line, cursor) == Step::Stop) break;
  }
  result.out.size = size_t(cursor.at - cursor.begin);
}

Scratch::Scratch() = default;
Scratch::~Scratch() = default;

#if defined(QUILMARK_SHORT_NAMES)
constexpr uint64_t MixedShare = 8;
// Sixteen bytes of nothing, in the place of a line the batch does not take.
alignas(16) constexpr uint8_t NoLine[batch_codes::BatchLength] = {};

// The short-name coder's tables of a coding, as the library keeps them for every caller.
using ShortNames = short_codes::ShortTables;

// A line that the short-name coder leaves, coded as the lines of every code are; out of
// line, since few lines come here.
[[gnu::noinline]] Step CodeSoundexLineAsAnyCode(const Coding& coding, Scratch& scratch,
                                                std::string_view line, Cursor& cursor) {
  return CodeOneLine<true, false>(coding, scratch, line, cursor);
}

// The Soundex code of the line of N bytes at BYTES by the short-name coder, or NotShort.
template <typename L>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t ShortLineCode(
    const Coding& coding, const ShortNames& short_names, const uint8_t* bytes, size_t n) {
  if (n > L::Count) return soundex::NotShort;
  typename L::V places = L::Load(bytes);
  if (coding.utf8 && !utf8_names::ToShortNamePlaces<L>(short_names.places, bytes, n, places))
    return soundex::NotShort;
  return soundex::ShortNameCharacters<L>(short_names.tables, places, n);
}

// The same for the lines of up to 32 bytes that their first sixteen characters settle,
// with no branch on the length but for the rare line that is longer or holds UTF-8 past
// them; NotShort for the others.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t MixedLineCode(
    const Coding& coding, const ShortNames& short_names, const uint8_t* bytes, size_t n) {
  using L = soundex::Lanes32;
  if (n > L::Count) [[unlikely]]
    return soundex::NotShort;
  L::V places = L::Load(bytes);
  if (coding.utf8 && (L::Mask(places) & uint32_t((uint64_t(1) << n) - 1)) != 0) {
    // UTF-8 in a line of more than sixteen bytes is left to the whole register.
    using Half = soundex::Lanes16;
    Half::V first = L::Low(places);
    if (n > Half::Count ||
        !utf8_names::ToShortNamePlaces<Half>(short_names.places, bytes, n, first))
      return soundex::NotShort;
    places = _mm256_inserti128_si256(places, first, 0);
  }
  return soundex::FirstSixteenCharacters(short_names.tables, places, n);
}

// The Soundex code of a line longer than the short-name coder takes, from its first 32
// bytes when they settle it, or NotShort. The rest must be printable ASCII that the coding
// takes: then it holds nothing that makes the line invalid or joins a character of the
// head, and nothing the coder would leave to others; and it is not read once the code is
// settled.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t HeadLineCode(
    const Coding& coding, const ShortNames& short_names, const uint8_t* bytes, size_t n) {
  using L = soundex::Lanes32;
  const L::V head = L::Load(bytes);
  if (coding.utf8 && L::Mask(head) != 0) return soundex::NotShort;
  // The line may be read past its end (name_stream::Slack) to the end of its last block.
  const L::V lowest = L::Splat<' '>(), highest = L::Table(short_names.plain_highest);
  for (size_t at = L::Count; at < n; at += L::Count) {
    const L::V block = L::Load(bytes + at);
    const uint32_t taken =
        L::Mask(L::Equal(L::Min(_mm256_max_epu8(block, lowest), highest), block));
    const size_t left = n - at;
    if (left < L::Count ? (~taken & ((uint32_t(1) << left) - 1)) != 0 : taken != ~0u)
      return soundex::NotShort;
  }
  return soundex::ShortNameCharacters<L, true>(short_names.tables, head, L::Count);
}

// HeadLineCode for the most common long line: printable ASCII that the coding takes
// throughout, whose first sixteen characters settle the code. They are coded in half a
// register, and the rest is only checked, in blocks of 32 bytes, the last ending where
// the line does (blocks may overlap: they are only checked). NotShort for any other line.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline bool PlainBlock(
    soundex::Lanes32::V block, soundex::Lanes32::V lowest, soundex::Lanes32::V highest) {
  using L = soundex::Lanes32;
  return L::Mask(L::Equal(L::Min(_mm256_max_epu8(block, lowest), highest), block)) == ~0u;
}

[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t PlainHeadLineCode(
    const ShortNames& short_names, const uint8_t* bytes, size_t n) {
  using L = soundex::Lanes32;
  const L::V lowest = L::Splat<' '>(), highest = L::Table(short_names.plain_highest);
  const L::V head = L::Load(bytes);
  if (!PlainBlock(head, lowest, highest)) return soundex::NotShort;
  for (size_t at = L::Count; at + L::Count < n; at += L::Count)
    if (!PlainBlock(L::Load(bytes + at), lowest, highest)) return soundex::NotShort;
  if (!PlainBlock(L::Load(bytes + n - L::Count), lowest, highest)) return soundex::NotShort;
  using Half = soundex::Lanes16;
  return soundex::CheckedNameCharacters<Half>(short_names.tables, L::Low(head),
                                              (uint32_t(1) << Half::Count) - 1, false, true);
}

// ShortLineCode<Lanes32>, and for longer lines PlainHeadLineCode or else HeadLineCode, out
// of line: they would cost the loops registers, and most lines are coded without them.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::noinline]] uint32_t LongerLineCode(
    const Coding& coding, const ShortNames& short_names, const uint8_t* bytes, size_t n) {
  if (n > soundex::Lanes32::Count) {
    const uint32_t code = PlainHeadLineCode(short_names, bytes, n);
    if (code != soundex::NotShort) [[likely]]
      return code;
    return HeadLineCode(coding, short_names, bytes, n);
  }
  return ShortLineCode<soundex::Lanes32>(coding, short_names, bytes, n);
}

// The Soundex code of LINE by the short-name coder of one line, or NotShort; LONGER counts
// the lines longer than sixteen bytes. MIXED for lines of varied length (multi-part
// names), coded by their first sixteen characters with no branch on the length.
template <bool Mixed>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline uint32_t OneLineCode(
    const Coding& coding, const ShortNames& short_names, std::string_view line, uint64_t& longer) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
  const bool short_line = line.size() <= soundex::Lanes16::Count;
  if constexpr (Mixed) {
    longer += !short_line;
    const uint32_t code = MixedLineCode(coding, short_names, bytes, line.size());
    if (code == soundex::NotShort && !short_line) [[unlikely]]
      return LongerLineCode(coding, short_names, bytes, line.size());
    return code;
  } else {
    if (short_line) return ShortLineCode<soundex::Lanes16>(coding, short_names, bytes, line.size());
    ++longer;
    return LongerLineCode(coding, short_names, bytes, line.size());
  }
}

// The output of a line of code CODE (not NotShort): the code, then the rest.
[[gnu::always_inline]] inline void PutCodeOf(const Coding& coding, std::string_view line,
                                             uint32_t code, Cursor& cursor) {
  code = text::LittleEndian(code);  // the first character is the low byte
  std::memcpy(cursor.at, &code, sizeof code);
  cursor.at = PutAfterCode(coding, line, cursor.at + (code != 0 ? sizeof code : 0));
}

// One line coded by the coder of one line, or any code's way where that leaves it; false
// when the run is to stop there.
template <bool Mixed>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline bool CodeLineAlone(
    const Coding& coding, Scratch& scratch, const ShortNames& short_names, std::string_view line,
    Cursor& cursor, uint64_t& longer) {
  const uint32_t code = OneLineCode<Mixed>(coding, short_names, line, longer);
  if (code == soundex::NotShort) [[unlikely]]
    return CodeSoundexLineAsAnyCode(coding, scratch, line, cursor) != Step::Stop;
  PutCodeOf(coding, line, code, cursor);
  return true;
}

// Soundex codes, not matching: short names by the short-name coder, the others as every
// code takes them. A run of lines of which few are longer than sixteen bytes (a census
// extract) is coded in batches (CodeSoundexLineBatches); one of varied lengths (multi-part
// names) here, a line at a time, by the first sixteen characters of each line. Returns the
// number of lines longer than sixteen bytes.
[[QUILMARK_SHORT_NAMES_TARGET]] uint64_t CodeMixedSoundexLines(const Coding& coding,
                                                               Scratch& scratch,
                                                               const ShortNames& short_names,
                                                               std::string_view lines,
                                                               ChunkResult& result) {
  Cursor cursor = StartChunk<true>(lines, result);
  name_stream::LineSplitter splitter(lines);
  std::string_view line;
  uint64_t longer = 0;
  while (splitter.Next(line)) {
    ++result.lines;
    if (!CodeLineAlone<true>(coding, scratch, short_names, line, cursor, longer)) break;
  }
  result.out.size = size_t(cursor.at - cursor.begin);
  return longer;
}

// The same a batch of lines at a time: those of up to sixteen bytes coded together by the
// batch coder (each may be read past its end, as name_stream::Slack allows), then every
// line in turn, those the batch leaves (and the last few lines) by the coder of one line.
[[QUILMARK_SHORT_NAMES_TARGET]] uint64_t CodeSoundexLineBatches(const Coding& coding,
                                                                Scratch& scratch,
                                                                const ShortNames& short_names,
                                                                std::string_view lines,
                                                                ChunkResult& result) {
  using batch_codes::BatchNames, batch_codes::BatchLength;
  Cursor cursor = StartChunk<true>(lines, result);
  name_stream::LineSplitter splitter(lines);
  uint64_t longer = 0;
  std::string_view batch[BatchNames];
  bool give_way = false;  // after a batch that left many lines (batch_codes::MostLeft)
  for (;;) {
    if (give_way) [[unlikely]] {
      give_way = false;
      size_t n = 0;
      for (std::string_view line;
           n < batch_codes::GiveWayBatches * BatchNames && splitter.Next(line); ++n) {
        ++result.lines;
        if (!CodeLineAlone<false>(coding, scratch, short_names, line, cursor, longer))
            [[unlikely]] {
          result.out.size = size_t(cursor.at - cursor.begin);
          return longer;
        }
      }
      if (n < batch_codes::GiveWayBatches * BatchNames) break;
    }
    size_t count = 0;
    while (count < BatchNames && splitter.Next(batch[count])) ++count;
    alignas(32) uint32_t codes[BatchNames] = {};
    uint32_t others = ~0u;  // the lines left to the coder of one line
    if (count == BatchNames) [[likely]] {
      const char* names[BatchNames];
      alignas(32) uint8_t lengths[BatchNames];
      others = 0;
      for (size_t k = 0; k < BatchNames; ++k) {
        const bool taken = batch[k].size() <= BatchLength;
        others |= uint32_t(!taken) << k;
        names[k] = taken ? batch[k].data() : reinterpret_cast<const char*>(NoLine);
        lengths[k] = taken ? uint8_t(batch[k].size()) : 0;
      }
      others |= batch_codes::CodeBatch(
          short_names, names, _mm256_load_si256(reinterpret_cast<const __m256i*>(lengths)), codes);
      give_way = __builtin_popcount(others) > batch_codes::MostLeft;
    }
    for (size_t k = 0; k < count; ++k) {
      const std::string_view line = batch[k];
      ++result.lines;
      if ((others >> k & 1) == 0) [[likely]] {
        PutCodeOf(coding, line, codes[k], cursor);
      } else if (!CodeLineAlone<false>(coding, scratch, short_names, line, cursor, longer))
          [[unlikely]] {
        result.out.size = size_t(cursor.at - cursor.begin);
        return longer;
      }
    }
    if (count < BatchNames) break;
  }
  result.out.size = size_t(cursor.at - cursor.begin);
  return longer;
}

// Soundex lines by the short-name coder, where the kernel in use runs it: false where it
// does not.
bool CodeShortNameLines(const Coding& coding, Scratch& scratch, std::string_view lines,
                        ChunkResult& result) {
  const ShortNames* short_names =
      soundex_kernels::Active().short_tables(short_codes::CodingIndex(coding.soundex));
  if (short_names == nullptr) return false;
  // The loop is chosen by the lines of the run before on this thread: the same codes
  // either way, and runs of a file are alike.
  const uint64_t longer =
      scratch.mixed_lengths ? CodeMixedSoundexLines(coding, scratch, *short_names, lines, result)
                            : CodeSoundexLineBatches(coding, scratch, *short_names, lines, result);
  scratch.mixed_lengths = longer > result.lines / MixedShare;
  return true;
}
#else
bool CodeShortNameLines(const Coding&, Scratch&, std::string_view, ChunkResult&) { return false; }
#endif

void CodeChunk(const Coding& coding, Scratch& scratch, std::string_view lines,
               ChunkResult& result) {
  // Soundex codes take the short-name coder where the kernel in use runs it; else the
  // general coder codes every line, as it does elsewhere.
  if (coding.row->short_names && !coding.matching &&
      CodeShortNameLines(coding, scratch, lines, result))
    return;
  if (coding.matching) {
    CodeLines<false, true>(coding, scratch, lines, result);
  } else if (coding.code_room <= MaxCodeLength && coding.code_room_per_char == 0) {
    CodeLines<true, false>(coding, scratch, lines, result);
  } else {
    CodeLines<false, false>(coding, scratch, lines, result);
  }
}

}  // namespace quilmark::line_coder
