#!/usr/bin/env bash
# Builds the program, its tools and every test under AddressSanitizer and
# UndefinedBehaviorSanitizer (the "asan" preset, into build-asan/) and runs
# every test there under the offscreen platform. Any finding fails its test.
set -euo pipefail
VOLTARIS_PRESET=asan source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$VOLTARIS_SOURCE_DIR"
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"
