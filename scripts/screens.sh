#!/usr/bin/env bash
# Renders the terminal's screens with demo data at 1366 x 768, light and dark, to build/screens/.
# Usage: scripts/screens.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake --preset default >/dev/null
fi
cmake --build "$BUILD" --target tests_views
OUT="$(pwd)/build/screens"
rm -rf "$OUT"
mkdir -p "$OUT"
# Every test that takes a screenshot writes it when VELKPOS_SCREENS_DIR is set.
VELKPOS_SCREENS_DIR="$OUT" "$BUILD/tests/tests_views" --gtest_brief=1
echo "screens: $(ls "$OUT" | wc -l) files in $OUT"

# --- The roads' screens: the terminal's own window after taps (the order page with its figures,
# the invoice-closed dialog above the busy overlay). One process per road, as CTest runs them.
cmake --build "$BUILD" --target tests_roads
for road in $("$BUILD/tests/tests_roads" --gtest_list_tests | awk '/^[^ ]/ {suite=$1} /^  / {print suite $1}'); do
  VELKPOS_SCREENS_DIR="$OUT" "$BUILD/tests/tests_roads" --gtest_brief=1 --gtest_filter="$road" || true
done
echo "screens: roads added ($(ls "$OUT" | wc -l) files)"

# --- The back-office web page: its web view needs a display, so it is rendered under Xvfb by
# its own program (tests/web), when xvfb-run exists.
if command -v xvfb-run >/dev/null 2>&1; then
  cmake --build "$BUILD" --target tests_web
  VELKPOS_SCREENS_DIR="$OUT" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s '-screen 0 1366x768x24' "$BUILD/tests/tests_web" --gtest_brief=1
  echo "screens: web page added ($(ls "$OUT" | wc -l) files)"
fi
