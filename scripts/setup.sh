#!/usr/bin/env bash
# Installs what building Voltaris needs on Debian 12 and configures the build
# directory. Sourced by run.sh, test.sh and package.sh, which may name more
# packages as arguments.
set -euo pipefail

VOLTARIS_SOURCE_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VOLTARIS_BUILD_DIR="${VOLTARIS_BUILD_DIR:-$VOLTARIS_SOURCE_DIR/build}"

packages=(
    cmake ninja-build g++
    qt6-base-dev libqt6sql6-sqlite qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libgl1-mesa-dev
    fonts-dejavu-core fonts-liberation2
    appstream desktop-file-utils
    qt6-translations-l10n
    "$@"
)

source "$VOLTARIS_SOURCE_DIR/scripts/packages.sh"
voltaris_install_packages "${packages[@]}"

# The plain build (the "default" preset's settings) unless a preset is named
# in VOLTARIS_PRESET; a preset builds into its own build-<preset> directory.
if [ -n "${VOLTARIS_PRESET:-}" ]; then
    VOLTARIS_BUILD_DIR="$VOLTARIS_SOURCE_DIR/build-$VOLTARIS_PRESET"
    cmake_args=(--preset "$VOLTARIS_PRESET")
else
    cmake_args=(-S "$VOLTARIS_SOURCE_DIR" -B "$VOLTARIS_BUILD_DIR" -G Ninja
                -DCMAKE_BUILD_TYPE="${VOLTARIS_BUILD_TYPE:-RelWithDebInfo}")
fi
[ "${CI:-}" = "true" ] && cmake_args+=(-DVOLTARIS_WERROR=ON)
(cd "$VOLTARIS_SOURCE_DIR" && cmake "${cmake_args[@]}" ${VOLTARIS_CMAKE_ARGS:-})
