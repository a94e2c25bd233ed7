#!/usr/bin/env bash
# Installs what is missing, builds, installs Nutrevo into dist/Nutrevo and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target nutrevo
cmake --install build --prefix dist/Nutrevo
exec dist/Nutrevo/nutrevo
