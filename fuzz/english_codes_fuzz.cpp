// The coders of the codes that record linkage uses beside Soundex (Refined Soundex and
// the others of english_codes_reference.cpp) on any name, with folding on and off, with
// or without an alphabet table, Refined Soundex with every kernel. Checked for each: the code's
// form, and that it equals the code worked out step by step, the slow way the rules read;
// for the coders that take a name in pieces, that so given it codes the same.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/coder_fuzz_input.h"
#include "fuzz/fuzz_check.h"
#include "soundex/caverphone.h"
#include "soundex/double_metaphone.h"
#include "soundex/kernels.h"
#include "soundex/match_rating.h"
#include "soundex/metaphone.h"
#include "soundex/name_letters.h"
#include "soundex/nysiis.h"
#include "soundex/refined_soundex.h"
#include "tests/oracles/phonetic_reference.h"

using namespace quilmark;

namespace {

const uint8_t* Bytes(std::string_view name) {
  return reinterpret_cast<const uint8_t*>(name.data());
}

// With every kernel, in the room the code takes and in more than a vector register's: the
// step-by-step code, and nothing written past it but the place right after it.
void CheckRefinedSoundex(std::string_view name) {
  const std::string want = soundex::reference::RefinedSoundexCode(name);
  const size_t room = soundex::RefinedSoundexMaxLength(name.size());
  constexpr uint8_t Untouched = 0xA5;
  for (const soundex::Kernel kernel : soundex::AvailableKernels()) {
    const soundex::ScopedKernel in_use(kernel);
    for (const size_t capacity : {room, room + 32}) {
      std::vector<uint8_t> out(capacity + 16, Untouched);
      const size_t length = soundex::RefinedSoundexCode(
          Bytes(name), name.size(), soundex::ProgramSettings(), out.data(), capacity);
      fuzz::Require(length <= room, "a Refined Soundex code longer than a digit a letter");
      for (size_t k = 1; k < length; ++k)
        fuzz::Require(out[k] >= '0' && out[k] <= '9' && (k == 1 || out[k] != out[k - 1]),
                      "a Refined Soundex digit repeated, or other than 0-9");
      fuzz::Require(std::string(out.begin(), out.begin() + long(length)) == want,
                    "Refined Soundex: the coder and the step-by-step coding differ");
      fuzz::Require(std::all_of(out.begin() + long(std::min(length + 1, capacity)), out.end(),
                                [](uint8_t ch) { return ch == Untouched; }),
                    "Refined Soundex: written past the code");
    }
    // A short buffer gets the start of the code and its full length.
    uint8_t small[3];
    fuzz::Require(soundex::RefinedSoundexCode(Bytes(name), name.size(), soundex::ProgramSettings(),
                                              small, sizeof small) == want.size() &&
                      std::equal(small, small + std::min(want.size(), sizeof small), want.begin()),
                  "Refined Soundex: a short buffer gets another code");
  }
}

// A code of at most MAX characters, each one of ALPHABET.
template <size_t (*Code)(const uint8_t*, size_t, const soundex::CoderSettings&, uint8_t*),
          size_t Max>
void CheckFixed(std::string_view name, std::string (*reference)(std::string_view),
                std::string_view alphabet, const char* what) {
  uint8_t out[Max + 16];
  const size_t length = Code(Bytes(name), name.size(), soundex::ProgramSettings(), out);
  fuzz::Require(length <= Max, what);
  for (size_t k = 0; k < length; ++k)
    fuzz::Require(alphabet.find(char(out[k])) != alphabet.npos, what);
  fuzz::Require(std::string(out, out + length) == reference(name), what);
}

constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// NAME given in pieces of one size after another to a coder that takes a name so, each
// piece's letters read on their own.
template <typename Stream, typename Add>
void GiveInPieces(std::string_view name, Stream& stream, Add add) {
  uint8_t letters[16];
  for (size_t at = 0, size = 1; at < name.size(); at += size, size = size % 9 + 1) {
    const size_t n = std::min(size, name.size() - at);
    add(stream, letters,
        soundex::ReadLetters(Bytes(name) + at, n, soundex::ProgramSettings(),
                             soundex::NameReading::Plain, letters));
  }
}

// The code of NAME so given, by FINISH.
template <typename Stream, typename Add, typename Finish>
std::string CodeInPieces(std::string_view name, Add add, Finish finish) {
  Stream stream;
  GiveInPieces(name, stream, add);
  uint8_t out[16];
  return std::string(out, out + finish(stream, out));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view name;
  if (!fuzz::TakeSettingsAndName(data, size, name)) return 0;
  CheckRefinedSoundex(name);
  CheckFixed<soundex::NysiisCode, soundex::NysiisLength>(
      name, soundex::reference::NysiisCode, Letters, "NYSIIS: a bad code, or not the steps'");
  CheckFixed<soundex::CaverphoneCode, soundex::CaverphoneLength>(
      name, soundex::reference::CaverphoneCode, "ASTPKFMNWYRL1",
      "Caverphone 2: a bad code, or not the steps'");
  CheckFixed<soundex::MatchRatingCodex, soundex::MatchRatingLength>(
      name, soundex::reference::MatchRatingCodex, Letters,
      "Match Rating: a bad codex, or not the steps'");
  CheckFixed<soundex::MetaphoneCode, soundex::MetaphoneLength>(
      name, soundex::reference::MetaphoneCode, "0ABCDEFGHIJKLMNOPQRSTUVWXYZ",
      "Metaphone: a bad code, or not the steps'");
  fuzz::Require(
      CodeInPieces<soundex::NysiisStream>(name, soundex::NysiisAdd, soundex::NysiisFinish) ==
          soundex::reference::NysiisCode(name),
      "NYSIIS: a name in pieces codes otherwise");
  fuzz::Require(CodeInPieces<soundex::MatchRatingStream>(name, soundex::MatchRatingAdd,
                                                         soundex::MatchRatingFinish) ==
                    soundex::reference::MatchRatingCodex(name),
                "Match Rating: a name in pieces codes otherwise");
  fuzz::Require(CodeInPieces<soundex::CaverphoneStream>(name, soundex::CaverphoneAdd,
                                                        soundex::CaverphoneFinish) ==
                    soundex::reference::CaverphoneCode(name),
                "Caverphone 2: a name in pieces codes otherwise");
  fuzz::Require(CodeInPieces<soundex::MetaphoneStream>(name, soundex::MetaphoneAdd,
                                                       soundex::MetaphoneFinish) ==
                    soundex::reference::MetaphoneCode(name),
                "Metaphone: a name in pieces codes otherwise");
  {
    soundex::DoubleMetaphoneStream stream;
    GiveInPieces(name, stream, soundex::DoubleMetaphoneAdd);
    soundex::DoubleMetaphoneCodes codes;
    soundex::DoubleMetaphoneFinish(stream, codes);
    uint8_t joined[soundex::DoubleMetaphoneJoinedMax];
    fuzz::Require(
        std::string(reinterpret_cast<const char*>(joined), soundex::JoinCodes(codes, joined)) ==
            soundex::reference::DoubleMetaphoneCodes(name),
        "Double Metaphone: a name in pieces codes otherwise");
  }
  soundex::DoubleMetaphoneCodes codes;
  soundex::DoubleMetaphoneCode(Bytes(name), name.size(), soundex::ProgramSettings(), codes);
  uint8_t joined[soundex::DoubleMetaphoneJoinedMax];
  const std::string both(reinterpret_cast<const char*>(joined), soundex::JoinCodes(codes, joined));
  fuzz::Require(codes.primary_length <= soundex::DoubleMetaphoneLength &&
                    codes.alternate_length <= soundex::DoubleMetaphoneLength &&
                    both == soundex::reference::DoubleMetaphoneCodes(name),
                "Double Metaphone: a bad code, or not the steps'");
  // The name's codex against that of each of its halves: alike as the steps say.
  uint8_t whole[soundex::MatchRatingLength], half[soundex::MatchRatingLength];
  const auto settings = soundex::ProgramSettings();
  const size_t n = soundex::MatchRatingCodex(Bytes(name), name.size(), settings, whole);
  for (const std::string_view part :
       {name.substr(0, name.size() / 2), name.substr(name.size() / 2)}) {
    const size_t m = soundex::MatchRatingCodex(Bytes(part), part.size(), settings, half);
    fuzz::Require(
        soundex::MatchRatingSimilar(whole, n, half, m) ==
            soundex::reference::MatchRatingSimilar({reinterpret_cast<const char*>(whole), n},
                                                   {reinterpret_cast<const char*>(half), m}),
        "Match Rating: alike where the steps say not, or not where they say so");
  }
  return 0;
}
