#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target name filter]
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_JOBS (parallel build jobs, default all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
filter="${2:-}"
build="${FUZZ_BUILD_DIR:-build-fuzz}"
jobs="${FUZZ_JOBS:-$(nproc)}"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELKPOS_BUILD_FUZZ=ON -DVELKPOS_BUILD_TESTS=OFF -DVELKPOS_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target velkpos_fuzz
for bin in "$build"/tests/fuzz/*_fuzz; do
  name=$(basename "$bin")
  [[ -n "$filter" && "$name" != *"$filter"* ]] && continue
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "== $name ($seconds s)"
  "$bin" -max_total_time="$seconds" -max_len=65536 -timeout=10 "$corpus"
done
