#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it the way a workstation gets it:
#  - lintian finds no error in it (its warnings are shown);
#  - its contents: the client, the menu entry (desktop-file-validate), the icon, the manual
#    page, the README, the copyright and the changelog;
#  - its version carries the build stamp of the client it was built from, the stamp of the
#    commit when the client's sources are committed;
#  - its Depends cover the packages of every shared library the client links and of what it
#    loads at run time (the Qt ODBC plugin, the PostgreSQL ODBC driver, Qt's translations);
#  - its postinst registers the driver name the client asks for only when nothing answers to
#    it, leaves an existing registration as it is, and its postrm takes back only its own
#    (tried on scratch copies of odbcinst.ini through ODBCSYSINI);
#  - installed with apt, the client opens its connection to a test database and shows the
#    login window with the package's build stamp (on a virtual display), with the system's
#    driver registration and with the one the postinst makes; then the package is purged again.
# Needs root, apt and a running PostgreSQL (scripts/db-start.sh; the test database is made and
# dropped by its administrator role). Used by scripts/test.sh.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
DB=korvet_pkgtest
DRIVER="PostgreSQL UNICODE"
LOGIN_TITLE="Авторизация (build: "
# The administrator role makes and drops the test database (its password in ~/.pgpass); the
# client connects as its own role.
export PGHOST=${PGHOST:-127.0.0.1} PGPORT=5432 PGUSER=korvet_admin
unset PGPASSWORD

say() { echo "package-test: $*"; }
fail() {
    echo "package-test: FAILED: $*" >&2
    exit 1
}

WORK=$(mktemp -d /tmp/korvet-package-test.XXXXXX)
XVFB_PID=
CLIENT_PID=
INSTALLED=0
cleanup() {
    if [[ -n $CLIENT_PID ]]; then kill "$CLIENT_PID" 2>/dev/null || true; fi
    if [[ -n $XVFB_PID ]]; then kill "$XVFB_PID" 2>/dev/null || true; fi
    if [[ $INSTALLED == 1 ]] && dpkg-query -W -f='${Status}' korvet 2>/dev/null | grep -q installed; then
        say "purging korvet after a failure"
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -q korvet >/dev/null 2>&1 || true
    fi
    dropdb --if-exists "$DB" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

[[ $(id -u) -eq 0 ]] || fail "must run as root (it installs the package)"

# --- the package -----------------------------------------------------------------------------
BUILD_DIR=$BUILD_DIR "$ROOT/scripts/package.sh"
DEB=$(ls "$ROOT"/dist/korvet_*.deb)
say "checking $(basename "$DEB")"
dpkg-deb -x "$DEB" "$WORK/root"
dpkg-deb -e "$DEB" "$WORK/control"

# --- lintian -----------------------------------------------------------------------------------
say "lintian $(basename "$DEB")"
if ! lintian --allow-root --fail-on error "$DEB" >"$WORK/lintian.log" 2>&1; then
    cat "$WORK/lintian.log" >&2
    fail "lintian finds errors in the package"
fi
sed 's/^/package-test: lintian: /' "$WORK/lintian.log"

# --- build stamp -------------------------------------------------------------------------------
# The package's version is the project's followed by the stamp of the client it holds; with the
# client's sources committed, the stamp is the commit's time (UTC).
STAMP=$(head -1 "$BUILD_DIR/app/buildstamp.txt")
VERSION=$(dpkg-deb -f "$DEB" Version)
[[ $VERSION == *+"$STAMP" ]] || fail "the package's version $VERSION does not carry the build stamp $STAMP"
CLIENT_DIRS=(app data ui journal reference reports maintenance timesheets migration)
if commit=$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null) &&
    [[ -z $(git -C "$ROOT" status --porcelain -- "${CLIENT_DIRS[@]}") ]]; then
    expected=$(TZ=UTC date -d "@$commit" +%Y%m%d).$((commit % 86400))
    [[ $STAMP == "$expected" ]] || fail "the build stamp $STAMP is not the commit's $expected"
    say "version $VERSION: the stamp of commit $(git -C "$ROOT" log -1 --format=%h)"
