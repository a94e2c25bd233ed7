#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) in a
# build folder of their own and runs each for a bounded time on its corpus.
#   tests/fuzz/run.sh [seconds per target, default 10]
# Skips (exit 0) where clang is not installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-10}
cxx=$(command -v clang++-14 || command -v clang++ || true)
cc=$(command -v clang-14 || command -v clang || true)
if [ -z "$cxx" ]; then
  echo "fuzz: clang not found, skipped"
  exit 0
fi
build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DNUTREVO_FUZZ=ON -DNUTREVO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
targets=(fuzz_record fuzz_ini fuzz_hexstore fuzz_numbers)
cmake --build "$build" --target "${targets[@]}"
for t in "${targets[@]}"; do
  scratch=$(mktemp -d)
  # New inputs go to the scratch folder; the checked-in corpus is only read.
  status=0
  "$build/tests/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 "$scratch" "tests/fuzz/$t" \
    >"$scratch.log" 2>&1 || status=$?
  grep -E "^(stat::number_of_executed_units|==.*ERROR|SUMMARY)|Done" "$scratch.log" || true
  rm -rf "$scratch" "$scratch.log"
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $t failed" >&2
    exit 1
  fi
done
