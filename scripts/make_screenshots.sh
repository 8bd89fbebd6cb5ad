#!/usr/bin/env bash
# Renders the README's pictures with the program itself under Xvfb: the menu,
# the level with car 1 in each body look (transparent, none, opaque) from the
# car's near camera, the level's overview, and the showcase. Run from the
# repository's root after a desktop build:  scripts/make_screenshots.sh [PROGRAM]
set -euo pipefail
prog=${1:-build/carmech}
[ -x "$prog" ] || { echo "no program at $prog (build the default preset first)"; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shot() {  # name, then the program's arguments
  local name=$1
  shift
  xvfb-run -a -s "-screen 0 1280x720x24" "$prog" "$@" --quality 2 --screenshot "docs/$name.png" \
    --screenshot-frames 120 --settings "$tmp/settings.json" >"$tmp/$name.log" 2>&1 ||
    { echo "failed: $name"; cat "$tmp/$name.log"; exit 1; }
  echo "wrote docs/$name.png"
}
shot menu
shot level --scene content/scenes/level.json
shot level-transparent --scene content/scenes/level.json --click Camera
shot level-nobody --scene content/scenes/level.json --click Camera --click "Body look"
shot level-opaque --scene content/scenes/level.json --click Camera --click "Body look" --click "Body look"
shot showcase --showcase
