#!/usr/bin/env bash
# Installs what the tests need, builds and runs the whole native suite, then
# builds the browser version and runs its tests (the same scenarios under Node
# as natively, and the page in headless Chromium), then the loaders' tests
# under the sanitizers and each fuzz target briefly.
# Each step prints one line as it starts; its tools' output goes to
# build-logs/ (STEPS_VERBOSE=1 shows it live too). A failing step prints its
# name and the end of that output. The last line sums up: steps passed, tests
# passed, time. In CI (CI=true) warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/steps.sh

preset=default
[ "${CI:-}" = "true" ] && preset=ci
native_dir=build
[ "$preset" = ci ] && native_dir=build-ci
jobs=$(nproc)

steps_begin test.sh 10
step "installing the packages the tests need (scripts/install-deps.sh --tests)" ./scripts/install-deps.sh --tests
step "configuring the native build (cmake --preset $preset)" cmake --preset "$preset"
step "building it ($jobs jobs)" cmake --build --preset "$preset" -j "$jobs"
step "running the native tests (ctest --preset $preset)" ctest --preset "$preset"
step "building the browser version (scripts/build-web.sh)" ./scripts/build-web.sh -DCARMECH_NATIVE="$PWD/$native_dir/carmech"
# playwright-core, which drives Debian's chromium for the browser tests.
if [ -d web/tests/node_modules/playwright-core ]; then
  step "the browser tests' Node modules are installed (web/tests/node_modules)" true
else
  step "installing the browser tests' Node modules (npm ci in web/tests)" \
    npm ci --prefix web/tests --no-audit --no-fund
fi
# A second try for a failed test: the browser tests drive a real browser
# whose frame pacing the machine's load decides.
step "running the browser tests (ctest --preset web)" ctest --preset web --repeat until-pass:2
# The loaders under AddressSanitizer and UndefinedBehaviorSanitizer (float
# casts included): the tests that feed bad input, then each fuzz target briefly.
step "building under the sanitizers (cmake --preset asan)" \
  bash -c "cmake --preset asan && cmake --build --preset asan -j $jobs"
step "running the bad-input tests under the sanitizers (build-asan/carmech_tests)" \
  ./build-asan/carmech_tests --gtest_brief=1 --gtest_filter='BadInput.*:FileIo.*:Json.*:SceneFileTest.*:SceneRegistryTest.*:SettingsFileTest.*:Program.*:Scenario.*:MissingReferenceTest.*:Mixer.*:*Refuse*:*Bad*:*Missing*:*Broken*:*Corrupt*'
step "fuzzing each loader briefly (scripts/fuzz.sh)" ./scripts/fuzz.sh
steps_end
