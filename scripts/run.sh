#!/usr/bin/env bash
# Starts the terminal with the demo branch.
set -euo pipefail
echo "The terminal application is not built yet: so far this project holds its domain model," >&2
echo "value types and record mapping. Run scripts/test.sh to build and test what exists." >&2
exit 1
