// The codes of each line of standard input by every phonetic coder beside Soundex, for
// the peer check in bench/phonetic_peer_check.sh: the codes tab-separated, one line a
// name, in the order of Coders below (the order CommonsCodecPhonetic.java writes). The
// names are UTF-8, converted to code page 437 as the soundex tool converts them;
// folding on, no alphabet table.
#include <iostream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "soundex/caverphone.h"
#include "soundex/cologne.h"
#include "soundex/daitch_mokotoff.h"
#include "soundex/double_metaphone.h"
#include "soundex/match_rating.h"
#include "soundex/metaphone.h"
#include "soundex/nysiis.h"
#include "soundex/refined_soundex.h"
#include "soundex/soundex.h"

using namespace quilmark;

namespace {

using Chars = const uint8_t*;

std::string DaitchMokotoff(Chars chars, size_t n) {
  soundex::DaitchMokotoffCodes codes;
  soundex::DaitchMokotoffCode(chars, n, soundex::ProgramSettings(), codes);
  uint8_t joined[soundex::DaitchMokotoffJoinedMax];
  return {reinterpret_cast<const char*>(joined), soundex::JoinCodes(codes, joined)};
}

std::string DoubleMetaphone(Chars chars, size_t n) {
  soundex::DoubleMetaphoneCodes codes;
  soundex::DoubleMetaphoneCode(chars, n, soundex::ProgramSettings(), codes);
  uint8_t joined[soundex::DoubleMetaphoneJoinedMax];
  return {reinterpret_cast<const char*>(joined), soundex::JoinCodes(codes, joined)};
}

// A coder that writes as much of its code as it has room for, given room for all of it.
template <size_t (*Code)(Chars, size_t, const soundex::CoderSettings&, uint8_t*, size_t),
          size_t (*MaxLength)(size_t)>
std::string UpTo(Chars chars, size_t n) {
  std::vector<uint8_t> out(MaxLength(n));
  const size_t length = Code(chars, n, soundex::ProgramSettings(), out.data(), out.size());
  return {out.begin(), out.begin() + long(length)};
}

// A coder of codes of at most MAX characters.
template <size_t (*Code)(Chars, size_t, const soundex::CoderSettings&, uint8_t*), size_t Max>
std::string Fixed(Chars chars, size_t n) {
  uint8_t out[Max];
  return {reinterpret_cast<const char*>(out), Code(chars, n, soundex::ProgramSettings(), out)};
}

constexpr size_t CologneMax(size_t n) { return soundex::CologneMaxLength(n); }
constexpr size_t RefinedMax(size_t n) { return soundex::RefinedSoundexMaxLength(n); }

std::string (*const Coders[])(Chars, size_t) = {
    DaitchMokotoff,
    UpTo<soundex::CologneCode, CologneMax>,
    UpTo<soundex::RefinedSoundexCode, RefinedMax>,
    Fixed<soundex::NysiisCode, soundex::NysiisLength>,
    Fixed<soundex::CaverphoneCode, soundex::CaverphoneLength>,
    Fixed<soundex::MatchRatingCodex, soundex::MatchRatingLength>,
    Fixed<soundex::MetaphoneCode, soundex::MetaphoneLength>,
    DoubleMetaphone,
};

}  // namespace

int main() {
  soundex::FoldAccents = true;
  std::string line, cp437;
  while (std::getline(std::cin, line)) {
    if (!platform::Utf8ToCp437Typed(line, cp437)) {
      std::cerr << "phonetic_codes: invalid UTF-8: " << line << "\n";
      return 1;
    }
    const auto* chars = reinterpret_cast<const uint8_t*>(cp437.data());
    bool first = true;
    for (const auto& coder : Coders) {
      if (!first) std::cout << '\t';
      std::cout << coder(chars, cp437.size());
      first = false;
    }
    std::cout << '\n';
  }
  return std::cout ? 0 : 1;
}
