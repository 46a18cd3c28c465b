// The codes of each line of standard input by every phonetic coder beside Soundex, for
// the peer check in bench/phonetic_peer_check.sh: the codes tab-separated, one line a
// name, in the order of Codes below (the order CommonsCodecPhonetic.java writes). The
// names are UTF-8, coded through the library's table of codes as users get them: folding
// on, no alphabet table.
//
//   phonetic_codes [--max-length N]
//
// --max-length N gives the codes with a length setting that length.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "quilmark/codes.h"

namespace {

constexpr const char* Codes[] = {
    "daitch_mokotoff", "cologne",      "refined_soundex", "nysiis",
    "caverphone",      "match_rating", "metaphone",       "double_metaphone",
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
  std::vector<const quilmark_code*> codes;
  for (const char* name : Codes) {
    const quilmark_code* code = quilmark_code_named(name, std::strlen(name), nullptr);
    if (code == nullptr) {
      std::cerr << "phonetic_codes: the library has no code " << name << "\n";
      return 1;
    }
    codes.push_back(code);
  }
  std::string line;
  std::vector<char> out(64);
  while (std::getline(std::cin, line)) {
    bool first = true;
    for (const quilmark_code* code : codes) {
      const quilmark_settings* settings =
          (code->reads & QUILMARK_READS_MAX_LENGTH) ? &length_setting : nullptr;
      // Codes without a limit on their length are written again with room for all of it.
      size_t length = code->code(settings, line.data(), line.size(), out.data(), out.size());
      if (length != QUILMARK_INVALID_UTF8 && length >= out.size()) {
        out.resize(length + 1);
        length = code->code(settings, line.data(), line.size(), out.data(), out.size());
      }
      if (length == QUILMARK_INVALID_UTF8) {
        std::cerr << "phonetic_codes: invalid UTF-8: " << line << "\n";
        return 1;
      }
      if (!first) std::cout << '\t';
      std::cout.write(out.data(), long(length));
      first = false;
    }
    std::cout << '\n';
  }
  return std::cout ? 0 : 1;
}
