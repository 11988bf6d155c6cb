#!/usr/bin/env bash
# Builds a Release build and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DRT_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target repairtown
exec build/release/repairtown "$@"
