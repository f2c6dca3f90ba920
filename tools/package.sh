#!/usr/bin/env bash
# Builds the Debian package of Kurvel, for every user of a machine, into
# build-deb/kurvel_<version>_<arch>.deb, and checks it with lintian (which
# fails it on any error or warning). Install it with: sudo apt install ./build-deb/kurvel_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-deb
# Debian's own compiler and linker flags, with every hardening it knows.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DKURVEL_SYSTEM_INSTALL=ON \
  -DKURVEL_TESTS=OFF -DKURVEL_BENCH=OFF -DKURVEL_WERROR=ON
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/kurvel_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/kurvel_*.deb)
lintian --info --fail-on error,warning "$deb"
echo "$deb"
