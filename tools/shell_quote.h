#pragma once
// Text from the command line quoted for a message on a terminal, as the core utilities
// quote it: in single quotes, and every byte that could act on the terminal or that a
// reader could not see written as a $'...' escape. Pasted into a shell, the quoted text
// is the argument again, byte for byte.
#include <string>
#include <string_view>

namespace quilmark::shell_quote {

// 'Smith', "O'Brien", 'a'$'\033'']0;x'$'\a'. Escaped are the control characters, DEL,
// the C1 controls, bytes that are not UTF-8, and the characters that change how a line
// reads: the line and paragraph separators and the bidirectional embeddings, overrides
// and isolates.
std::string Quoted(std::string_view text);

}  // namespace quilmark::shell_quote
