#!/usr/bin/env bash
# Builds the Debian package of the client, dist/korvet_<version>_<arch>.deb, for the
# department's workstations (install it there with: apt install ./dist/korvet_*.deb).
# Builds the client in build/ (or $BUILD_DIR) with the same settings as scripts/build.sh.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
DIST=$ROOT/dist

say() { echo "package: $*"; }

"$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVET_WERROR=ON >/dev/null
say "building the client"
cmake --build "$BUILD_DIR" -j"$(nproc)" --target korvet
rm -f "$DIST"/korvet_*.deb
say "cpack"
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
shopt -s nullglob
debs=("$DIST"/korvet_*.deb)
if [[ ${#debs[@]} -ne 1 ]]; then
    echo "package: cpack made no dist/korvet_*.deb" >&2
    exit 1
fi
say "${debs[0]#"$ROOT"/}"
