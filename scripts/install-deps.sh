#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Runs as root or through sudo; does nothing when all packages are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6sql6-ibase
  firebird3.0-server-core firebird3.0-server libfbclient2 firebird3.0-utils firebird-dev
  qt6-translations-l10n xdg-utils
  xvfb xauth imagemagick xdotool fonts-dejavu-core
  locales
  libxlsxwriter-dev libzip-dev poppler-utils unzip
  qtkeychain-qt6-dev
  dpkg-dev file
)

# dpkg-dev and file: cpack's .deb takes its library dependencies from dpkg-shlibdeps.
# Number entry is tested under a Russian and an English locale.
LOCALES=(ru_RU.UTF-8 en_US.UTF-8)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

missing_locales=()
for l in "${LOCALES[@]}"; do
  # locale -a spells them ru_RU.utf8
  if ! locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}"; then
    missing_locales+=("$l")
  fi
done

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "Missing packages: ${missing[*]} ${missing_locales[*]}" >&2
    echo "Run this script as root (or install sudo)." >&2
    exit 1
  fi
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

for l in "${LOCALES[@]}"; do
  if ! locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}"; then
    echo "Generating locale $l"
    $SUDO sed -i "s/^# *\(${l} UTF-8\)/\1/" /etc/locale.gen
    grep -q "^${l} UTF-8" /etc/locale.gen || echo "${l} UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
  fi
done
