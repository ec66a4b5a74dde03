#!/usr/bin/env bash
# Runs every benchmark. Each prints one line: bench <name>: <ratio>x (goal <= <goal>), the
# client against a baseline doing the same work in the same run (psql in one process, -A -t -q,
# its whole output read), and an informational line: floor <name>: <ratio>x, the same SQL
# through the bare ODBC driver against that baseline. Each side makes the session settings the
# client makes (dates day first, no just-in-time compilation) by itself.
# Needs the large data set (database korvet_large, about a million records);
# it is made once and kept.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}

"$ROOT/scripts/install-deps.sh" >/dev/null
"$ROOT/scripts/db-start.sh" >/dev/null
"$ROOT/scripts/db-create.sh" korvet_large --large
BUILD_DIR=$BUILD_DIR "$ROOT/scripts/build.sh" >/dev/null

export QT_QPA_PLATFORM=offscreen KORVET_SOURCE_DIR=$ROOT
mkdir -p /tmp/korvet-xdg && chmod 700 /tmp/korvet-xdg
export XDG_RUNTIME_DIR=/tmp/korvet-xdg
status=0
for b in "$BUILD_DIR"/bench/bench_*; do
    [[ -x $b && -f $b ]] || continue
    "$b" || status=1
done
exit $status
