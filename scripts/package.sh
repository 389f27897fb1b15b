#!/usr/bin/env bash
# Builds a Release configuration of what the packages hold (no tests, no benchmarks) and
# writes the Debian packages with CPack: qavshow, libqav1, libqav-dev and python3-qav. The
# paths of the .deb files are the last four lines printed, qavshow's the very last.
#
#   scripts/package.sh [BUILD_DIR]     (default: build-package)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-package}
"$top/scripts/install-deps.sh"

# Debian's hardening flags, all of them (stack protector, fortified functions, read-only
# relocations bound at start), given on every configure so that a rerun keeps them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
ldflags=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags"

rm -rf "$build/_CPack_Packages"
"$top/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQAV_BUILD_TESTS=OFF -DQAV_BUILD_BENCH=OFF -DQAV_SANITIZE=OFF -DQAV_FUZZ=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)

# CPack gives a package with a library in /usr/lib scripts that run ldconfig, whatever the
# package's own triggers say. libqav1's trigger already has libc's ldconfig run, so its scripts
# only repeat that: they are taken out, as a package built with debhelper has none.
without_ldconfig_scripts() {
  local deb=$1 unpacked
  unpacked=$(mktemp -d)
  dpkg-deb -R "$deb" "$unpacked"
  grep -qx 'activate-noawait ldconfig' "$unpacked/DEBIAN/triggers"
  rm -f "$unpacked/DEBIAN/postinst" "$unpacked/DEBIAN/postrm"
  dpkg-deb --root-owner-group -Zxz -b "$unpacked" "$deb" >/dev/null
  rm -rf "$unpacked"
}
without_ldconfig_scripts "$(ls "$build"/libqav1_*.deb)"
for package in libqav1 libqav-dev python3-qav qavshow; do
  ls "$build"/"${package}"_*.deb
done
