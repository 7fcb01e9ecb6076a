#!/bin/sh
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a while.
# Usage: fuzz/run.sh [seconds per target, default 60]. Not part of the test command.
# Inputs go up to 64 KiB: far past the nesting bound of the JSON readers, and past the
# line reader's bound, which its target takes from the input.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
# The libraries get coverage instrumentation too, so the fuzzer sees into the readers.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTEVRA_FUZZ=ON -DTEVRA_BUILD_WINDOW=OFF -DTEVRA_BUILD_TESTS=OFF -DTEVRA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
status=0
for source in fuzz/*.cpp; do
  target=$(basename "$source" .cpp)
  cmake --build build-fuzz --target "fuzz_$target" -j2
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  cp fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
  echo "== fuzz_$target for ${seconds}s"
  if ! "build-fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
       -artifact_prefix="build-fuzz/$target-" "$corpus"; then
    echo "fuzz_$target found a failure (see build-fuzz/$target-*)"
    status=1
  fi
done
exit "$status"
