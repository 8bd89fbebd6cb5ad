#!/usr/bin/env bash
# Renders the web app's icons (web/icons/, named by the page's manifest) with
# the program itself under Xvfb, from web/icon_scene.json. Run after a
# native build; commit the PNGs it writes.
#   ./scripts/make_icons.sh [PROGRAM]   (default build/carmech)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/carmech}
for size in 192 512; do
  xvfb-run -a -s "-screen 0 1280x720x24" "$program" --scene web/icon_scene.json --window "${size}x${size}" \
    --screenshot "web/icons/icon-$size.png" --screenshot-frames 5 >/dev/null
  echo "make_icons: wrote web/icons/icon-$size.png"
done
