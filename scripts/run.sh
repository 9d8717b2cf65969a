#!/usr/bin/env bash
# Builds Mirtal 32 and runs it: on the cartridge named, or on the demo cartridge.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build --target mirtal32 demo_cartridge
exec build/mirtal32 "${@:-build/demo/demo.nes}"
