#!/usr/bin/env bash
# Checks that the layers include downward only, installs what is missing, configures, builds
# and runs every test. Non-zero on any failure.
# Usage: scripts/test.sh [preset]   (default: "default"; "asan" for the sanitizer build)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
scripts/check-layers.sh
scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
if [ "$preset" = asan ]; then
  # Full allocation stacks, so that the suppressions can name the Qt functions (Qt is built
  # without frame pointers).
  export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan-qt.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi
ctest --preset "$preset" -j "$(nproc)" --timeout 300
