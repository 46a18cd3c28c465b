// The Daitch-Mokotoff coder on any name, with folding on and off, with or without an
// alphabet table. Checked: the codes' form, and that they equal the codes worked out step
// by step, the slow way the rules read.
#include <cstring>
#include <string>

#include "fuzz/coder_fuzz_input.h"
#include "fuzz/fuzz_check.h"
#include "soundex/daitch_mokotoff.h"
#include "tests/oracles/phonetic_reference.h"

using namespace quilmark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view name;
  if (!fuzz::TakeSettingsAndName(data, size, name)) return 0;
  soundex::DaitchMokotoffCodes codes;
  soundex::DaitchMokotoffCode(reinterpret_cast<const uint8_t*>(name.data()), name.size(),
                              soundex::ProgramSettings(), codes);

  fuzz::Require(codes.count <= soundex::DaitchMokotoffMaxCodes, "more codes than the limit");
  for (size_t k = 0; k < codes.count; ++k) {
    for (uint8_t d : codes.codes[k])
      fuzz::Require(d >= '0' && d <= '9', "a code character other than a digit");
    for (size_t j = 0; j < k; ++j)
      fuzz::Require(std::memcmp(codes.codes[j], codes.codes[k], soundex::DaitchMokotoffLength) != 0,
                    "a code given twice");
  }
  uint8_t joined[soundex::DaitchMokotoffJoinedMax];
  const size_t length = soundex::JoinCodes(codes, joined);
  fuzz::Require(std::string(reinterpret_cast<const char*>(joined), length) ==
                    soundex::reference::DaitchMokotoffCodes(name),
                "the coder and the step-by-step coding differ");
  return 0;
}
