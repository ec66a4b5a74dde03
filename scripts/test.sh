#!/usr/bin/env bash
# Everything the tests need on a fresh Debian 12 machine, then the tests:
# installs the packages, checks the sources' formatting, starts PostgreSQL on
# 127.0.0.1:5432, makes the two template databases the tests clone, builds,
# tests the Debian package, and runs ctest.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}

"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/check-format.sh"
"$ROOT/scripts/db-start.sh"
"$ROOT/scripts/db-create.sh" korvet_tpl_empty --replace
"$ROOT/scripts/db-create.sh" korvet_tpl_demo --demo --replace
BUILD_DIR=$BUILD_DIR "$ROOT/scripts/build.sh"

BUILD_DIR=$BUILD_DIR "$ROOT/scripts/package-test.sh"

mkdir -p /tmp/korvet-xdg && chmod 700 /tmp/korvet-xdg
cd "$BUILD_DIR"
ctest --output-on-failure -j"$(nproc)" "$@"
