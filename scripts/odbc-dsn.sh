#!/usr/bin/env bash
# Defines the two ODBC data sources of the legacy import (the hidden journal
# menu item "Импорт") on this workstation:
#
#   Tabel        the earlier desktop database: a SQLite file read through the
#                SQLite ODBC driver (Debian package libsqliteodbc), holding
#                the tables H_TABEL, IZDEL, NOMENKL, OPER, VID_OPER, WORKERS
#   Tabel_PgSQL  the database the import fills: PostgreSQL through the driver
#                "PostgreSQL Unicode" (odbc-postgresql), user sys
#
#   scripts/odbc-dsn.sh --legacy FILE [--database NAME] [--server HOST]
#                       [--port PORT] [--password PW] [--ini PATH]
#
#   --legacy    the legacy SQLite file (required; it need not exist yet)
#   --database  the target database (korvet_erp)
#   --server    its server (127.0.0.1), --port its port (5432)
#   --password  the password of sys (plomkat): the client names only the user
#   --ini       the odbc.ini to write: by default $ODBCINI when set, else the
#               user's ~/.odbc.ini. Tests write their own file and point
#               ODBCINI at it, so each test has its own pair of sources.
#
# Sections of other data sources in the file are kept; earlier definitions of
# Tabel and Tabel_PgSQL are replaced. The file is written under a temporary
# name and renamed, so a reader never sees half of it.
set -euo pipefail

usage() {
    echo "usage: $0 --legacy FILE [--database NAME] [--server HOST] [--port PORT] [--password PW] [--ini PATH]" >&2
    exit 2
}

LEGACY=
DATABASE=korvet_erp
SERVER=127.0.0.1
PORT=5432
PASSWORD=plomkat
INI=${ODBCINI:-$HOME/.odbc.ini}
while [[ $# -gt 0 ]]; do
    [[ $# -ge 2 ]] || usage
    case $1 in
        --legacy) LEGACY=$2 ;;
        --database) DATABASE=$2 ;;
        --server) SERVER=$2 ;;
        --port) PORT=$2 ;;
        --password) PASSWORD=$2 ;;
        --ini) INI=$2 ;;
        *) echo "odbc-dsn: unknown option $1" >&2; usage ;;
    esac
    shift 2
done
[[ -n $LEGACY ]] || usage
# Values end up in an ini file: no line breaks, no section brackets.
for value in "$LEGACY" "$DATABASE" "$SERVER" "$PORT" "$PASSWORD"; do
    if [[ $value == *$'\n'* || $value == *[\[\]]* ]]; then
        echo "odbc-dsn: unusable value: $value" >&2
        exit 2
    fi
done
[[ $PORT =~ ^[0-9]+$ ]] || { echo "odbc-dsn: port must be a number: $PORT" >&2; exit 2; }
LEGACY=$(realpath -m -- "$LEGACY")

mkdir -p "$(dirname "$INI")"
tmp=$(mktemp "$INI.XXXXXX")
trap 'rm -f "$tmp"' EXIT

# Everything of the old file except the two sections defined here.
if [[ -f $INI ]]; then
    awk '
        /^[[:space:]]*\[/ {
            name = $0
            gsub(/^[[:space:]]*\[|\][[:space:]]*$/, "", name)
            skip = (name == "Tabel" || name == "Tabel_PgSQL")
        }
        !skip { print }
    ' "$INI" >"$tmp"
fi

# The PostgreSQL source carries the driver options of the client's own
# connection (app start-up), so the import's session behaves like the client's.
cat >>"$tmp" <<EOF
[Tabel]
Description=Earlier desktop database of the department (legacy import)
Driver=SQLite3
Database=$LEGACY
Timeout=100000

[Tabel_PgSQL]
Description=Department database filled by the legacy import
Driver=PostgreSQL Unicode
Servername=$SERVER
Port=$PORT
Database=$DATABASE
Username=sys
Password=$PASSWORD
SSLmode=allow
ReadOnly=0
Protocol=7.4
ShowOidColumn=0
FakeOidIndex=0
RowVersioning=0
ShowSystemTables=0
Fetch=100
UnknownSizes=0
MaxVarcharSize=255
MaxLongVarcharSize=8190
Debug=0
CommLog=0
UseDeclareFetch=0
TextAsLongVarchar=1
UnknownsAsLongVarchar=0
BoolsAsChar=1
Parse=0
LFConversion=1
UpdatableCursors=1
TrueIsMinus1=0
ByteaAsLongVarBinary=1
UseServerSidePrepare=1
LowerCaseIdentifier=0

EOF
chmod 600 "$tmp"
mv "$tmp" "$INI"
trap - EXIT
echo "odbc-dsn: Tabel ($LEGACY) and Tabel_PgSQL ($DATABASE on $SERVER:$PORT) written to $INI"
