#!/usr/bin/env bash
# Builds the web site into build-web/site/ (the codec in WebAssembly, its worker, qav.js and the
# page) and prints that folder's path as its last line.
#   scripts/web.sh                 build
#   scripts/web.sh --serve [PORT]  build, then serve the site on 127.0.0.1 (default port 8642)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-web"
site="$build/site"

serve=false
port=8642
if [ "${1:-}" = "--serve" ]; then
  serve=true
  port=${2:-$port}
elif [ $# -gt 0 ]; then
  echo "usage: scripts/web.sh [--serve [PORT]]" >&2
  exit 2
fi

# Debian's emscripten finds its JavaScript parser among Debian's node modules.
export NODE_PATH=/usr/share/nodejs
# Its cache is frozen with the system libraries built; nothing is fetched or built into it.
mkdir -p "$build"
if ! emcmake cmake -S "$top/web" -B "$build/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQAV_WERROR=ON >"$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  exit 1
fi
cmake --build "$build/wasm" --target qav-codec

rm -rf "$site"
mkdir -p "$site"
cp "$build/wasm/qav-codec.js" "$build/wasm/qav-codec.wasm" "$site/"
cp "$top"/web/site/* "$site/"
cp "$top/desktop/io.github.qavshow.QavShow.svg" "$site/icon.svg"
cp "$top/LICENSE" "$site/LICENSE"

if $serve; then
  echo "Serving $site on http://127.0.0.1:$port/ (Ctrl+C ends)" >&2
  cd "$site"
  /usr/bin/python3 -m http.server --bind 127.0.0.1 "$port" >&2 &
  server=$!
  trap 'kill "$server" 2>/dev/null' EXIT INT TERM
  echo "$site"
  wait "$server"
else
  echo "$site"
fi
