// The Daitch-Mokotoff codes and the Cologne code of each line of standard input, for the
// peer check in bench/phonetic_peer_check.sh: "<codes>\t<code>" a line. The names are
// UTF-8, converted to code page 437 as the soundex tool converts them; folding on, no
// alphabet table.
#include <iostream>
#include <string>
#include <vector>

#include "soundex/cologne.h"
#include "soundex/daitch_mokotoff.h"
#include "soundex/soundex.h"
#include "text/codepage.h"

using namespace quilmark;

int main() {
  soundex::FoldAccents = true;
  std::string line, cp437;
  std::vector<uint8_t> cologne;
  uint8_t joined[soundex::DaitchMokotoffJoinedMax];
  while (std::getline(std::cin, line)) {
    if (!text::Utf8ToCp437Typed(line, cp437)) {
      std::cerr << "phonetic_codes: invalid UTF-8: " << line << "\n";
      return 1;
    }
    const auto* chars = reinterpret_cast<const uint8_t*>(cp437.data());
    soundex::DaitchMokotoffCodes codes;
    soundex::DaitchMokotoffCode(chars, cp437.size(), soundex::ProgramSettings(), codes);
    cologne.resize(soundex::CologneMaxLength(cp437.size()));
    const size_t length = soundex::CologneCode(chars, cp437.size(), soundex::ProgramSettings(),
                                               cologne.data(), cologne.size());
    std::cout.write(reinterpret_cast<const char*>(joined), long(soundex::JoinCodes(codes, joined)));
    std::cout << '\t';
    std::cout.write(reinterpret_cast<const char*>(cologne.data()), long(length));
    std::cout << '\n';
  }
  return std::cout ? 0 : 1;
}
