#!/usr/bin/env bash
# Creates a database of the client and loads its definition and data.
#
#   scripts/db-create.sh NAME [--demo] [--large [--years N] [--no-history]] [--replace]
#
#   NAME       database name (letters, digits, underscores)
#   --demo     load the demo data (db/demo.sql): last month and this month
#   --large    load the benchmark data (db/large.sql): a year, ~1M records
#   --years N  with --large: N years ending today instead of one, ~1M records
#              a year (--large --years 5: about 5M records)
#   --no-history with --large: without the history of changes that a year of
#              work leaves (db/large_history.sql writes it after the data, a
#              few minutes a year); for benchmarks that read no history
#   --replace  drop an existing database NAME first (its connections are
#              terminated); without it an existing database is left as it is
#
# Without --demo or --large the database holds the definition and the fixed
# rows only (the state a test starts from).
#
# The database is built under a temporary name and renamed to NAME at the end,
# so NAME is either the old database or a complete new one, never a half-built
# one. Requires a running server (scripts/db-start.sh); connects over
# 127.0.0.1:5432 as the administrator role korvet_admin, with the password
# that scripts/db-start.sh keeps in ~/.pgpass (PGHOST, PGPORT, PGUSER and
# PGPASSFILE or PGPASSWORD name another server, role or password). The new
# database and everything in it belong to that role; the client's role sys
# gets the rights of db/rights.sql.
set -euo pipefail

usage() {
    echo "usage: $0 NAME [--demo] [--large [--years N] [--no-history]] [--replace]" >&2
    exit 2
}

NAME=
DEMO=0
LARGE=0
REPLACE=0
YEARS=
HISTORY=1
while [[ $# -gt 0 ]]; do
    arg=$1
    shift
    case $arg in
        --demo) DEMO=1 ;;
        --large) LARGE=1 ;;
        --years)
            [[ $# -gt 0 ]] || usage
            YEARS=$1
            shift
            ;;
        --years=*) YEARS=${arg#--years=} ;;
        --no-history) HISTORY=0 ;;
        --replace) REPLACE=1 ;;
        -h|--help) usage ;;
        -*) echo "db-create: unknown option $arg" >&2; usage ;;
        *)
            [[ -z $NAME ]] || usage
            NAME=$arg
            ;;
    esac
done
[[ -n $NAME ]] || usage
if [[ $HISTORY -eq 0 && $LARGE -eq 0 ]]; then
    echo "db-create: --no-history goes with --large" >&2
    exit 2
fi
if [[ -n $YEARS ]]; then
    if [[ $LARGE -eq 0 ]]; then
        echo "db-create: --years goes with --large" >&2
        exit 2
    fi
    if [[ ! $YEARS =~ ^[1-9][0-9]?$ ]]; then
        echo "db-create: --years takes a number of years from 1 to 99: $YEARS" >&2
        exit 2
    fi
fi
if [[ ! $NAME =~ ^[a-z_][a-z0-9_]*$ ]]; then
    echo "db-create: database name must be lower-case letters, digits and underscores: $NAME" >&2
    exit 2
fi

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export PGHOST=${PGHOST:-127.0.0.1}
export PGPORT=${PGPORT:-5432}
export PGUSER=${PGUSER:-korvet_admin}
export PGOPTIONS="${PGOPTIONS:-} -c client_min_messages=warning"

say() { echo "db-create: $*"; }
psql_db() { local db=$1; shift; psql -X -q -v ON_ERROR_STOP=1 -d "$db" "$@"; }
exists() { [[ $(psql_db postgres -tAc "select count(*) from pg_database where datname = '$1'") != 0 ]]; }

if ! pg_isready -q; then
    echo "db-create: no server on $PGHOST:$PGPORT; run scripts/db-start.sh first" >&2
    exit 1
fi

if exists "$NAME" && [[ $REPLACE -eq 0 ]]; then
    say "database $NAME exists; left as it is (use --replace to recreate it)"
    exit 0
fi

BUILD=${NAME}__build
start=$EPOCHREALTIME

cleanup() {
    psql_db postgres -c "drop database if exists $BUILD with (force)" >/dev/null 2>&1 || true
}
trap cleanup EXIT

psql_db postgres -c "drop database if exists $BUILD with (force)"
say "creating database $NAME (UTF-8, ICU ru-RU)"
psql_db postgres -c "create database $BUILD owner $PGUSER template template0 encoding 'UTF8' locale_provider icu icu_locale 'ru-RU' locale 'C.UTF-8'"

say "loading db/schema.sql"
psql_db "$BUILD" -f "$ROOT/db/schema.sql"

if [[ $DEMO -eq 1 ]]; then
    say "loading db/demo.sql"
    psql_db "$BUILD" -f "$ROOT/db/demo.sql"
fi
if [[ $LARGE -eq 1 ]]; then
    say "loading db/large_history.sql (${YEARS:-1} year(s), about ${YEARS:-1} million records, history $HISTORY, please wait)"
    psql_db "$BUILD" -v years="${YEARS:-1}" -v history=$HISTORY -f "$ROOT/db/large_history.sql"
fi

if exists "$NAME"; then
    say "dropping the old database $NAME"
    psql_db postgres -c "drop database $NAME with (force)"
fi
psql_db postgres -c "alter database $BUILD rename to $NAME"
trap - EXIT

say "database $NAME ready ($(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }') s)"
