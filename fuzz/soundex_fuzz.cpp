// The coder on any name of up to 255 characters, in both variants, with folding on and
// off, with or without an alphabet table. Checked: the code's form, and that it equals
// the code worked out step by step on a text, the slow way the coding rules read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/coder_fuzz_input.h"
#include "fuzz/fuzz_check.h"
#include "soundex/reference_coder.h"
#include "soundex/soundex.h"
#include "text/alphabet.h"

using namespace quilmark;

namespace {

using fuzz::Require;
using text::Text;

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
  return 0;
}
