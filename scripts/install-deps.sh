#!/usr/bin/env bash
# Installs the Debian 12 packages the terminal needs to build, test and run.
# Idempotent: when everything is present it only checks and returns.
# As root it installs; as any other user it prints the command it would run.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  qt6-base-dev qt6-declarative-dev qml6-module-qtqml qml6-module-qtqml-models
  qml6-module-qtqml-workerscript qml6-module-qtquick qml6-module-qtquick-controls
  qml6-module-qtquick-layouts qml6-module-qtquick-templates qml6-module-qtquick-window
  qml6-module-qtquick-dialogs qml6-module-qt-labs-qmlmodels qt6-serialport-dev
  qt6-multimedia-dev qt6-l10n-tools qt6-tools-dev qt6-webengine-dev qml6-module-qtwebengine
  qcoro-qt6-dev nlohmann-json3-dev libcurl4-openssl-dev libzxing-dev libcpp-httplib-dev
  libfmt-dev xvfb xauth xdotool fonts-dejavu-core fonts-noto-cjk socat
  qml6-module-qtquick-virtualkeyboard qt6-virtualkeyboard-plugin qml6-module-qt-labs-folderlistmodel
)
NO_RECOMMENDS=(gstreamer1.0-plugins-base gstreamer1.0-plugins-good)

missing=()
for p in "${PACKAGES[@]}" "${NO_RECOMMENDS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

cmd_update="apt-get update -qq"
cmd_install="DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ${missing[*]}"

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: not root; would run:"
  echo "  $cmd_update"
  echo "  $cmd_install (packages ${NO_RECOMMENDS[*]} with --no-install-recommends)"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
plain=(); norec=()
for p in "${missing[@]}"; do
  if [[ " ${NO_RECOMMENDS[*]} " == *" $p "* ]]; then norec+=("$p"); else plain+=("$p"); fi
done
[ ${#plain[@]} -gt 0 ] && apt-get install -y -qq "${plain[@]}"
[ ${#norec[@]} -gt 0 ] && apt-get install -y -qq --no-install-recommends "${norec[@]}"
echo "install-deps: installed ${missing[*]}"
