#!/usr/bin/env bash
# Starts the local database server and makes sure the demo database
# korvet_erp exists (an existing one is kept; to renew it run
# scripts/db-create.sh korvet_erp --demo --replace), then checks it through
# ODBC the way the client connects (as the client's role sys).
# PGHOST names another address of the local server (127.0.0.1).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
DB=korvet_erp
SERVER=${PGHOST:-127.0.0.1}

"$ROOT/scripts/db-start.sh"
"$ROOT/scripts/db-create.sh" "$DB" --demo

echo "db-demo: checking $DB through ODBC (driver PostgreSQL UNICODE)"
echo "select count(*) from accounts_dep.smena;" |
    isql -v -k "DRIVER={PostgreSQL UNICODE};DATABASE=$DB;SERVER=$SERVER;PORT=5432;UID=sys;PWD=plomkat;" -b
echo "db-demo: start the client with: <client> $DB $SERVER"
