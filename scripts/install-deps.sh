#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Runs as root or through sudo; does nothing when all packages are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6sql6-ibase
  firebird3.0-server-core libfbclient2 firebird3.0-utils firebird-dev
  qt6-translations-l10n xdg-utils
  xvfb xauth imagemagick xdotool fonts-dejavu-core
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
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run this script as root (or install sudo)." >&2
    exit 1
  fi
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
