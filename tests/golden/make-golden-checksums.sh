#!/bin/sh
# Makes the list of decoded pictures again, after a change to a decoder that is meant to change
# what a sample, seed or crafted test file shows, or after adding one:
#
#   tests/golden/make-golden-checksums.sh [BUILD_DIR]
#
# BUILD_DIR (default: build) is a configured build tree of this checkout; the program that
# writes the list is built there. It asks ImageMagick for its rendering of the GIF files that
# it shows as we do, and leaves the list as it was when a picture differs from its rendering.
# Review the difference (git diff) before committing it.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target make_golden_checksums
list=$here/decoded-checksums.txt
"$build/bin/make_golden_checksums" >"$list.new" || { rm -f "$list.new"; exit 1; }
mv "$list.new" "$list"
