#!/usr/bin/env bash
# Builds the app (release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/node_path.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEVRA_BUILD_TESTS=OFF -DTEVRA_BUILD_BENCH=OFF >/dev/null
cmake --build build --target tevra-terminal -j"$(nproc)"
exec ./build/tevra-terminal "$@"
