#!/usr/bin/env bash
# Fetches the sources of SDL2, Bullet and Dear ImGui from Debian's source
# packages into web-deps/ (git-ignored): the WebAssembly build compiles all
# three (the libraries Debian ships are built for the host, not for wasm), the
# release build links Bullet in from its source (Debian ships no static
# Bullet). Idempotent.
#   scripts/fetch-web-deps.sh          all three
#   scripts/fetch-web-deps.sh bullet   Bullet only
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p web-deps
cd web-deps

have() { compgen -G "$1" >/dev/null; }
# Each source package with the file that shows it is unpacked.
declare -A marker=([libsdl2]="libsdl2-*/include/SDL.h" [bullet]="bullet-*/src/btBulletDynamicsAll.cpp"
                   [imgui]="imgui-*/imgui.cpp")
wanted=("$@")
[ ${#wanted[@]} -eq 0 ] && wanted=(libsdl2 bullet imgui)
missing=()
for p in "${wanted[@]}"; do
  [ -n "${marker[$p]:-}" ] || { echo "fetch-web-deps: unknown source package $p (libsdl2, bullet, imgui)" >&2; exit 2; }
  have "${marker[$p]}" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
apt-get source -qq "${missing[@]}"
rm -f ./*.dsc ./*.tar.* ./*.diff.gz
