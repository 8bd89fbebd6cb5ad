#!/usr/bin/env bash
# Fetches the sources of SDL2, Bullet and Dear ImGui from Debian's source
# packages into web-deps/ (git-ignored), for the WebAssembly build: the
# libraries Debian ships are built for the host, not for wasm. Idempotent.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p web-deps
cd web-deps

have() { compgen -G "$1" >/dev/null; }
if have "libsdl2-*/include/SDL.h" && have "bullet-*/src/btBulletDynamicsAll.cpp" && have "imgui-*/imgui.cpp"; then
  exit 0
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# apt-get source needs deb-src entries: add them for the mirrors the deb entries already use.
if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee /etc/apt/sources.list.d/carmech-deb-src.sources >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/carmech-deb-src.list >/dev/null
  fi
  $sudo apt-get update -qq
fi
# Only the unpacked trees are kept; the downloaded archives go.
apt-get source -qq libsdl2 bullet imgui
rm -f ./*.dsc ./*.tar.* ./*.diff.gz
