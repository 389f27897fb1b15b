#!/bin/sh
# Writes the seeds of fuzz_qav_decode_rgba into the given folder (default: seeds beside this
# script): each seed of the reader's fuzz target with four option bytes in front, in a few
# combinations (the library's own limit or a small one, a cancelling callback or none, the
# stored passes or a count of their own, the whole grid or a reduced one).
#
#   fuzz/libqav/make-seeds.sh [FOLDER]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/seeds}
mkdir -p "$out"
for seed in "$here"/../qav/seeds/*.qav; do
  name=$(basename "$seed" .qav)
  # max_pixels/64, cancel after pass, passes, reduction exponent
  for options in "0 0 0 0" "0 2 5 1" "4 0 33 3" "1 1 1 2"; do
    set -- $options
    label=$(printf '%s-%s-%s-%s' "$1" "$2" "$3" "$4")
    { printf "\\$(printf '%03o' "$1")\\$(printf '%03o' "$2")\\$(printf '%03o' "$3")\\$(printf '%03o' "$4")"
      cat "$seed"; } > "$out/$name-$label"
  done
done
