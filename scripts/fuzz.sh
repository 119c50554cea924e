#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target name filter]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
filter="${2:-}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELKPOS_BUILD_FUZZ=ON -DVELKPOS_BUILD_TESTS=OFF -DVELKPOS_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)"
for bin in build-fuzz/tests/fuzz/*_fuzz; do
  name=$(basename "$bin")
  [[ -n "$filter" && "$name" != *"$filter"* ]] && continue
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  echo "== $name ($seconds s)"
  "$bin" -max_total_time="$seconds" -max_len=65536 -timeout=10 "$corpus"
done
