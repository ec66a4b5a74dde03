#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR): the given targets, or without any the
# client, its tests and benchmarks.
#
#   scripts/build.sh [TARGET...]     for example: scripts/build.sh korvet
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVET_WERROR=ON >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"
