// Its own platform and text, with names and signatures the coder library also uses
// inside it.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include <quilmark/soundex.hpp>

namespace platform {
uint8_t UpCase(uint8_t ch) { return ch; }
int DecodeUtf8(std::string_view, char32_t& cp) {
  cp = 0;
  return 0;
}
int IOResult() { return 42; }
}  // namespace platform

namespace text {
int Alphabet = 7;
uint8_t UpperCaseChar(uint8_t ch) { return ch; }
void LoadAlphabet() {}
}  // namespace text

int main(int argc, char** argv) {
  char32_t cp;
  if (platform::UpCase('a') != 'a' || platform::DecodeUtf8("x", cp) != 0 ||
      platform::IOResult() != 42 || text::Alphabet != 7 || text::UpperCaseChar('b') != 'b')
    return 1;
  text::LoadAlphabet();
  for (int i = 1; i < argc; ++i) {
    const auto code = quilmark::SoundexUtf8(argv[i]);
    std::printf("%s %s\n", code ? code->c_str() : "?", argv[i]);
  }
  return 0;
}
