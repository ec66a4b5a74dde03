#!/usr/bin/env bash
# Makes sure the local PostgreSQL 15 cluster 15/main runs and listens on
# 127.0.0.1:5432, with the two roles of the client's databases:
#
#   sys           the client's role. Every workstation logs in as sys with the
#                 password of its connection string, so sys is a plain login
#                 role: no superuser, createdb or createrole right, member of
#                 no other role, owner of nothing. In a database it may do
#                 what db/rights.sql grants it.
#   korvet_admin  the administrator role: it creates the databases
#                 (scripts/db-create.sh) and owns them and what is in them. It
#                 may create databases and end other roles' sessions (so that
#                 a database can be replaced while clients are connected), and
#                 set deadlock_timeout in its own session (a test holds off the
#                 deadlock check of one of its sessions); it is no superuser
#                 either. Its password is made here and kept in the password
#                 file of the user running this script ($PGPASSFILE, by
#                 default ~/.pgpass), where psql, the scripts and the tests
#                 find it.
#
# On a server that already runs, an existing role is left as it is, apart
# from what this script then says it changes: the rights sys must not have
# are taken away; korvet_admin gets a right it lacks, or a new password when
# the password file holds none that the server accepts; a database of the
# client that belongs to sys (made by an earlier set-up) is handed over to
# korvet_admin, with sys keeping the rights of db/rights.sql. The password
# and the settings of sys are not touched.
#
# Safe to run any number of times; run as root (the cluster belongs to the
# system user postgres). No systemd is needed: the cluster is started with
# pg_ctlcluster directly.
#
# Another cluster or address (a test set-up beside the usual one):
# KORVET_CLUSTER (cluster name, main), PGHOST (address, 127.0.0.1) and PGPORT
# (port, 5432).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PGVER=15
CLUSTER=${KORVET_CLUSTER:-main}
HOST=${PGHOST:-127.0.0.1}
PORT=${PGPORT:-5432}
ROLE=sys
ROLE_PASSWORD=plomkat
ADMIN=korvet_admin
PASSFILE=${PGPASSFILE:-$HOME/.pgpass}
CONF_DIR=/etc/postgresql/$PGVER/$CLUSTER
LOCAL_CONF=$CONF_DIR/conf.d/korvet.conf
# Connections of this script name their server and role themselves.
unset PGHOST PGPORT PGUSER PGPASSWORD PGDATABASE PGSERVICE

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

# --- roles -------------------------------------------------------------------------------------
# As the cluster's superuser, over the cluster's own socket.
psql_pg() {
    as_postgres psql --cluster "$PGVER/$CLUSTER" -U postgres -X -q -v ON_ERROR_STOP=1 "$@"
}
query() { psql_pg -d postgres -tAc "$1"; }
# Whether a role logs in over TCP as the clients do (with the given password, or with the
# password file when none is given).
logs_in() {
    local role=$1 password=${2:-}
    if [[ -n $password ]]; then
        PGPASSWORD=$password psql -X -w -q -h "$HOST" -p "$PORT" -U "$role" -d postgres \
            -c 'select 1' >/dev/null 2>&1
    else
        PGPASSFILE=$PASSFILE psql -X -w -q -h "$HOST" -p "$PORT" -U "$role" -d postgres \
            -c 'select 1' >/dev/null 2>&1
    fi
}
role_exists() { [[ $(query "select count(*) from pg_roles where rolname = '$1'") != 0 ]]; }
# The rights of sys that the client does not need, as "superuser createdb ..." (empty: none).
excess_rights() {
    query "select concat_ws(' ', case when rolsuper then 'superuser' end,
                                 case when rolcreatedb then 'createdb' end,
                                 case when rolcreaterole then 'createrole' end,
                                 case when rolreplication then 'replication' end,
                                 case when rolbypassrls then 'bypassrls' end)
             from pg_roles where rolname = '$ROLE'"
}
has_attribute() { [[ $(query "select $2 from pg_roles where rolname = '$1'") == t ]]; }

# A new password of the administrator, kept as the first line for this server in the password
# file (libpq takes the first line that matches).
new_admin_password() {
    local password line tmp
    password=$(head -c 32 /dev/urandom | base64 -w0 | tr -dc 'A-Za-z0-9')
    psql_pg -d postgres <<<"alter role $ADMIN password '$password'"
    line="$HOST:$PORT:*:$ADMIN:$password"
    tmp=$(mktemp "$PASSFILE.XXXXXX")
    chmod 600 "$tmp"
    {
        echo "$line"
        if [[ -f $PASSFILE ]]; then grep -v -F "$HOST:$PORT:*:$ADMIN:" "$PASSFILE" || true; fi
    } >"$tmp"
    mv "$tmp" "$PASSFILE"
}

