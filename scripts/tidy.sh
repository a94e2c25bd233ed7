#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the program's sources
# below the given folders (default: src), with the compile commands of a built
# folder (default: build). Any finding fails the run.
#   scripts/tidy.sh [build-folder] [folder...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
[ $# -gt 0 ] || set -- src
tidy=$(command -v clang-tidy || command -v clang-tidy-14)
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: build first"; exit 1; }
find "$@" -name '*.cpp' -print0 | sort -z |
    xargs -0 -r -P2 -n4 "$tidy" -p "$build" --quiet --warnings-as-errors='*'
