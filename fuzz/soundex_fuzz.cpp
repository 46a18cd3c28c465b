// The coder on any name of up to 255 characters, in both variants, with folding on and
// off, with or without an alphabet table. Checked: the code's form, and that it equals
// the code worked out step by step on a text, the slow way the coding rules read; and
// that the short-name coder, where it takes the name, gives the same code, by each of its
// ways (the whole register, and the first sixteen characters that the tool's loop for names
// of varied length codes).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz/coder_fuzz_input.h"
#include "fuzz/fuzz_check.h"
#include "soundex/short_names.h"
#include "soundex/soundex.h"
#include "tests/oracles/reference_coder.h"
#include "text/alphabet.h"

using namespace quilmark;

namespace {

using fuzz::Require;
using text::Text;

#if defined(QUILMARK_SHORT_NAMES)
// The short-name coder's code of the N characters at CHARS, from a padded copy; NotShort
// where it leaves the name to the general coder.
template <bool FirstSixteen>
[[QUILMARK_SHORT_NAMES_TARGET]] uint32_t ShortCode(const uint8_t* chars, size_t n) {
  if (n > soundex::ShortNameLength) return soundex::NotShort;
  uint8_t padded[2 * soundex::ShortNameLength] = {};
  std::memcpy(padded, chars, n);
  const soundex::ShortNameTables tables = soundex::ShortNameTablesFor(soundex::ProgramSettings());
  if constexpr (FirstSixteen)
    return soundex::FirstSixteenCharacters(tables, soundex::Lanes32::Load(padded), n);
  return soundex::ShortNameCharacters(tables, padded, n);
}
#endif

}  // namespace

// The first byte: bit 0 the variant, bit 1 folding, bit 2 an alphabet table, whose
// length and pairs come next. The rest is the name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  size_t at = 1;
  soundex::UseRussellSoundex = flags & 1;
  soundex::FoldAccents = flags & 2;
  text::Alphabet = {};
  if (flags & 4) fuzz::TakeAlphabetTable(data, size, at);
  const Text name(std::string_view(reinterpret_cast<const char*>(data + at), size - at));
  const soundex::CodeText code = soundex::SoundexCode(name);
  Require(soundex::test::WellFormed(code.Str()), "a code that is not a letter and three digits");
  Require(code == soundex::test::ReferenceCode(name),
          "the coder and the step-by-step coding differ");
#if defined(QUILMARK_SHORT_NAMES)
  if (soundex::ShortNamesSupported()) {
    const uint8_t* chars = data + at;
    const uint32_t coded = soundex::SoundexCharacters(chars, size - at, soundex::ProgramSettings());
    const uint32_t short_code = ShortCode<false>(chars, size - at);
    Require(short_code == soundex::NotShort || short_code == coded,
            "the short-name coder and the coder differ");
    const uint32_t first_sixteen = ShortCode<true>(chars, size - at);
    Require(first_sixteen == soundex::NotShort || first_sixteen == coded,
            "the short-name coder's first sixteen characters and the coder differ");
  }
#endif
  return 0;
}
