#!/usr/bin/env bash
# Everything the client needs on a fresh Debian 12 machine, then the client:
# installs the packages, starts PostgreSQL on 127.0.0.1:5432 with the demo
# database korvet_erp (kept when it exists), builds, and starts the client on
# it. Without a display the client is started on a virtual one (Xvfb).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}

"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/db-demo.sh"
# A build without changed sources keeps its build stamp, so the other clients on korvet_erp go
# on running (see "The version guard" in the README).
BUILD_DIR=$BUILD_DIR "$ROOT/scripts/build.sh"

CLIENT=$BUILD_DIR/app/korvet
if [[ ! -x $CLIENT ]]; then
    echo "run: the demo database korvet_erp is ready; the client is not built yet" >&2
    exit 0
fi
echo "run: starting the client on korvet_erp at 127.0.0.1"
if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
    echo "run: no display; starting on a virtual one (xvfb-run)"
    exec xvfb-run -a -s "-screen 0 1280x900x24" "$CLIENT" korvet_erp 127.0.0.1
fi
exec "$CLIENT" korvet_erp 127.0.0.1
