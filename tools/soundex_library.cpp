// The public coder interfaces, C++ and C: settings in, the program's own coder called,
// nothing kept between calls.
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/codepage.h"
#include "platform/platform.h"
#include "quilmark/soundex.h"
#include "soundex/soundex.h"
#include "text/alphabet.h"
#include "tools/library_alphabet.h"
#include "tools/utf8_names.h"

using namespace quilmark;

namespace quilmark {

namespace {

constexpr size_t CodeLength = soundex::CodeText::Capacity;

// The table in FILE_NAME, or none.
bool ReadTable(std::string_view file_name, text::AlphabetTable& table) {
  if (file_name.empty()) return false;
  table = text::ReadAlphabetFrom(file_name);
  return table.AlphabetLoaded;
}

soundex::CoderSettings SettingsOf(const SoundexOptions& options) {
  return {options.russell, options.fold_accents,
          options.alphabet ? &options.alphabet->table().table : nullptr};
}

uint32_t CodeOf(std::string_view cp437, const soundex::CoderSettings& settings) {
  return soundex::SoundexCharacters(reinterpret_cast<const uint8_t*>(cp437.data()), cp437.size(),
                                    settings);
}

// The characters of a packed code, the first in the low byte; CODE then holds a NUL.
size_t Unpack(uint32_t characters, char* code) {
  size_t length = 0;
  for (; characters != 0; characters >>= 8) code[length++] = char(characters & 0xFF);
  code[length] = '\0';
  return length;
}

// The code of UTF8, or false for invalid UTF-8.
bool CodeUtf8(std::string_view utf8, const soundex::CoderSettings& settings, uint32_t& code) {
  Cp437Name name;
  if (!name.From(utf8)) return false;
  code = CodeOf(name.text, settings);
  return true;
}

}  // namespace

std::optional<Alphabet> Alphabet::Load(std::string_view file_name) {
  auto table = std::make_shared<Table>();
  if (!ReadTable(file_name, table->table)) return std::nullopt;
  return Alphabet(std::move(table));
}

std::string Alphabet::Name() const { return table_->table.AlphabetName.Str(); }

std::string Soundex(std::string_view name, const SoundexOptions& options) {
  char code[CodeLength + 1];
  const size_t length = Unpack(CodeOf(name, SettingsOf(options)), code);
  return std::string(code, length);
}

std::optional<std::string> SoundexUtf8(std::string_view name, const SoundexOptions& options) {
  uint32_t characters = 0;
  if (!CodeUtf8(name, SettingsOf(options), characters)) return std::nullopt;
  char code[CodeLength + 1];
  const size_t length = Unpack(characters, code);
  return std::string(code, length);
}

}  // namespace quilmark

extern "C" {

size_t quilmark_soundex_with(const quilmark_alphabet* alphabet, const char* utf8, size_t length,
                             unsigned options, char code[5]) {
  code[0] = '\0';
  if (utf8 == nullptr && length != 0) return QUILMARK_INVALID_UTF8;
  try {
    uint32_t characters = 0;
    if (!quilmark::CodeUtf8({utf8, length}, quilmark::SettingsOf(alphabet, options), characters))
      return QUILMARK_INVALID_UTF8;
    return quilmark::Unpack(characters, code);
  } catch (...) {  // out of memory for a long name: no exception may cross into C
    return QUILMARK_INVALID_UTF8;
  }
}

size_t quilmark_soundex(const char* utf8, size_t length, unsigned options, char code[5]) {
  return quilmark_soundex_with(nullptr, utf8, length, options, code);
}

quilmark_alphabet* quilmark_alphabet_load(const char* path) {
  if (path == nullptr) return nullptr;
  auto* alphabet = new (std::nothrow) quilmark_alphabet;
  if (alphabet == nullptr) return nullptr;
  try {
    if (quilmark::ReadTable(path, alphabet->table)) return alphabet;
  } catch (...) {  // out of memory: no exception may cross into C
  }
  delete alphabet;
  return nullptr;
}

void quilmark_alphabet_free(quilmark_alphabet* alphabet) { delete alphabet; }

}  // extern "C"
