// The coder in one pass over the name. Each character is looked up once in a table
// that already holds its upper-casing, folding and code; the merging of equal digits,
// the dropping of H/W marks and separators and the padding happen as the code grows.
#include "soundex/soundex.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <string_view>

#include "soundex/kernels.h"
#include "soundex/padded_coder.h"
#include "soundex/short_names.h"
#include "text/alphabet.h"

namespace quilmark::soundex {

ProgramCoderState ProgramCoder;

void ResetProgramCoder() { ProgramCoder = {}; }

namespace {

using namespace padded_coder;

// The code from its four characters, the first in the low byte, or the empty code for 0.
CodeText CodeFrom(uint32_t chars) {
  return CodeText::FromPacked(chars, chars != 0 ? CodeLength : 0);
}

// How the coder meets a character above "z": without an alphabet table it takes it as
// it is. With one, it gives up at the first such character, which plain names never
// hold, and the name is coded again with every character looked up in the table.
enum class AboveZ { Taken, GiveUp, Translated };
constexpr uint32_t GaveUp = ~0u;  // never a code: its first byte is a letter

// The four characters of the code, the first in the low byte; 0 for a name without a
// letter, GaveUp when MODE says so.
template <AboveZ Mode>
uint32_t CodeCharacters(const CoderTable& table, const text::AlphabetTable* alphabet,
                        const uint8_t* chars, size_t length) {
  auto entry = [&](uint8_t ch) -> const Entry& {
    if (Mode == AboveZ::Translated && ch > 'z')
      return table.upper_cased[text::UpperCaseChar(ch, *alphabet)];
    return table.typed[ch];
  };
  auto give_up = [&](size_t at) { return Mode == AboveZ::GiveUp && chars[at] > 'z'; };
  size_t i = 0;
  for (; i < length; ++i) {
    if (give_up(i)) return GaveUp;
    if (entry(chars[i]).letter != 0) break;
  }
  if (i == length) return 0;
  length = std::min(length, i + SignificantLength);  // counted from the first letter

  const Entry first = entry(chars[i]);
  // Without branches, since names are too varied for a predictor: each code is stored
  // in the next free place, which it keeps only when it is a new digit. The last code
  // kept, the first letter's own included, is what the next one is compared with.
  uint8_t kept[SignificantLength];
  std::memset(kept, 0, CodeLength);  // the places read at the end
  size_t digits = 0;
  size_t previous = first.code;
  for (++i; i < length; ++i) {
    if (give_up(i)) return GaveUp;
    const size_t next = entry(chars[i]).code;
    kept[digits] = uint8_t(next);
    digits += NewDigit[previous * 8 + next];
    previous = (previous & (size_t(0) - size_t(next == Skipped))) | next;  // no branch: see above
  }
  // The free place may hold a code that was not kept; the places after it were never
  // written.
  kept[digits] = 0;
  return PackKept(first.letter, kept);
}

// Out of line: the calls it makes would cost the other loops saved registers.
[[gnu::noinline]] uint32_t CodeCharactersThroughTable(const CoderTable& table,
                                                      const text::AlphabetTable& alphabet,
                                                      const uint8_t* chars, size_t length) {
  return CodeCharacters<AboveZ::Translated>(table, &alphabet, chars, length);
}

}  // namespace

// Out of line: few names start so far in.
uint32_t padded_coder::CodeCharactersFarIn(const CoderTable& table, const uint8_t* chars,
                                           size_t length) {
  return CodeCharacters<AboveZ::Taken>(table, nullptr, chars, length);
}

ShortNameTables ShortNameTablesFor(const CoderSettings& settings) {
  ShortNameTables tables;
  const CoderTable& table = Tables[settings.fold_accents][settings.russell];
  auto entry_of = [&](size_t ch) {
    const Entry& entry = table.typed[ch];
    return uint8_t(entry.code | (entry.letter != 0 ? ShortNameTables::Letter : 0));
  };
  for (uint8_t ch = 'A'; ch <= 'Z'; ++ch) tables.letter_entries[ch & 0x1F] = entry_of(ch);
  for (size_t ch = 0x80; ch < 0x100; ++ch) tables.high_entries[ch - 0x80] = entry_of(ch);
  for (size_t ch = 0; ch < 0x100; ++ch) tables.letter_of[ch] = table.typed[ch].letter;
  if (settings.alphabet != nullptr && settings.alphabet->AlphabetLoaded)
    std::fill(std::begin(tables.highest), std::end(tables.highest), uint8_t('z'));
  return tables;
}

CoderSettings ProgramSettings() { return {UseRussellSoundex, FoldAccents, &text::Alphabet}; }

uint32_t SoundexCharacters(const uint8_t* chars, size_t length, const CoderSettings& settings) {
  const CoderTable& table = Tables[settings.fold_accents][settings.russell];
  const text::AlphabetTable* alphabet = settings.alphabet;
  if (alphabet == nullptr || !alphabet->AlphabetLoaded)
    return CodeCharacters<AboveZ::Taken>(table, nullptr, chars, length);
  const uint32_t code = CodeCharacters<AboveZ::GiveUp>(table, nullptr, chars, length);
  return code != GaveUp ? code : CodeCharactersThroughTable(table, *alphabet, chars, length);
}

uint32_t SoundexCharactersPadded(const uint8_t* chars, size_t length,
                                 const CoderSettings& settings) {
  if (settings.alphabet != nullptr && settings.alphabet->AlphabetLoaded)
    return SoundexCharacters(chars, length, settings);
  return CodeCharactersPadded(Tables[settings.fold_accents][settings.russell], chars, length);
}

CodeText SoundexCode(const uint8_t* chars, size_t length, const CoderSettings& settings) {
  return CodeFrom(SoundexCharacters(chars, length, settings));
}
namespace {

// A text holds all its places whatever its length, so that the coders that read past a
// name's end may code it where it is.
static_assert(text::Text::Capacity >= ShortNameLength);

#if defined(QUILMARK_SHORT_NAMES)
using AllShortTables = std::array<ShortNameTables, 8>;

// The short-name coder's tables of every coding, by whether a table is loaded (which only
// sends the characters above "z" elsewhere), Russell-Soundex and folding; made on first use.
const AllShortTables& MakeShortTables() {
  static const AllShortTables all = [] {
    AllShortTables made;
    text::AlphabetTable some_table;
    some_table.AlphabetLoaded = true;
    for (unsigned k = 0; k < made.size(); ++k)
      made[k] = ShortNameTablesFor({(k & 2) != 0, (k & 4) != 0, k & 1 ? &some_table : nullptr});
    return made;
  }();
  return all;
}

const ShortNameTables& ShortTablesOf(const AllShortTables& all, const CoderSettings& settings) {
  const bool table = settings.alphabet != nullptr && settings.alphabet->AlphabetLoaded;
  return all[unsigned(table) | unsigned(settings.russell) << 1 |
             unsigned(settings.fold_accents) << 2];
}

// Names of 17 to 32 characters, out of line: their wider registers would cost the others
// an aligned frame.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::noinline]] uint32_t LongerTextCharacters(
    const ShortNameTables& tables, const text::Text& name) {
  return ShortNameCharacters<Lanes32>(tables, Lanes32::Load(name.Data()), name.Length());
}

// The first call, which makes the tables.
[[gnu::noinline]] uint32_t ShortTextCharactersFirst(const text::Text& name,
                                                    const CoderSettings& settings);

std::atomic<const AllShortTables*> ShortTablesMade{nullptr};

// The short-name coder's code of NAME, or NotShort.
[[QUILMARK_SHORT_NAMES_TARGET]] uint32_t ShortTextCharacters(const text::Text& name,
                                                             const CoderSettings& settings) {
  const AllShortTables* all = ShortTablesMade.load(std::memory_order_acquire);
  if (all == nullptr) [[unlikely]]
    return ShortTextCharactersFirst(name, settings);
  const ShortNameTables& tables = ShortTablesOf(*all, settings);
  if (name.Length() <= Lanes16::Count) [[likely]]
    return ShortNameCharacters<Lanes16>(tables, Lanes16::Load(name.Data()), name.Length());
  return LongerTextCharacters(tables, name);
}

uint32_t ShortTextCharactersFirst(const text::Text& name, const CoderSettings& settings) {
  ShortTablesMade.store(&MakeShortTables(), std::memory_order_release);
  return ShortTextCharacters(name, settings);
}
#endif

// The code of a text: the short-name coder where it runs, else the padded coder.
inline uint32_t TextCharacters(const text::Text& name, const CoderSettings& settings) {
#if defined(QUILMARK_SHORT_NAMES)
  if (ShortNamesSupported()) {
    const uint32_t code = ShortTextCharacters(name, settings);
    if (code != NotShort) [[likely]]
      return code;
  }
#endif
  return SoundexCharactersPadded(name.Data(), name.Length(), settings);
}

}  // namespace

CodeText SoundexCode(const text::Text& name, const CoderSettings& settings) {
  return CodeFrom(TextCharacters(name, settings));
}
CodeText SoundexCode(const uint8_t* chars, size_t length) {
  return SoundexCode(chars, length, ProgramSettings());
}
CodeText SoundexCode(const text::Text& name) {
  return CodeFrom(TextCharacters(name, ProgramSettings()));
}

}  // namespace quilmark::soundex
