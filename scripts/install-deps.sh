#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need. Idempotent:
# it does nothing when everything is already there.
set -euo pipefail

# Build, tests and benchmarks; physics.
packages=(g++ cmake make pkg-config git libgtest-dev libbenchmark-dev libbullet-dev)
# Clang with its sanitizer and libFuzzer runtimes, for the asan preset and the fuzz targets.
packages+=(clang libclang-rt-dev)
# The desktop front end, and Xvfb with Mesa so its screenshot test runs without a display.
packages+=(libsdl2-dev libimgui-dev libstb-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 xvfb xauth)
# The reference GLSL compiler, which checks the shaders as GLSL 3.30 and GLSL ES 3.00.
packages+=(glslang-tools)
# The browser build (emscripten; dpkg-dev unpacks the library sources it
# compiles) and its tests in headless Chromium, driven from Node.
packages+=(emscripten dpkg-dev chromium nodejs)
# npm comes with some nodejs builds and conflicts with them.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
