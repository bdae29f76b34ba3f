#!/usr/bin/env bash
# Takes the manual's screenshots (docs/images/) from a built program under
# Xvfb, through scripts/screenshots.sh: scripts/manual-shots.sh [BUILD_DIR]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-build}")
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
"$here/screenshots.sh" "$build" "$shots" >/dev/null
images="$here/../docs/images"
mkdir -p "$images"
# screenshots.sh's pages, by the names the manual uses.
while read -r from to; do
  # The window without the empty screen around it.
  convert "$shots/$from" -bordercolor black -border 1 -trim +repage -resize '1280x>' "$images/$to"
done <<'LIST'
1-chooser.png chooser.png
2-organisation.png organisation.png
3-tab.png years.png
4-tab.png quarterly.png
5-tab.png annual.png
LIST
echo "Screenshots in $images"
