#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a normal build with g++; the web site
# built with emscripten and tested in Chromium and Firefox against that build's qavconv; the same
# tests in a clang build with AddressSanitizer and UndefinedBehaviorSanitizer, and the
# end-to-end test of the real window under Xvfb; then the build without Qt, which also holds
# the fuzz targets, runs its tests and every fuzz target for 20 s over its seeds and past
# findings, and the Qt image handler's fuzz target in a small fuzz build with Qt; then the
# Debian packages, checked by lintian.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

jobs=$(nproc)
# Each stage's heading says how long the run has taken so far.
stage() { echo "== $1 ($((SECONDS / 60)) min $((SECONDS % 60)) s in)"; }
export QT_QPA_PLATFORM=offscreen

stage "normal build (g++)"
CC=gcc CXX=g++ "$top/scripts/build.sh" "$top/build-test" -DQAV_BUILD_BENCH=ON
(cd "$top/build-test" && ctest --output-on-failure -j "$jobs")

stage "the web site (emscripten) and its tests in Chromium and Firefox, held to qavconv"
# The build's output is shown as it runs and kept, for the site's path on its last line.
"$top/scripts/web.sh" | tee "$top/build-test/web-output.txt"
# Firefox is driven by puppeteer-core from npm (WebDriver BiDi, no driver binary), as locked.
npm ci --prefix "$top/web/tests/firefox" --no-audit --no-fund --loglevel=error
QAV_SITE=$(tail -n 1 "$top/build-test/web-output.txt") QAVCONV="$top/build-test/bin/qavconv" \
  /usr/bin/python3 -m unittest discover -s "$top/web/tests" -v

stage "sanitizer build (clang, ASan + UBSan)"
CC=clang CXX=clang++ "$top/scripts/build.sh" "$top/build-test-asan" -DQAV_SANITIZE=ON \
  -DQAV_BUILD_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$top/build-test-asan" && ctest --output-on-failure -j "$jobs")

stage "build without Qt, with the fuzz targets (clang, libFuzzer, ASan + UBSan)"
CC=clang CXX=clang++ "$top/scripts/build.sh" "$top/build-test-fuzz" -DQAV_FUZZ=ON \
  -DQAV_BUILD_GUI=OFF -DQAV_BUILD_BENCH=OFF
(cd "$top/build-test-fuzz" && ctest --output-on-failure -j "$jobs")
QAV_FUZZ_BUILD="$top/build-test-fuzz" "$top/scripts/fuzz.sh" 20

stage "the Qt image handler's fuzz target (clang, libFuzzer, ASan + UBSan, with Qt)"
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-test-fuzz-qt" -G Ninja -DQAV_WERROR=ON \
  -DQAV_FUZZ=ON -DQAV_BUILD_GUI=ON -DQAV_BUILD_TESTS=OFF -DQAV_BUILD_BENCH=OFF >/dev/null
QAV_FUZZ_BUILD="$top/build-test-fuzz-qt" "$top/scripts/fuzz.sh" 20 fuzz_qt_image_handler

stage "Debian packages (Release build) and lintian"
# The package script's output is shown as it runs and kept, for the paths on its last lines.
"$top/scripts/package.sh" | tee "$top/build-test/package-output.txt"
mapfile -t debs < <(tail -n 4 "$top/build-test/package-output.txt")
lintian --fail-on error --tag-display-limit 0 "${debs[@]}"
echo "== all stages passed in $((SECONDS / 60)) min $((SECONDS % 60)) s"
