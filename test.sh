#!/usr/bin/env bash
# Installs what is missing, runs the gates, builds and runs every test headless
# through CTest. The gates, in order (NUTREVO_GATES chooses them):
#   format  clang-format --dry-run --Werror over the tracked C++ files
#   lint    the conventions of CONTRIBUTING.md: Safe::connect, Look's colours,
#           includes between window areas, include cycles (scripts/lint.pl)
#   strict  the build with -Werror (-Wshadow -Wold-style-cast -Wpedantic) and
#           the assertions of the standard library and of Qt, whole suite
#   tidy    clang-tidy with .clang-tidy over src/
#   asan    a second build with AddressSanitizer and UBSan, whole suite
#           without the benchmarks
# After the build the readers run under libFuzzer for a few seconds each.
# By default: format lint strict. Everything: NUTREVO_GATES="format lint strict tidy asan".
# Any failing gate fails the script; the strict build's CTest summary is
# printed last.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

gates=" ${NUTREVO_GATES:-format lint strict} "
want() { [[ $gates == *" $1 "* ]]; }
gate() { printf '\n== %s\n' "$*"; }
# Objects are shared with other checkouts of the tree where ccache is there.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
fi
configure() { # folder, options...
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "${launcher[@]}" "$@" >/dev/null
}
# The smoke test starts the installed program from its own portable folder.
install_for_smoke() {
    rm -rf "$1/installed"
    cmake --install "$1" --prefix "$1/installed" >/dev/null
}

if want format; then
    gate "format: clang-format --dry-run --Werror"
    { git ls-files -- '*.cpp' '*.h' 2>/dev/null || find src tests bench tools -name '*.cpp' -o -name '*.h'; } |
        xargs -r clang-format --dry-run --Werror
fi

if want lint; then
    gate "lint: scripts/lint.pl"
    perl scripts/lint.pl
fi

strict=OFF
want strict && strict=ON
gate "build (-Werror and assertions: $strict)"
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUTREVO_WERROR=$strict \
    -DNUTREVO_TEST_CHECKS=$strict -DNUTREVO_SANITIZE=
cmake --build build
install_for_smoke build

gate "fuzz: the readers under libFuzzer, a few seconds each where clang is installed"
tests/fuzz/run.sh 5

if want tidy; then
    gate "clang-tidy: .clang-tidy over src/"
    scripts/tidy.sh build src
fi

if want asan; then
    gate "AddressSanitizer and UBSan: whole suite, no benchmarks"
    # The build's own tools (the manual printer) run under the sanitizers too;
    # leaks are checked in the tests only.
    export ASAN_OPTIONS=detect_leaks=0
    configure build-asan -DCMAKE_BUILD_TYPE=Debug -DNUTREVO_WERROR=ON -DNUTREVO_TEST_CHECKS=ON \
        -DNUTREVO_SANITIZE=address,undefined -DNUTREVO_BENCH=OFF
    cmake --build build-asan
    install_for_smoke build-asan
    (
        cd build-asan
        # No strict string checks: they read past the end of a buffer that the
        # X keyboard library legally hands to strndup without a terminator.
        export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
        export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        ctest --output-on-failure -j2
    )
fi

gate "whole suite"
cd build && ctest --output-on-failure -j2