else
    say "version $VERSION (the client's sources have changes not committed)"
fi

# --- contents ----------------------------------------------------------------------------------
CLIENT=$WORK/root/usr/bin/korvet
DESKTOP=$WORK/root/usr/share/applications/korvet.desktop
ICON=$WORK/root/usr/share/icons/hicolor/scalable/apps/korvet.svg
[[ -x $CLIENT ]] || fail "no executable /usr/bin/korvet in the package"
for doc in README.md copyright changelog.gz; do
    [[ -f $WORK/root/usr/share/doc/korvet/$doc ]] || fail "no $doc in /usr/share/doc/korvet"
done
[[ -f $WORK/root/usr/share/man/man1/korvet.1.gz ]] || fail "no manual page korvet(1)"
[[ -f $DESKTOP ]] || fail "no /usr/share/applications/korvet.desktop"
desktop-file-validate "$DESKTOP" || fail "the desktop entry does not validate"
entry() { sed -n "s/^$1=//p" "$DESKTOP" | head -1; }
[[ $(entry Name) == "Табель" ]] || fail "the desktop entry is not named Табель: $(entry Name)"
[[ -n $(entry Comment) ]] || fail "the desktop entry has no comment"
[[ ";$(entry Categories)" == *";Office;"* ]] || fail "the desktop entry is not in Office"
[[ $(entry Exec) == korvet || $(entry Exec) == "korvet "* ]] || fail "Exec does not start korvet"
[[ $(entry Icon) == korvet ]] || fail "the desktop entry's icon is not korvet"
[[ -f $ICON ]] || fail "no icon /usr/share/icons/hicolor/scalable/apps/korvet.svg"
/usr/bin/python3 -c '
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
sys.exit(0 if root.tag == "{http://www.w3.org/2000/svg}svg" else 1)' "$ICON" ||
    fail "the icon is not an SVG image"

# --- dependencies ------------------------------------------------------------------------------
# The package names of the Depends field (alternatives included, versions dropped).
mapfile -t DEPENDS < <(dpkg-deb -f "$DEB" Depends | tr ',|' '\n' |
    sed -E 's/\(.*\)//; s/:any//; s/[[:space:]]//g' | grep -v '^$' | sort -u)
