#!/bin/sh
# Writes small seed GIF files for fuzz_gif_decode into the given folder (default: seeds beside
# this script).
set -eu
out=${1:-$(dirname "$0")/seeds}
mkdir -p "$out"
convert=/usr/bin/convert
"$convert" -size 1x1 xc:red "$out/one-pixel.gif"
"$convert" -size 17x9 gradient:red-blue "$out/gradient.gif"
"$convert" -size 13x21 gradient:green-yellow -interlace GIF "$out/interlaced.gif"
"$convert" -size 8x8 xc:none -fill blue -draw 'rectangle 2,2 5,5' "$out/transparent.gif"
"$convert" -delay 10 -size 6x6 xc:red -size 6x6 xc:lime -page +2+1 -size 3x3 xc:blue \
  "$out/animated.gif"
"$convert" -size 16x16 plasma:fractal -colors 200 "$out/many-colours.gif"
# Every disposal in turn (background, previous, none) on a transparent screen, a frame without
# a delay, looping twice.
"$convert" -loop 2 -dispose Background -delay 5 -size 8x8 xc:none -fill red \
  -draw 'rectangle 1,1 4,4' -dispose Previous -delay 0 -page +3+3 -size 4x4 xc:blue \
  -dispose None -delay 7 -page +0+5 -size 6x2 xc:lime "$out/disposals.gif"
