#!/usr/bin/env bash
# Builds the Debian package build/nutrevo_<version>_amd64.deb: the program in
# /usr/lib/nutrevo with /usr/bin/nutrevo, the menu entry, the icon and the manual.
#   sudo apt install ./build/nutrevo_*_amd64.deb
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what the package holds (the program pulls in the manual, the store
# writer and the food table); the tests and benchmarks are ./test.sh's.
cmake --build build --target nutrevo
(cd build && cpack -G DEB)
