// The Daitch-Mokotoff codes and the Cologne code of each line of standard input, for the
// peer check in bench/phonetic_peer_check.sh: "<codes>\t<code>" a line. The names are
// UTF-8, coded through the library's C interface as users get them: folding on, no
// alphabet table.
#include <iostream>
#include <string>
#include <vector>

#include "quilmark/phonetic.h"

int main() {
  std::string line;
  std::vector<char> cologne;
  char codes[QUILMARK_DAITCH_MOKOTOFF_MAX + 1];
  while (std::getline(std::cin, line)) {
    const size_t length =
        quilmark_daitch_mokotoff(line.data(), line.size(), 0, codes, sizeof codes);
    size_t cologne_length = cologne.size();
    while (cologne_length != QUILMARK_INVALID_UTF8 && cologne_length >= cologne.size()) {
      cologne.resize(cologne_length + 1);
      cologne_length =
          quilmark_cologne(line.data(), line.size(), 0, cologne.data(), cologne.size());
    }
    if (length == QUILMARK_INVALID_UTF8 || cologne_length == QUILMARK_INVALID_UTF8) {
      std::cerr << "phonetic_codes: invalid UTF-8: " << line << "\n";
      return 1;
    }
    std::cout.write(codes, long(length));
    std::cout << '\t';
    std::cout.write(cologne.data(), long(cologne_length));
    std::cout << '\n';
  }
  return std::cout ? 0 : 1;
}
