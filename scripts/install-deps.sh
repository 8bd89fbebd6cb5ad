#!/usr/bin/env bash
# Installs the Debian 12 packages a job needs, in two sets:
#   ./scripts/install-deps.sh          building and running the program (the main job)
#   ./scripts/install-deps.sh --tests  that, and what the tests, the sanitizer
#                                      build, the fuzz targets, the benchmarks and
#                                      the browser build add
# Idempotent: it does nothing when everything is already there. It prints one
# line per step; the package manager's own output is kept in a log and shown
# only when a step fails.
set -euo pipefail

set_name="main job"; needs="the main job needs"
case "${1:-}" in
  "") ;;
  --tests) set_name="tests"; needs="the tests need" ;;
  *) echo "install-deps: unknown option $1 (use --tests or nothing)" >&2; exit 2 ;;
esac

# The program: compiler, build tools and physics (Debian's shared Bullet for
# the test builds; dpkg-dev unpacks Bullet's source package, which the release
# build links in).
packages=(g++ cmake make pkg-config libbullet-dev dpkg-dev)
# Its window: SDL2, Dear ImGui, stb, GL through epoxy, Mesa's drivers, the captions' font.
packages+=(libsdl2-dev libimgui-dev libstb-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core)

if [ "$set_name" = tests ]; then
  # GoogleTest for the test suite.
  packages+=(libgtest-dev)
  # Benchmarks; git, which the tests' clean checkouts use.
  packages+=(libbenchmark-dev git)
  # Clang with its sanitizer and libFuzzer runtimes, for the asan preset and the fuzz targets.
  packages+=(clang libclang-rt-dev)
  # Xvfb, so the rendered-frame tests draw without a display.
  packages+=(xvfb xauth)
  # The reference GLSL compiler, which checks the shaders as GLSL 3.30 and GLSL ES 3.00.
  packages+=(glslang-tools)
  # The browser build (emscripten; brotli precompresses the site) and its
  # tests in headless Chromium, driven from Node.
  packages+=(emscripten brotli chromium nodejs python3-fonttools)
  # npm comes with some nodejs builds and conflicts with them; it reaches the
  # registry over TLS, which needs the certificate authorities' list.
  command -v npm >/dev/null || packages+=(npm)
  packages+=(ca-certificates)
fi

say() { echo "install-deps: $*"; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  say "all ${#packages[@]} packages $needs are installed"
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
step "installing ${#missing[@]} packages $needs (apt-get install): ${missing[*]}" \
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
say "done"
