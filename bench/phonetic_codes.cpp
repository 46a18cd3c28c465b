// The codes of each line of standard input by every phonetic coder beside Soundex, for
// the peer check in bench/phonetic_peer_check.sh: the codes tab-separated, one line a
// name, in the order of Coders below and then Beider-Morse in the modes of
// BeiderMorseModes (the order CommonsCodecPhonetic.java writes). The names are UTF-8,
// coded through the library's C interface as users get them: folding on, no alphabet
// table; Beider-Morse with its languages guessed.
//
//   phonetic_codes [--max-length N]
//
// --max-length N gives the codes with a length setting that length, through the table of
// codes' coder with its settings.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "quilmark/codes.h"
#include "quilmark/phonetic.h"

namespace {

using Coder = size_t (*)(const char*, size_t, unsigned, char*, size_t);

// The coders, and the names of their rows in the table.
constexpr Coder Coders[] = {
    quilmark_daitch_mokotoff, quilmark_cologne,          quilmark_refined_soundex,
    quilmark_nysiis,          quilmark_caverphone,       quilmark_match_rating,
    quilmark_metaphone,       quilmark_double_metaphone,
};
constexpr const char* CoderNames[] = {
    "daitch_mokotoff", "cologne",      "refined_soundex", "nysiis",
    "caverphone",      "match_rating", "metaphone",       "double_metaphone",
};
static_assert(std::size(Coders) == std::size(CoderNames));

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

int main(int argc, char** argv) {
  quilmark_settings length_setting{};
  if (argc == 3 && std::string_view(argv[1]) == "--max-length") {
    length_setting.max_length = unsigned(std::strtoul(argv[2], nullptr, 10));
  } else if (argc != 1) {
    std::cerr << "usage: phonetic_codes [--max-length N]\n";
    return 2;
  }
  // The rows that take the length, where one is given.
  std::vector<const quilmark_code*> with_length;
  for (const char* name : CoderNames) {
    const quilmark_code* row = quilmark_code_named(name, std::strlen(name), nullptr);
    with_length.push_back(length_setting.max_length != 0 && row != nullptr &&
                                  (row->reads & QUILMARK_READS_MAX_LENGTH)
                              ? row
                              : nullptr);
  }
  std::string line;
  std::vector<char> code(64);
  while (std::getline(std::cin, line)) {
    bool first = true;
    for (size_t c = 0; c < std::size(Coders); ++c) {
      auto coded = [&] {
        return with_length[c] != nullptr
                   ? with_length[c]->code(&length_setting, line.data(), line.size(), code.data(),
                                          code.size())
                   : Coders[c](line.data(), line.size(), 0, code.data(), code.size());
      };
      // Codes without a limit on their length are written again with room for all of it.
      size_t length = coded();
      if (length != QUILMARK_INVALID_UTF8 && length >= code.size()) {
        code.resize(length + 1);
        length = coded();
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
