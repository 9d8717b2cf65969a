#!/usr/bin/env bash
# Builds Mirtal 32 and runs its whole test suite, then the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer (MIRTAL_TEST_SANITIZE=0 skips that second run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"

if [ "${MIRTAL_TEST_SANITIZE:-1}" != 0 ]; then
  cmake --preset asan
  cmake --build --preset asan
  ctest --preset asan -j "$(nproc)"
fi
