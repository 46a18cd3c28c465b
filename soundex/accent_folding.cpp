// Accented letters fold to their base letters so that Müller codes as Muller.
#include "soundex/accent_folding.h"

#include "soundex/soundex.h"

namespace quilmark::soundex {

void FoldAccent(uint8_t& ch) {
  if (FoldAccents) ch = FoldTable[ch];
}

}  // namespace quilmark::soundex
