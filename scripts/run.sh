#!/usr/bin/env bash
# The demo: installs what is missing, builds, writes a demo installation, starts the stand-in
# peers (order server with the demo branch, companion service, cloud, map) and the terminal, which
# launches its companion program itself. On a machine without a display the terminal runs under
# Xvfb and a screenshot is written to build/demo/screen.png.
#
#   scripts/run.sh            build and run
#   RUN_SECONDS=60 scripts/run.sh   (no display) how long to run before the screenshot
#
# Without a display nobody can type the set-up login, so the terminal is set up for the demo
# branch beforehand and the welcome page's Start button is tapped for you: the screenshot shows
# the home page.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"

scripts/install-deps.sh
if [ ! -f build/build.ninja ]; then
  cmake --preset default >/dev/null
fi
cmake --build build --target velkpos velkpos-standins velkpos-companion

DEMO="$ROOT/build/demo"
mkdir -p "$DEMO/data" "$DEMO/prints"
chmod 700 "$DEMO/data"
export VELKPOS_DATA_DIR="$DEMO/data"
CLOUD_PORT="${CLOUD_PORT:-5080}"
MAP_PORT="${MAP_PORT:-5090}"

# The installation file: the cloud stand-in for the production profile and the companion
# program. Private to its owner, as the terminal requires.
umask 077
cat > "$DEMO/data/installation.json" <<JSON
{
  "CompanionProgramPath": "$ROOT/build/tools/companion/velkpos-companion",
  "MapServiceAddress": "http://127.0.0.1:$MAP_PORT",
  "Profiles": {
    "PROD": {"BackOfficeAddress": "https://backoffice.invalid", "CloudAddress": "http://127.0.0.1:$CLOUD_PORT"}
  }
}
JSON
cat > "$DEMO/data/companion.json" <<JSON
{ "Profile": "PROD", "UdpPort": 5150 }
JSON
umask 022

"$ROOT/build/velkpos-standins" --prints "$DEMO/prints" --cloud-port "$CLOUD_PORT" --map-port "$MAP_PORT" \
  >"$DEMO/standins.log" 2>&1 &
STANDINS=$!
trap 'kill $STANDINS 2>/dev/null || true' EXIT
sleep 1

echo "Stand-ins: order server on :5000, companion service on :5001, cloud on :$CLOUD_PORT, map on :$MAP_PORT."
echo "Terminal set-up: log in with user name \"demo\" and password \"demo\"; leave the order server blank."

# The demo's card terminal (a PAX on the companion stand-in) and pole display, added to a set-up
# terminal that names none.
demo_devices() {
  [ -f "$DEMO/data/terminal" ] || return 0
  python3 - "$DEMO/data/terminal" <<'PY'
import json, os, sys
path = sys.argv[1]
terminal = json.load(open(path, encoding="utf-8"))
devices = {"CreditTerminalType": 2, "CreditTerminalIP": "127.0.0.1",
           "LineDisplayPort": "COM3", "LineDisplayCommandSet": "epson"}
if all(terminal.get(k) in (None, "", 0) for k in devices):
    terminal.update(devices)
    with open(path + ".tmp", "w", encoding="utf-8") as out:
        json.dump(terminal, out)
    os.chmod(path + ".tmp", 0o600)
    os.replace(path + ".tmp", path)
PY
}

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  demo_devices
  "$ROOT/build/src/app/velkpos"
else
  if [ ! -f "$DEMO/data/terminal" ]; then
    # What terminal set-up writes for the demo login and the first branch.
    umask 077
    python3 - "$ROOT/tools/standins/demo/branch.json" > "$DEMO/data/terminal" <<'PY'
import json, sys
branch = json.load(open(sys.argv[1], encoding="utf-8"))
print(json.dumps({"CompanyID": branch["Company"]["ID"], "BranchID": branch["Branches"][0]["ID"],
                  "LocalServerIP": "127.0.0.1:5000"}))
PY
    umask 022
  fi
  demo_devices
  export VELKPOS_SCREENSHOT="$DEMO/screen.png"
  export VELKPOS_SCREENSHOT_AFTER="${RUN_SECONDS:-20}"
  # The welcome page's Start button, on the 1366 x 768 screen.
  xvfb-run -a -s '-screen 0 1366x768x24' bash -c '
    "$1" & app=$!
    sleep 8
    xdotool mousemove 1132 552 click 1 || true
    wait $app' _ "$ROOT/build/src/app/velkpos" || true
  echo "Screenshot: $DEMO/screen.png"
fi
