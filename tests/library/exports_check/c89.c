/* The C headers as the oldest C compilers read them. */
#include "quilmark/codes.h"
#include "quilmark/phonetic.h"
#include "quilmark/soundex.h"

int quilmark_headers_compile_as_c89(void) { return QUILMARK_VERSION_MAJOR; }