depends_on() { printf '%s\n' "${DEPENDS[@]}" | grep -qx "$1"; }
# The package that holds a file (a /lib path is also looked for under /usr/lib and back).
owner_of() {
    local path=$1 real alt candidate
    real=$(readlink -f "$path")
    for candidate in "$path" "$real"; do
        case $candidate in
            /usr/*) alt=${candidate#/usr} ;;
            *) alt=/usr$candidate ;;
        esac
        for p in "$candidate" "$alt"; do
            if out=$(dpkg -S "$p" 2>/dev/null); then
                echo "${out%%:*}"
                return 0
            fi
        done
    done
    return 1
}
mapfile -t NEEDED < <(objdump -p "$CLIENT" | awk '$1 == "NEEDED" { print $2 }')
[[ ${#NEEDED[@]} -gt 0 ]] || fail "objdump finds no NEEDED entries in the client"
LDD=$(ldd "$CLIENT")
for lib in "${NEEDED[@]}"; do
    # "libX.so.1 => /path (addr)", or "/path/ld-linux-x86-64.so.2 (addr)" for the loader.
    path=$(awk -v l="$lib" '$1 == l && $2 == "=>" { print $3 }
        substr($1, length($1) - length(l)) == "/" l { print $1 }' <<<"$LDD" | head -1)
    [[ -n $path && $path != "not" ]] || fail "the client's library $lib is not found on this machine"
    pkg=$(owner_of "$path") || fail "no package holds $path ($lib)"
    depends_on "$pkg" || fail "$lib comes from $pkg, which is not in Depends: ${DEPENDS[*]}"
done
say "Depends cover the ${#NEEDED[@]} libraries the client links"
# What the client loads at run time, by file.
QT_PLUGINS=$(/usr/lib/qt6/bin/qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null ||
    echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
QT_TRANSLATIONS=$(/usr/lib/qt6/bin/qtpaths6 --query QT_INSTALL_TRANSLATIONS 2>/dev/null ||
    echo /usr/share/qt6/translations)
for file in "$QT_PLUGINS/sqldrivers/libqsqlodbc.so" "$QT_TRANSLATIONS/qtbase_ru.qm" \
    "$(find /usr/lib -path '*/odbc/psqlodbcw.so' -print -quit)" /usr/bin/odbcinst; do
    pkg=$(owner_of "$file") || fail "no package holds $file"
    depends_on "$pkg" || fail "$file comes from $pkg, which is not in Depends: ${DEPENDS[*]}"
done
say "Depends cover the ODBC plugin, the PostgreSQL ODBC driver, odbcinst and the translations"

# --- driver registration on scratch copies of odbcinst.ini -------------------------------------
# unixODBC reads $ODBCSYSINI/odbcinst.ini instead of /etc/odbcinst.ini.
scripts_in() {
    local dir=$1
    shift
    ODBCSYSINI=$dir "$@" >/dev/null
}
# 1. Nothing registered: the postinst registers the driver, once.
OWN=$WORK/odbc-own
mkdir -p "$OWN" && : >"$OWN/odbcinst.ini"
scripts_in "$OWN" sh "$WORK/control/postinst" configure
ODBCSYSINI=$OWN odbcinst -q -d -n "$DRIVER" >/dev/null || fail "the postinst registered no driver"
cp "$OWN/odbcinst.ini" "$WORK/own-once.ini"
scripts_in "$OWN" sh "$WORK/control/postinst" configure
cmp -s "$OWN/odbcinst.ini" "$WORK/own-once.ini" || fail "a second configure changed the registration"
# Its own registration goes with the package.
OWN_GONE=$WORK/odbc-own-gone
mkdir -p "$OWN_GONE" && cp "$OWN/odbcinst.ini" "$OWN_GONE/"
scripts_in "$OWN_GONE" sh "$WORK/control/postrm" remove
if ODBCSYSINI=$OWN_GONE odbcinst -q -d -n "$DRIVER" >/dev/null 2>&1; then
    fail "the postrm left its own driver registration"
fi
# 2. odbc-postgresql's [PostgreSQL Unicode] registered: nothing is changed, on install or removal.
THEIRS=$WORK/odbc-theirs
mkdir -p "$THEIRS"
cp /usr/share/psqlodbc/odbcinst.ini.template "$THEIRS/odbcinst.ini"
cp "$THEIRS/odbcinst.ini" "$WORK/theirs.ini"
for step in "postinst configure" "postrm remove" "postrm purge"; do
    # shellcheck disable=SC2086
    scripts_in "$THEIRS" sh "$WORK/control/${step%% *}" ${step#* }
    cmp -s "$THEIRS/odbcinst.ini" "$WORK/theirs.ini" || fail "$step changed an existing registration"
done
say "the postinst registers the driver only when missing; the postrm removes only its own"

# --- installed on this machine -----------------------------------------------------------------
if dpkg-query -W -f='${Status}' korvet 2>/dev/null | grep -q "install ok installed"; then
    say "removing a korvet package left installed"
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q korvet >/dev/null
fi
cp /etc/odbcinst.ini "$WORK/etc-odbcinst.ini"
say "apt-get install $(basename "$DEB")"
INSTALLED=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=600 "$DEB" >"$WORK/apt.log" 2>&1 ||
    { cat "$WORK/apt.log" >&2; fail "apt-get install failed"; }
[[ $(dpkg-query -W -f='${Status}' korvet) == "install ok installed" ]] || fail "korvet is not installed"
[[ -x /usr/bin/korvet && -f /usr/share/applications/korvet.desktop ]] || fail "installed files missing"
cmp -s /etc/odbcinst.ini "$WORK/etc-odbcinst.ini" || fail "installing changed /etc/odbcinst.ini"

"$ROOT/scripts/db-create.sh" "$DB" --replace >/dev/null

# Starts the installed client on a virtual display (with the given environment) and waits for
# its login window and for its connection to the test database. The window is told by its
# process id and its title as the window system shows it.
login_window_of() {
    local pid=$1 win
    for win in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
        xprop -id "$win" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$" || continue
        if xprop -id "$win" _NET_WM_NAME 2>/dev/null | grep -qF "= \"$LOGIN_TITLE"; then
            echo "$win"
            return 0
        fi
    done
    return 1
}
connections() {
    psql -X -d postgres -tAc "select count(*) from pg_stat_activity where datname = '$DB'"
}
start_client() {
    local label=$1
    shift
    Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 100); do
        [[ -s $WORK/display ]] && break
        sleep 0.1
    done
    [[ -s $WORK/display ]] || fail "Xvfb did not start"
    DISPLAY=:$(head -1 "$WORK/display")
    export DISPLAY
    [[ $(connections) == 0 ]] || fail "the test database has connections before the client starts"
    env "$@" XDG_RUNTIME_DIR=/tmp/korvet-xdg QT_QPA_PLATFORM=xcb \
        /usr/bin/korvet "$DB" "$PGHOST" >"$WORK/client-$label.log" 2>&1 &
    CLIENT_PID=$!
    local win=
    for _ in $(seq 1 300); do
        kill -0 "$CLIENT_PID" 2>/dev/null || break
        if win=$(login_window_of "$CLIENT_PID") && [[ $(connections) -gt 0 ]]; then
            break
        fi
        win=
        sleep 0.1
    done
    if [[ -z $win ]]; then
        import -window root "$BUILD_DIR/package-test-$label.png" 2>/dev/null || true
        cat "$WORK/client-$label.log" >&2
        fail "$label: no login window with a connection to $DB (screen: $BUILD_DIR/package-test-$label.png)"
    fi
    sleep 1
    kill -0 "$CLIENT_PID" 2>/dev/null || fail "$label: the client ended after showing its login window"
    local title
    title=$(xprop -id "$win" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//')
    [[ $title == "${LOGIN_TITLE}${STAMP})"* ]] || fail "$label: the login window is \"$title\", not of build $STAMP"
    say "$label: the installed client is connected to $DB and shows \"$title\""
    kill "$CLIENT_PID"
    wait "$CLIENT_PID" 2>/dev/null || true
    CLIENT_PID=
    kill "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
    for _ in $(seq 1 50); do
        [[ $(connections) == 0 ]] && break
        sleep 0.1
    done
}
mkdir -p /tmp/korvet-xdg && chmod 700 /tmp/korvet-xdg
start_client "system driver" LANG=ru_RU.UTF-8
start_client "driver registered by the postinst" LANG=ru_RU.UTF-8 ODBCSYSINI="$OWN"

# --- removed again -----------------------------------------------------------------------------
say "apt-get purge korvet"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=600 korvet >"$WORK/apt.log" 2>&1 ||
    { cat "$WORK/apt.log" >&2; fail "apt-get purge failed"; }
INSTALLED=0
if dpkg-query -W -f='${Status}' korvet 2>/dev/null | grep -q "ok installed"; then
    fail "korvet is still installed"
fi
[[ ! -e /usr/bin/korvet && ! -e /usr/share/applications/korvet.desktop ]] || fail "files left after purge"
cmp -s /etc/odbcinst.ini "$WORK/etc-odbcinst.ini" || fail "removing changed /etc/odbcinst.ini"
say "passed"
