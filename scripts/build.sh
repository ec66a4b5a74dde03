#!/usr/bin/env bash
# Configures and builds the client, its tests and benchmarks into build/ (or $BUILD_DIR).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVET_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
