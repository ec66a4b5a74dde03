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
#                       [--fill-from DATABASE]
#
#   --legacy    the legacy SQLite file (required; it need not exist yet)
#   --fill-from when FILE does not exist yet, makes it: the six tables of the
#               earlier database filled with the data of DATABASE (same
#               server) in the earlier layout: production hours rows,
#               products, nomenclature groups, operations, kinds, workers.
#               For the demo: importing it back keeps the demo's records
#               listed in the journal.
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
FILL_FROM=
while [[ $# -gt 0 ]]; do
    [[ $# -ge 2 ]] || usage
    case $1 in
        --legacy) LEGACY=$2 ;;
        --database) DATABASE=$2 ;;
        --server) SERVER=$2 ;;
        --port) PORT=$2 ;;
        --password) PASSWORD=$2 ;;
        --ini) INI=$2 ;;
        --fill-from) FILL_FROM=$2 ;;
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
if [[ -n $FILL_FROM && ! $FILL_FROM =~ ^[a-z_][a-z0-9_]*$ ]]; then
    echo "odbc-dsn: database name must be lower-case letters, digits and underscores: $FILL_FROM" >&2
    exit 2
fi

# The tables of the earlier database.
legacy_schema() {
    local days="" d
    for d in $(seq 1 31); do days+=", d$d integer"; done
    cat <<EOF
create table H_TABEL (id integer primary key, w_id integer, month integer, year integer, smena integer$days);
create table IZDEL (id integer primary key, marka varchar(254), nom varchar(255), massa float);
create table NOMENKL (id integer primary key, nom varchar(512), marka char(128));
create table OPER (id integer primary key, vid integer, naimen integer, cena float, i_id integer);
create table VID_OPER (id integer primary key, vid char(128));
create table WORKERS (id integer primary key, fio char(128), addr char(128));
EOF
}

# A query of psql whose rows are SQLite inserts of the earlier layout: texts
# quoted with their quotes doubled, empty values as null.
legacy_rows_sql() {
    local days="" d
    for d in $(seq 1 31); do days+=" || ',' || pg_temp.n(d$d::text)"; done
    cat <<'EOF'
create function pg_temp.t(v text) returns text language sql immutable
    as $$ select coalesce('''' || replace(v, '''', '''''') || '''', 'null') $$;
create function pg_temp.n(v text) returns text language sql immutable
    as $$ select coalesce(v, 'null') $$;
EOF
    cat <<EOF
select 'insert into H_TABEL values (' || id || ',' || pg_temp.n(w_id::text) || ','
       || pg_temp.n(month::text) || ',' || pg_temp.n(year::text) || ','
       || pg_temp.n(smena::text)$days || ');'
  from accounts_dep.h_tabel where id > 0 and i_type = 0 order by id;
EOF
    cat <<'EOF'
select 'insert into IZDEL values (' || id || ',' || pg_temp.t(marka) || ',' || pg_temp.t(nom)
       || ',' || pg_temp.n(massa::text) || ');'
  from accounts_dep.izdel where id > 0 order by id;
select 'insert into NOMENKL (nom, marka) values (' || pg_temp.t(s_caption) || ','
       || pg_temp.t(s_code) || ');'
  from cmn_classifier.item where id_level = 2 order by id;
select 'insert into OPER values (' || id || ',' || pg_temp.n(vid::text) || ','
       || pg_temp.n(naimen::text) || ',' || pg_temp.n(coalesce(cena, cena_new::float8)::text)
       || ',' || pg_temp.n(i_id::text) || ');'
  from accounts_dep.oper where id > 0 order by id;
select 'insert into VID_OPER values (' || id || ',' || pg_temp.t(vid) || ');'
  from accounts_dep.vid_oper where id > 0 order by id;
select 'insert into WORKERS values (' || id || ',' || pg_temp.t(fio) || ', null);'
  from accounts_dep.person where id > 0 order by id;
EOF
}

if [[ -n $FILL_FROM && ! -e $LEGACY ]]; then
    command -v sqlite3 >/dev/null || { echo "odbc-dsn: sqlite3 is not installed" >&2; exit 1; }
    mkdir -p "$(dirname "$LEGACY")"
    part="$LEGACY.part"
    rm -f "$part"
    {
        legacy_schema
        echo "begin;"
        legacy_rows_sql | PGPASSWORD=$PASSWORD PGOPTIONS="-c client_min_messages=warning" \
            psql -X -q -A -t -v ON_ERROR_STOP=1 -h "$SERVER" -p "$PORT" -U sys -d "$FILL_FROM"
        echo "commit;"
    } | sqlite3 -bail "$part"
    mv "$part" "$LEGACY"
    echo "odbc-dsn: $LEGACY made from $FILL_FROM"
fi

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
# The SQLite driver hands over a query's rows as they are fetched (StepAPI)
# instead of reading its whole result first, so the import's memory does not
# grow with the size of the earlier database.
cat >>"$tmp" <<EOF
[Tabel]
Description=Earlier desktop database of the department (legacy import)
Driver=SQLite3
Database=$LEGACY
Timeout=100000
StepAPI=1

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