# The client's role.
excess=
if ! role_exists "$ROLE"; then
    say "creating role $ROLE (login; no superuser, createdb or createrole right)"
    psql_pg -d postgres <<<"create role $ROLE login password '$ROLE_PASSWORD'"
else
    excess=$(excess_rights)
    if [[ -z $excess ]]; then
        say "role $ROLE exists (no superuser, createdb or createrole right)"
    fi
    if ! has_attribute "$ROLE" rolcanlogin; then
        say "role $ROLE: may log in again (it could not)"
        psql_pg -d postgres -c "alter role $ROLE login"
    fi
    if ! logs_in "$ROLE" "$ROLE_PASSWORD"; then
        say "WARNING: role $ROLE does not log in on $HOST:$PORT with the client's password;" \
            "left as it is, so the client cannot connect (to set it:" \
            "runuser -u postgres -- psql --cluster $PGVER/$CLUSTER -c \"alter role $ROLE password '...'\")" >&2
    fi
fi

# The administrator role.
if ! role_exists "$ADMIN"; then
    say "creating role $ADMIN (login, createdb, may end other sessions; no superuser)," \
        "its password in $PASSFILE"
    psql_pg -d postgres -c "create role $ADMIN login createdb" \
        -c "grant pg_signal_backend to $ADMIN" \
        -c "grant set on parameter deadlock_timeout to $ADMIN"
    new_admin_password
else
    say "role $ADMIN exists"
    if ! has_attribute "$ADMIN" rolcanlogin; then
        say "role $ADMIN: may log in now (it could not)"
        psql_pg -d postgres -c "alter role $ADMIN login"
    fi
    if ! has_attribute "$ADMIN" rolcreatedb; then
        say "role $ADMIN: may create databases now (it could not)"
        psql_pg -d postgres -c "alter role $ADMIN createdb"
    fi
    if [[ $(query "select pg_has_role('$ADMIN', 'pg_signal_backend', 'member')") != t ]]; then
        say "role $ADMIN: may end other sessions now (member of pg_signal_backend)"
        psql_pg -d postgres -c "grant pg_signal_backend to $ADMIN"
    fi
    if [[ $(query "select has_parameter_privilege('$ADMIN', 'deadlock_timeout', 'set')") != t ]]; then
        say "role $ADMIN: may set deadlock_timeout in its sessions now"
        psql_pg -d postgres -c "grant set on parameter deadlock_timeout to $ADMIN"
    fi
    if ! logs_in "$ADMIN"; then
        say "role $ADMIN: new password, kept in $PASSFILE (none there was accepted)"
        new_admin_password
    fi
fi

# Databases of the client that belong to sys (made when sys was the administrator as well):
# what sys owns in them goes over to the administrator, and sys keeps the client's rights.
# REASSIGN OWNED hands over every database owned by sys as well; each one whose owner changed
# is named at the end.
owners() { query "select datname || ' ' || pg_get_userbyid(datdba) from pg_database" | sort; }
owners_before=$(owners)
mapfile -t owned_by_sys < <(query "
    select datname from pg_database where datdba = '$ROLE'::regrole and datallowconn
    union
    select d.datname from pg_shdepend s join pg_database d on d.oid = s.dbid
     where s.refobjid = '$ROLE'::regrole and s.refclassid = 'pg_authid'::regclass
       and s.deptype = 'o' and d.datallowconn
    order by 1")
for db in "${owned_by_sys[@]}"; do
    if [[ $(psql_pg -d "$db" -tAc "select count(*) from pg_namespace where nspname = 'accounts_dep'") == 0 ]]; then
        say "database $db: what $ROLE owns in it is left as it is (no database of the client)"
        continue
    fi
    say "database $db: what $ROLE owns in it goes over to $ADMIN; $ROLE keeps the client's rights (db/rights.sql)"
    psql_pg -d "$db" -1 -c "set client_min_messages = warning" \
        -c "reassign owned by $ROLE to $ADMIN" -f "$ROOT/db/rights.sql" >/dev/null
done
owners_after=$(owners)
while read -r db owner; do
    say "database $db: owner $owner now (was $ROLE)"
done < <(comm -13 <(echo "$owners_before") <(echo "$owners_after"))

# Last, the rights sys must not have (the client needs none of them).
if [[ -n $excess ]]; then
    say "role $ROLE: ${excess// /, } taken away (the client needs no such right)"
    psql_pg -d postgres -c "alter role $ROLE no${excess// / no}"
fi
mapfile -t memberships < <(query "select r.rolname from pg_auth_members m
    join pg_roles r on r.oid = m.roleid where m.member = '$ROLE'::regrole order by 1")
for role in "${memberships[@]}"; do
    say "role $ROLE: no longer a member of $role (the client needs none of its rights)"
    psql_pg -d postgres -c "revoke $role from $ROLE"
done

say "ready: postgresql://$HOST:$PORT, client role $ROLE, administrator role $ADMIN"
