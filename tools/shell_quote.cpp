#include "tools/shell_quote.h"

#include <cstdint>

#include "text/codepage.h"

namespace quilmark::shell_quote {
namespace {

// Whether CP, a valid character, is written as it is.
bool Shown(char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;
  if (cp >= 0x2028 && cp <= 0x202E) return false;
  if (cp >= 0x2066 && cp <= 0x2069) return false;
  return true;
}

// The length of the character at the start of S when it is shown as it is, else 0.
size_t ShownLength(std::string_view s) {
  char32_t cp = 0;
  const int length = text::DecodeUtf8(s, cp);
  return length > 0 && Shown(cp) ? size_t(length) : 0;
}

void AppendEscape(uint8_t byte, std::string& out) {
  constexpr char Named[] = "abtnvfr";  // 7 to 13, as $'...' names them
  out += '\\';
  if (byte >= 7 && byte <= 13) {
    out += Named[byte - 7];
    return;
  }
  out += char('0' + (byte >> 6));
  out += char('0' + ((byte >> 3) & 7));
  out += char('0' + (byte & 7));
}

bool NeedsEscapes(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = ShownLength(text.substr(i));
    if (length == 0) return true;
    i += length;
  }
  return false;
}

}  // namespace

std::string Quoted(std::string_view text) {
  // A quote in plain text reads best in double quotes, when nothing in it is special there.
  if (text.find('\'') != std::string_view::npos &&
      text.find_first_of("\"$`\\!") == std::string_view::npos && !NeedsEscapes(text))
    return '"' + std::string(text) + '"';
  std::string out = "'";
  bool quoted = true;  // within '...'
  for (size_t i = 0; i < text.size();) {
    const size_t length = ShownLength(text.substr(i));
    if (length == 0) {
      if (quoted) out += "'$'";
      else out.pop_back();  // the escapes before go on in the same $'...'
      AppendEscape(uint8_t(text[i]), out);
      out += '\'';
      quoted = false;
      ++i;
      continue;
    }
    if (!quoted) out += '\'';
    quoted = true;
    if (text[i] == '\'') out += "'\\''";
    else out.append(text.substr(i, length));
    i += length;
  }
  if (quoted) out += '\'';
  return out;
}

}  // namespace quilmark::shell_quote
