#!/usr/bin/env bash
# What the page costs a user against the peers a user knows, in one run on one machine.
# Run by hand, not by CI:
#
#   bench/tui_bench.sh [QUILMARK_BINARY] [extra tui_bench.py options]
#
# QUILMARK_BINARY defaults to build/default/app/quilmark. Each program runs in a fresh
# pseudo-terminal (80 x 25, TERM=xterm-256color by default) through bench/tui_bench.py:
# - first frame: from start until the output has been quiet for 150 ms, less those 150 ms;
# - bytes/char: what the program writes for each of ten typed letters (median, and the
#   largest); 1 is the character alone;
# - idle wake-ups and CPU: context switches and time on a CPU (schedstat) over 5 s idle;
# - Esc to exit: from Esc written until the process has ended;
# - peak RSS: the process's VmHWM just before it ends.
# The peers are dialog and whiptail (Debian dialog, whiptail) with an --inputbox, where
# installed. Median of three runs each. Needs python3 (standard library only).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
quilmark=${1:-$repo/build/default/app/quilmark}
shift || true
[[ -x $quilmark ]] || { echo "tui_bench: no quilmark binary at $quilmark" >&2; exit 1; }

programs=("quilmark=$quilmark")
command -v dialog >/dev/null && programs+=("dialog=dialog --inputbox Name 8 40")
command -v whiptail >/dev/null && programs+=("whiptail=whiptail --inputbox Name 8 40")
exec python3 "$here/tui_bench.py" "$@" "${programs[@]}"
