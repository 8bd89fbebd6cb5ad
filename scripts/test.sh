#!/usr/bin/env bash
# Installs what is needed, builds and runs the whole test suite, then builds
# the browser version and runs its tests (the same scenarios under Node as
# natively, and the page in headless Chromium).
# In CI (CI=true) warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --tests
preset=default
[ "${CI:-}" = "true" ] && preset=ci
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset"

native_dir=build
[ "$preset" = ci ] && native_dir=build-ci
./scripts/build-web.sh -DCARMECH_NATIVE="$PWD/$native_dir/carmech"
# playwright-core, which drives Debian's chromium for the browser tests.
[ -d web/tests/node_modules/playwright-core ] || npm ci --prefix web/tests --no-audit --no-fund --silent
# A second try for a failed test: the browser tests drive a real browser
# whose frame pacing the machine's load decides.
ctest --preset web --repeat until-pass:2

# The loaders under AddressSanitizer and UndefinedBehaviorSanitizer (float
# casts included): the tests that feed bad input, then each fuzz target briefly.
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
./build-asan/carmech_tests --gtest_brief=1 --gtest_filter='BadInput.*:FileIo.*:Json.*:SceneFileTest.*:SceneRegistryTest.*:SettingsFileTest.*:Program.*:Scenario.*:MissingReferenceTest.*:Mixer.*:*Refuse*:*Bad*:*Missing*:*Broken*:*Corrupt*'
./scripts/fuzz.sh
