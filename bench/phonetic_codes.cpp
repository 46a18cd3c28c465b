// The codes of each line of standard input by every phonetic coder beside Soundex, for
// the peer check in bench/phonetic_peer_check.sh: the codes tab-separated, one line a
// name, in the order of Coders below and then Beider-Morse in the modes of
// BeiderMorseModes (the order CommonsCodecPhonetic.java writes). The names are UTF-8,
// coded through the library's C interface as users get them: folding on, no alphabet
// table; Beider-Morse with its languages guessed.
#include <iostream>
#include <string>
#include <vector>

#include "quilmark/phonetic.h"

namespace {

using Coder = size_t (*)(const char*, size_t, unsigned, char*, size_t);

constexpr Coder Coders[] = {
    quilmark_daitch_mokotoff, quilmark_cologne,          quilmark_refined_soundex,
    quilmark_nysiis,          quilmark_caverphone,       quilmark_match_rating,
    quilmark_metaphone,       quilmark_double_metaphone,
};

// Generic, Ashkenazi and Sephardic names, approximate then exact rules; then the three
// name types with each word apart.
constexpr unsigned BeiderMorseModes[] = {
    0,
    QUILMARK_EXACT,
    QUILMARK_ASHKENAZI,
    QUILMARK_ASHKENAZI | QUILMARK_EXACT,
    QUILMARK_SEPHARDIC,
    QUILMARK_SEPHARDIC | QUILMARK_EXACT,
    QUILMARK_WORDS_APART,
    QUILMARK_ASHKENAZI | QUILMARK_WORDS_APART,
    QUILMARK_SEPHARDIC | QUILMARK_WORDS_APART,
};

}  // namespace

int main() {
  std::string line;
  std::vector<char> code(64);
  while (std::getline(std::cin, line)) {
    bool first = true;
    for (const Coder coder : Coders) {
      // Codes without a limit on their length are written again with room for all of it.
      size_t length = coder(line.data(), line.size(), 0, code.data(), code.size());
      if (length != QUILMARK_INVALID_UTF8 && length >= code.size()) {
        code.resize(length + 1);
        length = coder(line.data(), line.size(), 0, code.data(), code.size());
      }
      if (length == QUILMARK_INVALID_UTF8) {
        std::cerr << "phonetic_codes: invalid UTF-8: " << line << "\n";
        return 1;
      }
      if (!first) std::cout << '\t';
      std::cout.write(code.data(), long(length));
      first = false;
    }
    for (const unsigned mode : BeiderMorseModes) {
      size_t length =
          quilmark_beider_morse(line.data(), line.size(), mode, nullptr, code.data(), code.size());
      if (length != QUILMARK_INVALID_UTF8 && length >= code.size()) {
        code.resize(length + 1);
        length = quilmark_beider_morse(line.data(), line.size(), mode, nullptr, code.data(),
                                       code.size());
      }
      if (length == QUILMARK_INVALID_UTF8) {
        std::cerr << "phonetic_codes: invalid UTF-8: " << line << "\n";
        return 1;
      }
      std::cout << '\t';
      std::cout.write(code.data(), long(length));
    }
    std::cout << '\n';
  }
  return std::cout ? 0 : 1;
}
