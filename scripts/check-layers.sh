#!/usr/bin/env bash
# The folders of src include downward only: model <- services <- data <- shell <- views.
# Prints every include that runs from a lower folder up to a higher one and fails when there
# is any.
set -uo pipefail
cd "$(dirname "$0")/.."

# Folder, then the folders it must not include.
rules=(
  "src/model services|data|shell|views"
  "src/services data|shell|views"
  "src/data shell|views"
  "src/shell views"
)
found=""
for rule in "${rules[@]}"; do
  folder="${rule%% *}"
  above="${rule#* }"
  [ -d "$folder" ] || continue
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($above)/" "$folder")
  [ -n "$hits" ] && found+="$hits"$'\n'
done
if [ -n "$found" ]; then
  echo "Includes that run up a layer (model <- services <- data <- shell <- views):" >&2
  printf '%s' "$found" >&2
  exit 1
fi
