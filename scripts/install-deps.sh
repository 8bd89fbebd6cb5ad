#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need. Idempotent:
# it does nothing when everything is already there. It prints one line per
# step; the package manager's own output is kept in a log and shown only
# when a step fails.
set -euo pipefail

# Build, tests and benchmarks; physics.
packages=(g++ cmake make pkg-config git libgtest-dev libbenchmark-dev libbullet-dev)
# Clang with its sanitizer and libFuzzer runtimes, for the asan preset and the fuzz targets.
packages+=(clang libclang-rt-dev)
# The desktop front end, and Xvfb with Mesa so its screenshot test runs without a display.
packages+=(libsdl2-dev libimgui-dev libstb-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 xvfb xauth fonts-dejavu-core)
# The reference GLSL compiler, which checks the shaders as GLSL 3.30 and GLSL ES 3.00.
packages+=(glslang-tools)
# The browser build (emscripten; dpkg-dev unpacks the library sources it
# compiles) and its tests in headless Chromium, driven from Node.
packages+=(emscripten dpkg-dev chromium nodejs python3-fonttools)
# npm comes with some nodejs builds and conflicts with them.
command -v npm >/dev/null || packages+=(npm)

say() { echo "install-deps: $*"; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  say "all ${#packages[@]} packages the build and the tests need are installed"
  exit 0
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
log="$(mktemp -t carmech-install-deps.XXXXXX)"
trap 'rm -f "$log"' EXIT

# Runs a step quietly; on failure shows what the package manager said.
step() {
  local what="$1"
  shift
  say "$what"
  if ! "$@" >"$log" 2>&1; then
    say "failed: $what; the package manager said:"
    cat "$log" >&2
    exit 1
  fi
}

step "updating the package index (apt-get update)" $sudo apt-get update
step "installing ${#missing[@]} missing packages the build and the tests need: ${missing[*]}" \
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
say "done"
