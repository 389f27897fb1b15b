#!/bin/sh
# Writes the seeds of both plugin targets from the QAV reader's seeds (fuzz/qav/seeds), one file
# of each storage method, each in its target's own input form:
#   seeds/qt_image_handler/    the QAV file as it is;
#   seeds/pixbuf_incremental/  one byte that sets the chunk length (the byte's value + 1), then
#                              the QAV file. The chunks split the headers (7), follow them
#                              (64, 256) or come a byte at a time (1).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
from=$here/../qav/seeds
qt=$here/seeds/qt_image_handler
pixbuf=$here/seeds/pixbuf_incremental
mkdir -p "$qt" "$pixbuf"
for pair in rle-1bit:006 rle-8bit:377 huffman-packed:000 fractal-8px:077; do
  name=${pair%:*}
  cp "$from/$name.qav" "$qt/$name.qav"
  { printf "\\${pair#*:}"; cat "$from/$name.qav"; } >"$pixbuf/$name.qav"
done
