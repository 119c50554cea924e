#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds, from a
# working corpus under the build folder seeded with tests/fuzz/corpus/<target>/. Prints the runs
# of each target; ends non-zero when a target finds a crash (the input is kept under
# <build>/artifacts/<target>/: add it to the seed corpus with the fix).
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target name filter]
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_JOBS (parallel build jobs, default all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
filter="${2:-}"
build="$(realpath -m "${FUZZ_BUILD_DIR:-build-fuzz}")"
jobs="${FUZZ_JOBS:-$(nproc)}"
scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELKPOS_BUILD_FUZZ=ON -DVELKPOS_BUILD_TESTS=OFF -DVELKPOS_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target velkpos_fuzz
# The targets touch no local files of the user.
export VELKPOS_DATA_DIR="$build/data"
mkdir -p "$VELKPOS_DATA_DIR" "$build/logs"
summary=()
crashed=()
for bin in "$build"/tests/fuzz/*_fuzz; do
  name=$(basename "$bin")
  [[ -n "$filter" && "$name" != *"$filter"* ]] && continue
  corpus="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  log="$build/logs/$name.log"
  mkdir -p "$corpus" "$artifacts"
  echo "== $name ($seconds s)"
  if "$bin" -max_total_time="$seconds" -max_len=65536 -timeout=10 -artifact_prefix="$artifacts/" \
      "$corpus" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
    runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -1)
    summary+=("$name: ${runs:-?} runs, no crash")
  else
    tail -n 40 "$log"
    summary+=("$name: CRASH (log $log, input under $artifacts)")
    crashed+=("$name")
  fi
done
printf '%s\n' "${summary[@]}"
[ ${#crashed[@]} -eq 0 ]
