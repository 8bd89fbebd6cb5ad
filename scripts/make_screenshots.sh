#!/usr/bin/env bash
# Renders the README's pictures with the program itself under Xvfb: the menu, a
# part's card (the front page's picture),
# the level with each car from its side view (where it opens), car 1 in each
# body look (transparent from the chase view, none, opaque), the showcase, the level (its
# engine started) and the showcase on a phone held upright, as its touch screen shows them
# (--touch-only), and each car in the mechanic's camera with the parts' names on a
# desktop window and on a phone held upright. Run from the
# repository's root after a desktop build:  scripts/make_screenshots.sh [PROGRAM]
set -euo pipefail
prog=${1:-build/carmech}
[ -x "$prog" ] || { echo "no program at $prog (build the default preset first)"; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shot() {  # name, then the program's arguments
  local name=$1
  shift
  # A shot's own --settings comes later and wins.
  xvfb-run -a -s "-screen 0 1280x720x24" "$prog" --settings "$tmp/settings.json" "$@" --quality 2 \
    --screenshot "docs/$name.png" --screenshot-frames 120 >"$tmp/$name.log" 2>&1 ||
    { echo "failed: $name"; cat "$tmp/$name.log"; exit 1; }
  echo "wrote docs/$name.png"
}
shot menu
shot level --scene content/scenes/level.json
printf '{"values": {"selectedcar": 1, "helpshown": 1}}\n' >"$tmp/car2.json"
shot level-car2 --scene content/scenes/level.json --settings "$tmp/car2.json"
shot level-transparent --scene content/scenes/level.json --click Camera --click Camera
shot level-nobody --scene content/scenes/level.json --click "Body look"
shot level-opaque --scene content/scenes/level.json --click "Body look" --click "Body look"
shot showcase --showcase
# The front page's picture: car 1's third gear wheel tapped in the side view, with its card.
shot inspector --scene content/scenes/level.json --pick 668,242
# A phone held upright, a touch screen with no keys: the level reached from the menu as a player
# gets it (no advert network: no banner) with its engine started, and the showcase's pads.
phone_shot() {  # name, then the program's arguments
  local name=$1
  shift
  xvfb-run -a -s "-screen 0 1920x1920x24" "$prog" --settings "$tmp/settings.json" "$@" --quality 2 \
    --window 390x844 --touch-only --screenshot "docs/$name.png" --screenshot-frames 120 >"$tmp/$name.log" 2>&1 ||
    { echo "failed: $name"; cat "$tmp/$name.log"; exit 1; }
  echo "wrote docs/$name.png"
}
cat >"$tmp/play.json" <<'JSON'
[{"frame": 5, "key": "return"}, {"frame": 6, "keyup": "return"},
 {"frame": 50, "key": "i"}, {"frame": 110, "keyup": "i"}]
JSON
phone_shot level-portrait --events "$tmp/play.json"
phone_shot showcase-portrait --showcase
# The mechanic's camera (each car's second view) with the parts' names.
shot mechanic-car1 --scene content/scenes/level.json --click Camera --names
shot mechanic-car2 --scene content/scenes/level.json --settings "$tmp/car2.json" --click Camera --names
phone_shot mechanic-car1-portrait --scene content/scenes/level.json --click Camera --names
phone_shot mechanic-car2-portrait --scene content/scenes/level.json --settings "$tmp/car2.json" --click Camera --names
