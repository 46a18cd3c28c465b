// Prints, for each name given in UTF-8, its Soundex/Miracode and Russell-Soundex codes.
#include <cstdio>

#include <quilmark/soundex.hpp>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const auto plain = quilmark::SoundexUtf8(argv[i]);
    const auto russell = quilmark::SoundexUtf8(argv[i], {.russell = true});
    if (!plain || !russell) {
      std::fprintf(stderr, "consumer: %s is not UTF-8\n", argv[i]);
      return 1;
    }
    std::printf("%s %s %s\n", plain->c_str(), russell->c_str(), argv[i]);
  }
  return 0;
}
