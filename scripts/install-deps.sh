#!/usr/bin/env bash
# Installs what building, testing and running the client needs on Debian 12:
# Qt 6 with its ODBC SQL driver, unixODBC with the PostgreSQL driver,
# PostgreSQL 15, libxlsxwriter, the X/PDF/spreadsheet tools the tests use, and
# the build tools. Skips apt entirely when everything is installed already.
# Then turns off the ODBC driver's communication log, which Debian switches on
# (every client process would otherwise leave a /tmp/psqlodbc_*.log).
set -euo pipefail

PACKAGES=(
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libqt6sql6-odbc libqt6opengl6-dev libgl-dev
    unixodbc unixodbc-dev odbc-postgresql postgresql-15 libxlsxwriter-dev pkg-config
    xvfb xauth x11-apps imagemagick poppler-utils fonts-dejavu-core python3-openpyxl
    cmake g++ make libgtest-dev git
)
ODBCINST=/etc/odbcinst.ini

say() { echo "install-deps: $*"; }

SUDO=
if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null; then
        SUDO=sudo
    else
        echo "install-deps: must run as root (or with sudo available)" >&2
        exit 1
    fi
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
    if [[ $(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null) != "install ok installed" ]]; then
        missing+=("$pkg")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    say "all ${#PACKAGES[@]} packages are installed"
else
    say "missing: ${missing[*]}"
    # Another apt run (for example a machine's own set-up) holds the lock for
    # a while; wait for it rather than fail.
    for _ in $(seq 1 120); do
        if ! pgrep -x 'apt|apt-get|dpkg' >/dev/null; then
            break
        fi
        say "waiting for another apt/dpkg run to finish"
        sleep 5
    done
    say "apt-get update"
    $SUDO apt-get update
    say "apt-get install (${#PACKAGES[@]} packages)"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        -o DPkg::Lock::Timeout=600 "${PACKAGES[@]}"
fi

if [[ -f $ODBCINST ]]; then
    if grep -Eq '^[[:space:]]*(CommLog|Debug)[[:space:]]*=[[:space:]]*[^0[:space:]]' "$ODBCINST"; then
        say "setting CommLog=0 and Debug=0 in $ODBCINST"
        # The driver sections are the ones that carry CommLog (and Debug).
        $SUDO sed -i -E 's/^([[:space:]]*CommLog[[:space:]]*=).*/\10/; s/^([[:space:]]*Debug[[:space:]]*=).*/\10/' "$ODBCINST"
    else
        say "$ODBCINST: CommLog and Debug are off"
    fi
else
    say "no $ODBCINST (odbc-postgresql not installed?)" >&2
    exit 1
fi
