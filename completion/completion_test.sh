#!/usr/bin/env bash
# Completes soundex command lines through the completion script as bash-completion
# runs it, and checks the candidates.
#   completion_test.sh COMPLETION_SCRIPT SOUNDEX_DIR
set -uo pipefail
script=$1
PATH="$(cd "$2" && pwd):$PATH"
bash_completion=/usr/share/bash-completion/bash_completion
[[ -r $bash_completion ]] || {
  echo "bash-completion is not installed" >&2
  exit 1
}
# shellcheck disable=SC1090
source "$bash_completion"
# shellcheck disable=SC1090
source "$script"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" && touch table.dat other.txt

failed=0
# complete LINE: the candidates for the last word of LINE, sorted, on one line.
complete_line() {
  COMP_LINE=$1
  COMP_POINT=${#COMP_LINE}
  read -ra COMP_WORDS <<<"$COMP_LINE"
  [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _soundex soundex "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() {
  local got
  got=$(complete_line "$1")
  if [[ " $got" != *" $2 "* ]]; then
    echo "'$1': got '$got', want '$2' among them" >&2
    failed=1
  fi
}
reject() {
  local got
  got=$(complete_line "$1")
  if [[ " $got" == *" $2 "* ]]; then
    echo "'$1': got '$got', which should not hold '$2'" >&2
    failed=1
  fi
}
expect "soundex --alg" "--algorithm"
expect "soundex --" "--skip-invalid"
expect "soundex --" "--codes-only"
expect "soundex --algorithm " "daitch-mokotoff"
expect "soundex --algorithm co" "cologne"
reject "soundex --algorithm co" "miracode"
expect "soundex --encoding " "cp437"
expect "soundex --alphabet " "table.dat"
expect "soundex --alphabet ta" "table.dat"
reject "soundex --alphabet ta" "other.txt"
exit $failed
