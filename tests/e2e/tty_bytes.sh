#!/bin/bash
# A program for the terminal under test: puts its tty into raw mode, switches on the
# terminal modes named in its arguments, and appends every byte it reads to a file as
# two hex digits and a blank, so a test sees exactly what a key or a click sent.
#
#   tty_bytes.sh OUT [alt] [app-cursor] [app-keypad] [x10-mouse] [normal-mouse]
#
# OUT.ready appears once the modes are on: keys pressed before then would reach the
# terminal in cooked mode. Ctrl+D (byte 04) ends it and puts the terminal back.
out="$1"
shift
# Each mode: the sequence that switches it on, a "|", the one that switches it off.
declare -A MODES=(
  [alt]=$'\e[?1049h|\e[?1049l'
  [app-cursor]=$'\e[?1h|\e[?1l'
  [app-keypad]=$'\e=|\e>'
  [x10-mouse]=$'\e[?9h|\e[?9l'
  [normal-mouse]=$'\e[?1000h|\e[?1000l'
)
reset=''
for mode in "$@"; do
  sequences="${MODES[$mode]:?unknown mode $mode}"
  printf '%s' "${sequences%|*}"
  reset+="${sequences#*|}"
done
stty raw -echo
# Only the modes switched on are switched off: leaving an alternate screen never entered
# would move the cursor.
trap 'stty sane; printf "%s" "$reset"' EXIT
printf 'reading keys\r\n'
: >"$out"
: >"$out.ready"
# One byte at a time, in the C locale so that a byte above 127 is read as itself; a NUL
# byte ends the read with an empty value. The bytes come through cat: read on the tty
# itself would set the tty's modes of its own.
export LC_ALL=C
exec 3< <(exec cat)
cat_pid=$!
while IFS= read -r -n1 -d '' -u 3 byte; do
  if [ -z "$byte" ]; then hex=00; else printf -v hex '%02x' "'$byte"; fi
  [ "$hex" = 04 ] && break
  printf '%s ' "$hex" >>"$out"
done
kill "$cat_pid"
