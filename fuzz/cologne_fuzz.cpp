// The Cologne coder on any name, with folding on and off, with or without an alphabet
// table. Checked: the code's form, and that it equals the code worked out step by step,
// the slow way the rules read.
#include <string>
#include <vector>

#include "fuzz/coder_fuzz_input.h"
#include "fuzz/fuzz_check.h"
#include "soundex/cologne.h"
#include "tests/oracles/phonetic_reference.h"

using namespace quilmark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view name;
  if (!fuzz::TakeSettingsAndName(data, size, name)) return 0;
  std::vector<uint8_t> out(soundex::CologneMaxLength(name.size()));
  const size_t length =
      soundex::CologneCode(reinterpret_cast<const uint8_t*>(name.data()), name.size(),
                           soundex::ProgramSettings(), out.data(), out.size());
  fuzz::Require(length <= out.size(), "a code longer than two digits a character");
  for (size_t k = 0; k < length; ++k) {
    fuzz::Require(out[k] >= '0' && out[k] <= '8', "a code character other than a digit 0-8");
    fuzz::Require(k == 0 || out[k] != '0', "a zero after the first digit");
  }
  fuzz::Require(
      std::string(out.begin(), out.begin() + long(length)) == soundex::reference::CologneCode(name),
      "the coder and the step-by-step coding differ");
  return 0;
}
