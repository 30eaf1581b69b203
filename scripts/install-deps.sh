#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: packages already present are skipped; uses sudo when not root.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build make pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-tools-dev libqt6svg6
  qml6-module-qtmultimedia libqt6multimedia6
  qcoro-qt6-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-noto-core fonts-noto-color-emoji fonts-material-design-icons-iconfont
  xvfb xdotool imagemagick x11-apps
  at-spi2-core python3-pyatspi dbus
  orca speech-dispatcher
  pulseaudio pulseaudio-utils libpulse0 sox
  libgl-dev libxkbcommon-dev
  qt6-svg-dev dpkg-dev file desktop-file-utils appstream x11-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
