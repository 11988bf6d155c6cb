#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs them all.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DRT_SANITIZE=ON >/dev/null
cmake --build build/test -j"$(nproc)"
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp  # leaks kept by the system's libraries
ctest --test-dir build/test --output-on-failure -j"$(nproc)" "$@"
