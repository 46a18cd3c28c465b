// The public coder interface: settings in, the program's own coder called, nothing added.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/codepage.h"
#include "platform/platform.h"
#include "quilmark/soundex.h"
#include "soundex/soundex.h"
#include "text/alphabet.h"

namespace quilmark {
namespace {

// Whether the coder's result holds its length and then its characters, one byte each.
// It comes back in a register; read through its member functions it is first stored
// byte by byte, and reading those bytes back as one word then stalls the processor.
template <typename Code>
constexpr bool LengthThenCharacters() {
  if constexpr (sizeof(Code) != 5) {
    return false;
  } else {
    return std::bit_cast<std::array<uint8_t, 5>>(Code("A123")) ==
           std::array<uint8_t, 5>{4, 'A', '1', '2', '3'};
  }
}

}  // namespace

std::string Soundex(std::string_view name, const SoundexOptions& options) {
  soundex::UseRussellSoundex = options.russell;
  soundex::FoldAccents = options.fold_accents;
  const soundex::CodeText code =
      soundex::SoundexCode(reinterpret_cast<const uint8_t*>(name.data()), name.size());
  if constexpr (LengthThenCharacters<soundex::CodeText>()) {
    uint64_t bits = 0;
    std::memcpy(&bits, &code, sizeof code);  // kept in a register
    if ((bits & 0xFF) == soundex::CodeText::Capacity) {
      const uint32_t characters = uint32_t(bits >> 8);
      std::string out(soundex::CodeText::Capacity, '\0');
      std::memcpy(out.data(), &characters, sizeof characters);
      return out;
    }
  }
  return code.Str();
}

std::optional<std::string> SoundexUtf8(std::string_view name, const SoundexOptions& options) {
  std::string cp437;
  if (!platform::Utf8ToCp437Typed(name, cp437)) return std::nullopt;
  return Soundex(cp437, options);
}

bool LoadAlphabet(std::string_view file_name) {
  // The file layer keeps a name of limited length; a longer one would open another file.
  constexpr size_t MaxNameLength = sizeof(platform::TextFile{}.name) - 1;
  if (file_name.empty() || file_name.size() > MaxNameLength ||
      file_name.find('\0') != std::string_view::npos) {
    text::LoadAlphabetFrom("");
    return false;
  }
  text::LoadAlphabetFrom(file_name);
  return text::Alphabet.AlphabetLoaded;
}

}  // namespace quilmark
