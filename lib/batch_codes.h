#pragma once
// The vector kernel's batch coder: thirty-two names of at most sixteen bytes of printable
// ASCII coded at once, one name to each byte of a register and one register to each place
// of the names, so that every step of the coder serves all thirty-two. The names it does
// not take (longer, beyond ASCII, above the highest character of the coding, null, or too
// near the end of their page to be read past) go one by one to the short-name coder and
// the general way, which give the same codes.
#include <cstddef>
#include <cstdint>

#include "soundex/short_names.h"
#include "soundex/soundex.h"

#if defined(QUILMARK_SHORT_NAMES)

namespace quilmark::short_codes {
struct ShortTables;
}

namespace quilmark::batch_codes {

// The names of one batch, and the longest name it takes.
constexpr size_t BatchNames = 32;
constexpr size_t BatchLength = 16;
// A batch that leaves more names than this to the others gives way to the coder of one
// name for the next GiveWayBatches batches' names, for which it is the faster: names
// beyond ASCII, or longer, come in runs. The batch is tried again after them.
constexpr int MostLeft = int(BatchNames / 4);
constexpr size_t GiveWayBatches = 16;

// The packed codes (soundex::PackCode, 0 for a name without a letter) of the names at
// NAMES, of which sixteen bytes each may be read, with their LENGTH (at most BatchLength)
// in the bytes of a register, by T's coding, into CODES (aligned to 32 bytes); returns a
// bit for each name left to the others (a byte not printable ASCII, or above the coding's
// highest), whose code is then not one to use.
[[QUILMARK_SHORT_NAMES_TARGET]] uint32_t CodeBatch(const short_codes::ShortTables& t,
                                                   const char* const* names, __m256i length,
                                                   uint32_t (&codes)[BatchNames]);

// quilmark_soundex_many for the vector kernel (library_codes::ShortUtf8Many gives the same).
size_t BatchUtf8Many(const char* const* names, const size_t* lengths, size_t count,
                     const soundex::CoderSettings& settings, char* codes);

}  // namespace quilmark::batch_codes

#endif
