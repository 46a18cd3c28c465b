// The table of codes as lines of tab-separated fields, for the checks that the manual pages,
// the README and the front ends agree with it (scripts/check_code_lists.py,
// scripts/check_code_names.py): the name, the tool's name, the aliases, the variant, the
// title, the example and its code, and the variant's code of it.
#include <cstdio>
#include <string>

#include "quilmark/codes.h"
#include "tools/tool_options.h"

int main() {
  size_t count = 0;
  const quilmark_code* codes = quilmark_codes(&count);
  for (size_t i = 0; i < count; ++i) {
    const quilmark_code& c = codes[i];
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", c.name,
                quilmark::tool_options::ToolName(c.name).c_str(), c.aliases,
                c.variant != nullptr ? c.variant : "", c.title, c.example, c.example_code,
                c.variant_example_code != nullptr ? c.variant_example_code : "");
  }
  return 0;
}
