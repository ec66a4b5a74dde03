#!/usr/bin/env bash
# Everything the client needs on a fresh Debian 12 machine, then the client:
# installs the packages, starts PostgreSQL on 127.0.0.1:5432 with the demo
# database korvet_erp (kept when it exists), builds the client (and nothing
# else: no tests, no benchmarks), tells the demo's access codes and starts the
# client on it. Without a display the client is started on a virtual one
# (Xvfb).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
SERVER=${PGHOST:-127.0.0.1}

"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/db-demo.sh"
# The build stamp is the time of the commit the sources are at, so building again keeps it and
# the other clients on korvet_erp go on running (see "The version guard" in the README).
BUILD_DIR=$BUILD_DIR "$ROOT/scripts/build.sh" korvet

CLIENT=$BUILD_DIR/app/korvet
if [[ ! -x $CLIENT ]]; then
    echo "run: the demo database korvet_erp is ready; the client is not built yet" >&2
    exit 0
fi

# Qt keeps its runtime files in a folder of the user's own (mode 700); a root shell without a
# desktop session names none, and Qt would warn about it.
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    XDG_RUNTIME_DIR=/tmp/korvet-runtime-$(id -u)
    mkdir -m 700 "$XDG_RUNTIME_DIR" 2>/dev/null || true
    if [[ ! -O $XDG_RUNTIME_DIR ]]; then
        XDG_RUNTIME_DIR=$(mktemp -d /tmp/korvet-runtime-XXXXXX)
    fi
    chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi

cat <<CODES
run: access codes of the demo:
run:   3846     administrator
run:   plutav   analyst
run:   kribonu  foreman
run:   vetun    warehouse
CODES
echo "run: starting the client on korvet_erp at $SERVER"
if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
    echo "run: no display; starting on a virtual one (xvfb-run)"
    exec xvfb-run -a -s "-screen 0 1280x900x24" "$CLIENT" korvet_erp "$SERVER"
fi
exec "$CLIENT" korvet_erp "$SERVER"
