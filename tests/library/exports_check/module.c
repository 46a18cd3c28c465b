/* A shared object of another project's (a database module, say) that links the static
 * coder library: what it exports of the library must be the library's interface alone. */
#include <string.h>

#include "quilmark/phonetic.h"

__attribute__((visibility("default"))) size_t module_code(const char *name, char code[5]) {
  char codes[QUILMARK_DAITCH_MOKOTOFF_MAX + 1];
  quilmark_daitch_mokotoff(name, strlen(name), 0, codes, sizeof codes);
  return quilmark_soundex(name, strlen(name), 0, code);
}
