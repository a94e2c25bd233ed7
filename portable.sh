#!/usr/bin/env bash
# Builds Nutrevo and makes dist/Nutrevo-portable/: the program with the Qt
# libraries and plugins it uses, so the folder starts on a Linux machine where
# Qt 6 is not installed. Copy the whole folder; start it with ./nutrevo.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target nutrevo
scripts/make-portable.sh build dist/Nutrevo-portable
