#!/usr/bin/env bash
# Installs, builds and runs every test (also under the sanitizers), then
# checks the Debian package installed for every user (tools/check-package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKURVEL_WERROR=ON
cmake --build build -j"$(nproc)"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure)
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKURVEL_WERROR=ON -DKURVEL_SANITIZE=ON -DKURVEL_BENCH=OFF
cmake --build build-asan -j"$(nproc)"
(cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure)
# Last, the Debian package installed, run as an ordinary user and purged.
[ "${KURVEL_SKIP_PACKAGE:-0}" = 1 ] || bash tools/check-package.sh
