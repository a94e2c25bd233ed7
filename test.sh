#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless through CTest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
# The readers under libFuzzer for a few seconds each, where clang is installed.
tests/fuzz/run.sh 5
# The smoke test starts the installed program from its own portable folder.
rm -rf build/installed
cmake --install build --prefix build/installed >/dev/null
cd build && ctest --output-on-failure -j2
