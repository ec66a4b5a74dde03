#!/usr/bin/env bash
# Installs what building, testing and running the client needs on Debian 12:
# Qt 6 with its ODBC SQL driver, unixODBC with the PostgreSQL driver,
# PostgreSQL 15, libxlsxwriter, the X/PDF/spreadsheet tools the tests use, the
# build tools and lintian (the package's test). Skips apt entirely when
# everything is installed already. Generates the locales C.UTF-8 and
# ru_RU.UTF-8 (exports are tested under a Russian locale) and the one the
# environment names, so that no program warns about a missing locale. Then
# turns off the ODBC driver's communication log, which Debian switches on
# (every client process would otherwise leave a /tmp/psqlodbc_*.log).
set -euo pipefail

# A locale named by the environment but not generated yet (a fresh machine)
# would make apt, perl and the rest warn until it is generated below; until
# then this script speaks C.UTF-8, which glibc always has.
ENV_LOCALES=()
for var in LC_ALL LC_CTYPE LC_NUMERIC LC_MESSAGES LANG; do
    if [[ -n ${!var:-} ]]; then ENV_LOCALES+=("${!var}"); fi
done
if [[ -n $(locale 2>&1 >/dev/null) ]]; then
    export LC_ALL=C.UTF-8
fi

PACKAGES=(
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libqt6sql6-odbc libqt6opengl6-dev libgl-dev
    unixodbc unixodbc-dev odbc-postgresql postgresql-15 libxlsxwriter-dev pkg-config
    xvfb xauth x11-apps imagemagick poppler-utils fonts-dejavu-core python3-openpyxl
    cmake g++ make libgtest-dev git
    locales dpkg-dev file desktop-file-utils x11-utils lintian
    libsqliteodbc sqlite3
    clang-format
)
LOCALEGEN=/etc/locale.gen
LOCALES=(C.UTF-8 ru_RU.UTF-8)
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

# locale -a writes "ru_RU.utf8" for "ru_RU.UTF-8".
locale_key() { echo "$1" | tr '[:upper:]' '[:lower:]' | tr -d '-'; }
have_locale() { locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -d '-' | grep -qx "$(locale_key "$1")"; }

DOT='\.'  # a dot in a regular expression

wanted=("${LOCALES[@]}")
for value in "${ENV_LOCALES[@]}"; do
    # C and POSIX need nothing; "xx_YY.utf8" is spelled "xx_YY.UTF-8" in SUPPORTED.
    value=${value/.utf8/.UTF-8}
    if [[ $value == *.* && " ${wanted[*]} " != *" $value "* ]]; then wanted+=("$value"); fi
done
to_generate=()
for loc in "${wanted[@]}"; do
    if have_locale "$loc"; then continue; fi
    # Only names glibc knows how to build (a line "NAME CHARSET" of SUPPORTED).
    line=$(grep -m1 -i "^${loc//./$DOT} " /usr/share/i18n/SUPPORTED || true)
    if [[ -z $line ]]; then
        say "locale $loc is unknown to glibc; not generated" >&2
        continue
    fi
    to_generate+=("$line")
done
if [[ ${#to_generate[@]} -eq 0 ]]; then
    say "no locale to generate"
else
    for line in "${to_generate[@]}"; do
        if grep -Eq "^[[:space:]]*#?[[:space:]]*${line//./$DOT}[[:space:]]*\$" "$LOCALEGEN" 2>/dev/null; then
            $SUDO sed -i -E "s/^[[:space:]]*#?[[:space:]]*(${line//./$DOT})[[:space:]]*\$/\1/" "$LOCALEGEN"
        else
            echo "$line" | $SUDO tee -a "$LOCALEGEN" >/dev/null
        fi
    done
    say "locale-gen (${to_generate[*]})"
    $SUDO locale-gen >/dev/null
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
