#!/usr/bin/env bash
# Makes sure the local PostgreSQL 15 cluster 15/main runs and listens on
# 127.0.0.1:5432, and that the client's database role `sys` exists.
#
# Safe to run any number of times; run as root (the cluster belongs to the
# system user postgres). No systemd is needed: the cluster is started with
# pg_ctlcluster directly.
set -euo pipefail

PGVER=15
CLUSTER=main
HOST=127.0.0.1
PORT=5432
ROLE=sys
ROLE_PASSWORD=plomkat
CONF_DIR=/etc/postgresql/$PGVER/$CLUSTER
LOCAL_CONF=$CONF_DIR/conf.d/korvet.conf

say() { echo "db-start: $*"; }

if [[ $(id -u) -ne 0 ]]; then
    echo "db-start: must run as root (the cluster is run as user postgres)" >&2
    exit 1
fi

if ! command -v pg_ctlcluster >/dev/null || [[ ! -x /usr/lib/postgresql/$PGVER/bin/postgres ]]; then
    echo "db-start: PostgreSQL $PGVER is not installed; run scripts/install-deps.sh first" >&2
    exit 1
fi

as_postgres() { runuser -u postgres -- "$@"; }

# The socket directory lives on /run, which may be empty after a restart.
install -d -o postgres -g postgres -m 2775 /var/run/postgresql

if pg_lsclusters -h | awk -v v="$PGVER" -v c="$CLUSTER" '$1==v && $2==c {found=1} END {exit !found}'; then
    say "cluster $PGVER/$CLUSTER exists"
else
    say "creating cluster $PGVER/$CLUSTER (UTF-8, C.UTF-8)"
    pg_createcluster "$PGVER" "$CLUSTER" --locale C.UTF-8 --encoding UTF8 --port "$PORT" \
        -- --auth-local=peer --auth-host=scram-sha-256
fi

# Local settings of this cluster, kept in one file of conf.d so that reruns
# simply rewrite it.
#  - listen on the loopback address only, on the standard port;
#  - DateStyle is left at the server's default (month first): the client sets
#    day-first order in its own session, as it must on a server it does not own;
#  - modest memory settings for a 24 GB machine, and a large WAL budget so
#    that bulk loads do not force checkpoints all the time.
desired_conf=$(cat <<EOF
# Written by scripts/db-start.sh; rewritten on every run.
listen_addresses = '$HOST'
port = $PORT
shared_buffers = 512MB
work_mem = 32MB
maintenance_work_mem = 512MB
max_wal_size = 4GB
EOF
)
if [[ ! -f $LOCAL_CONF ]] || [[ "$(cat "$LOCAL_CONF")" != "$desired_conf" ]]; then
    say "writing $LOCAL_CONF"
    printf '%s\n' "$desired_conf" > "$LOCAL_CONF"
    chown postgres:postgres "$LOCAL_CONF"
    conf_changed=1
else
    conf_changed=0
fi

status=$(pg_lsclusters -h | awk -v v="$PGVER" -v c="$CLUSTER" '$1==v && $2==c {print $4}')
if [[ $status == online* ]]; then
    # The port is given by the cluster's own postgresql.conf too; make sure
    # the running server is the one on our port.
    running_port=$(pg_lsclusters -h | awk -v v="$PGVER" -v c="$CLUSTER" '$1==v && $2==c {print $3}')
    if [[ $conf_changed -eq 1 || $running_port != "$PORT" ]]; then
        say "restarting cluster $PGVER/$CLUSTER to apply settings"
        pg_ctlcluster "$PGVER" "$CLUSTER" restart
    else
        say "cluster $PGVER/$CLUSTER is already running"
    fi
else
    say "starting cluster $PGVER/$CLUSTER"
    pg_ctlcluster "$PGVER" "$CLUSTER" start
fi

say "waiting for $HOST:$PORT"
for _ in $(seq 1 60); do
    if pg_isready -q -h "$HOST" -p "$PORT"; then
        break
    fi
    sleep 0.5
done
if ! pg_isready -h "$HOST" -p "$PORT"; then
    echo "db-start: the server does not answer on $HOST:$PORT" >&2
    tail -n 20 "/var/log/postgresql/postgresql-$PGVER-$CLUSTER.log" >&2 || true
    exit 1
fi

# The role of the client: it logs in with a password over TCP; tests create
# and drop databases, hence superuser.
psql_pg() { as_postgres psql -X -q -v ON_ERROR_STOP=1 -p "$PORT" -d postgres "$@"; }
if [[ $(psql_pg -tAc "select count(*) from pg_roles where rolname = '$ROLE'") == 0 ]]; then
    say "creating role $ROLE"
    psql_pg -c "create role $ROLE login superuser password '$ROLE_PASSWORD'"
else
    say "role $ROLE exists"
    # Keep the password the client and the scripts use.
    psql_pg -c "alter role $ROLE login superuser password '$ROLE_PASSWORD'"
fi
# Earlier set-ups gave the role day-first dates; the client no longer needs it.
psql_pg -c "alter role $ROLE reset datestyle"

say "ready: postgresql://$ROLE@$HOST:$PORT"
