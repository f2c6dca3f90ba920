#!/usr/bin/env bash
# Installs, builds and starts Kurvel on the sample catalogue.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKURVEL_BENCH=OFF
cmake --build build -j"$(nproc)" --target kurvel
exec ./build/kurvel
