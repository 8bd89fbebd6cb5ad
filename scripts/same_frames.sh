#!/usr/bin/env bash
# Renders the menu, the level and the showcase with two builds of the program
# and requires the same pixels from both: a check that a change meant to leave
# the picture alone (a restructuring, a faster path) did so. Each frame is
# drawn at a landscape and a portrait size under Xvfb with a fixed frame time.
#   scripts/same_frames.sh OLD_PROGRAM NEW_PROGRAM [OUT_DIR]
# Both programs read the same content: $CARMECH_CONTENT, else this tree's content/.
set -euo pipefail
old=${1:?usage: same_frames.sh OLD_PROGRAM NEW_PROGRAM [OUT_DIR]}
new=${2:?usage: same_frames.sh OLD_PROGRAM NEW_PROGRAM [OUT_DIR]}
out=${3:-out/same-frames}
root="$(cd "$(dirname "$0")/.." && pwd)"
export CARMECH_CONTENT="${CARMECH_CONTENT:-$root/content}"
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: apt-get install -y xvfb xauth"; exit 2; }
mkdir -p "$out"

shot() {  # program, PNG, size, then the program's arguments
  local prog=$1 png=$2 size=$3; shift 3
  timeout 120 xvfb-run -a -s "-screen 0 ${size}x24" "$prog" "$@" --window "$size" \
    --screenshot "$png" --screenshot-frames 90 >"$png.log" 2>&1
}

failed=0
for size in 1280x720 720x1280; do
  for scene in menu level showcase; do
    case $scene in
      menu) args=() ;;
      level) args=(--scene "$CARMECH_CONTENT/scenes/level.json") ;;
      showcase) args=(--showcase) ;;
    esac
    a="$out/$scene-$size-old.png" b="$out/$scene-$size-new.png"
    if ! shot "$old" "$a" "$size" "${args[@]}" || ! shot "$new" "$b" "$size" "${args[@]}"; then
      echo "FAILED to render $scene at $size (see $out/*.log)"; failed=1; continue
    fi
    # One PNG writer in both builds: the same pixels give the same bytes.
    if cmp -s "$a" "$b"; then
      echo "same     $scene $size"
    else
      echo "DIFFERENT $scene $size: $a $b"; failed=1
    fi
  done
done
exit $failed
