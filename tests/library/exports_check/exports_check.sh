#!/usr/bin/env bash
# Lists what the shared object MODULE exports beyond its own symbols (OWN...), and fails
# when anything but the coder library's interface (quilmark_*, the quilmark:: C++
# interface) or the C++ runtime's own templates is among them.
set -euo pipefail
module=$1
shift
own=" $* "
bad=0
while read -r name; do
  [[ -z "$name" || "$own" == *" $name "* ]] && continue
  demangled=$(c++filt "$name")
  case "$demangled" in
    quilmark_* | quilmark::*) ;;
    # Instances of the standard library's templates keep the visibility its headers give.
    std::* | __gnu_cxx::* | "typeinfo for std::"* | "typeinfo name for std::"* | \
      "vtable for std::"* | "guard variable for std::"* | operator\ new* | operator\ delete*) ;;
    _init | _fini | _edata | _end | __bss_start) ;;
    *)
      echo "exported: $demangled ($name)"
      bad=1
      ;;
  esac
done < <(nm -D --defined-only --format=posix "$module" | awk '{print $1}')
exit $bad
