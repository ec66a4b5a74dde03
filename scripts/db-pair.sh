#!/usr/bin/env bash
# A streaming standby of the database server on this machine, its promotion when the primary
# fails, and putting the pair back afterwards.
#
#   scripts/db-pair.sh [options] create    make (or make again) the standby from the primary
#   scripts/db-pair.sh [options] promote   the standby becomes the primary (the primary failed)
#   scripts/db-pair.sh [options] status    which of the two runs, which one writes, the stream
#   scripts/db-pair.sh [options] drop      remove a trial pair made with --new-primary
#
# Options (the defaults are the department's pair: the usual server and its standby):
#   --primary NAME       cluster 15/NAME that the clients write to (main)
#   --primary-addr ADDR  its address (127.0.0.1)
#   --standby NAME       cluster 15/NAME kept as its copy (standby)
#   --standby-addr ADDR  its address (127.0.0.2)
#   --async              do not wait for the standby at each commit (see below)
#   --new-primary        make the primary cluster too when it does not exist, with the client's
#                        roles (scripts/db-start.sh) and small memory settings: a pair of its own
#                        to try things out or to test with, beside the usual server
#
# Both clusters listen on port 5432, each on its own address, and each keeps its socket in a
# folder of its own (/var/run/postgresql/NAME), so that they do not meet on one machine. A
# workstation names both servers: `korvet korvet_erp 127.0.0.1,127.0.0.2`. The client connects
# only to the server that takes writes, so after a promotion it finds the new primary itself.
#
# create: the primary gets a replication role (korvet_replica, a new password each time), a
# line of pg_hba.conf for the standby's address (reloaded, never restarted) and a replication
# slot; the standby's data are replaced by a base backup of the primary, it gets the primary's
# pg_hba.conf (so that the clients are let in after a promotion as before) and streams from the
# slot. Unless --async is given the primary then waits at each commit until the standby has the
# commit on disk: a commit the client was told of survives the loss of the primary. The price:
# while the standby is down, commits on the primary wait for it; run create again to rebuild
# the standby, or, to go on alone, on the primary:
#   alter system reset synchronous_standby_names; select pg_reload_conf();
# The standby's old data are lost; a standby that runs as a primary itself is refused.
#
# promote: after the primary failed. The standby takes writes from then on; the clients move to
# it at their next action. The failed primary must not run again as a primary: put the pair
# back with create, roles swapped (the old primary becomes the standby of the new one):
#   scripts/db-pair.sh --primary standby --primary-addr 127.0.0.2 \
#                      --standby main --standby-addr 127.0.0.1 create
# and, to have the usual roles again, stop the new primary, promote the old one and create once
# more with the first roles.
#
# Run as root (the clusters belong to the system user postgres).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PGVER=15
PORT=5432
PRIMARY=main
PRIMARY_ADDR=127.0.0.1
STANDBY=standby
STANDBY_ADDR=127.0.0.2
SYNC=1
NEW_PRIMARY=0
COMMAND=
REPLICA_ROLE=korvet_replica
# The settings file of the pair in each cluster's conf.d, read after the others.
PAIR_CONF=zz-pair.conf

usage() {
    sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//' >&2
    exit 2
}

while [[ $# -gt 0 ]]; do
    case $1 in
        --primary) PRIMARY=${2:?}; shift ;;
        --primary-addr) PRIMARY_ADDR=${2:?}; shift ;;
        --standby) STANDBY=${2:?}; shift ;;
        --standby-addr) STANDBY_ADDR=${2:?}; shift ;;
        --async) SYNC=0 ;;
        --new-primary) NEW_PRIMARY=1 ;;
        -h|--help) usage ;;
        create|promote|status|drop)
            [[ -z $COMMAND ]] || usage
            COMMAND=$1
            ;;
        *) echo "db-pair: unknown argument $1" >&2; usage ;;
    esac
    shift
done
[[ -n $COMMAND ]] || usage
for name in "$PRIMARY" "$STANDBY"; do
    if [[ ! $name =~ ^[a-z0-9_]+$ ]]; then
        echo "db-pair: a cluster name is lower-case letters, digits and underscores: $name" >&2
        exit 2
    fi
done
for addr in "$PRIMARY_ADDR" "$STANDBY_ADDR"; do
    if [[ ! $addr =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
        echo "db-pair: an address is an IPv4 address: $addr" >&2
        exit 2
    fi
done
if [[ $PRIMARY == "$STANDBY" || $PRIMARY_ADDR == "$STANDBY_ADDR" ]]; then
    echo "db-pair: the primary and the standby need names and addresses of their own" >&2
    exit 2
fi
if [[ $(id -u) -ne 0 ]]; then
    echo "db-pair: must run as root (the clusters are run as user postgres)" >&2
    exit 1
fi
if ! command -v pg_ctlcluster >/dev/null || [[ ! -x /usr/lib/postgresql/$PGVER/bin/pg_basebackup ]]; then
    echo "db-pair: PostgreSQL $PGVER is not installed; run scripts/install-deps.sh first" >&2
    exit 1
fi
# Connections of this script name their server and role themselves.
unset PGHOST PGPORT PGUSER PGPASSWORD PGDATABASE PGSERVICE PGTARGETSESSIONATTRS

say() { echo "db-pair: $*"; }
die() { echo "db-pair: $*" >&2; exit 1; }
as_postgres() { runuser -u postgres -- "$@"; }
conf_dir() { echo "/etc/postgresql/$PGVER/$1"; }
exists() { [[ -f $(conf_dir "$1")/postgresql.conf ]]; }
running() { pg_lsclusters -h | awk -v v="$PGVER" -v c="$1" '$1==v && $2==c {print $4}' | grep -q '^online'; }
data_dir() { pg_lsclusters -h | awk -v v="$PGVER" -v c="$1" '$1==v && $2==c {print $6}'; }
# As the cluster's superuser, over the cluster's own socket.
psql_on() {
    local cluster=$1; shift
    as_postgres psql --cluster "$PGVER/$cluster" -X -q -v ON_ERROR_STOP=1 -d postgres "$@"
}
query() { psql_on "$1" -tAc "$2"; }
in_recovery() { [[ $(query "$1" "select pg_is_in_recovery()") == t ]]; }
made_here() { [[ -f $(conf_dir "$1")/conf.d/$PAIR_CONF ]] && grep -q '^# trial pair' "$(conf_dir "$1")/conf.d/$PAIR_CONF"; }

# The settings of a cluster of the pair: its address and socket folder, and what streaming
# needs (the defaults of version 15 already allow it; written so that a changed default does
# not surprise). A trial cluster keeps its memory small.
# A cluster that was there before the pair (the usual server, when it becomes the standby after
# a promotion) keeps its socket where it has always been.
write_pair_conf() {
    local cluster=$1 addr=$2 trial=$3 own_socket=$4 file
    file=$(conf_dir "$cluster")/conf.d/$PAIR_CONF
    {
        if [[ $trial -eq 1 ]]; then
            echo "# trial pair: made by scripts/db-pair.sh --new-primary, removed by its drop"
        else
            echo "# Written by scripts/db-pair.sh; rewritten by its create."
        fi
        echo "listen_addresses = '$addr'"
        echo "port = $PORT"
        if [[ $own_socket -eq 1 ]]; then
            echo "unix_socket_directories = '/var/run/postgresql/$cluster'"
        fi
        echo "wal_level = replica"
        echo "max_wal_senders = 10"
        echo "max_replication_slots = 10"
        echo "hot_standby = on"
        if [[ $trial -eq 1 ]]; then
            echo "shared_buffers = 32MB"
            echo "max_wal_size = 256MB"
        fi
    } >"$file"
    chown postgres:postgres "$file"
}

wait_ready() {
    local cluster=$1 addr=$2
    for _ in $(seq 1 120); do
        if pg_isready -q -h "$addr" -p "$PORT"; then return 0; fi
        sleep 0.5
    done
    tail -n 20 "/var/log/postgresql/postgresql-$PGVER-$cluster.log" >&2 || true
    die "cluster $PGVER/$cluster does not answer on $addr:$PORT"
}

new_primary() {
    if exists "$PRIMARY"; then
        return
    fi
    say "creating the primary $PGVER/$PRIMARY on $PRIMARY_ADDR:$PORT"
    pg_createcluster "$PGVER" "$PRIMARY" --locale C.UTF-8 --encoding UTF8 --port "$PORT" \
        --socketdir "/var/run/postgresql/$PRIMARY" -- --auth-local=peer --auth-host=scram-sha-256 \
        >/dev/null
    write_pair_conf "$PRIMARY" "$PRIMARY_ADDR" 1 1
    # The client's roles; db-start.sh writes its own settings file, which ours (read last)
    # overrides where both speak.
    KORVET_CLUSTER=$PRIMARY PGHOST=$PRIMARY_ADDR PGPORT=$PORT bash "$ROOT/scripts/db-start.sh" \
        | sed 's/^/  /'
    wait_ready "$PRIMARY" "$PRIMARY_ADDR"
}

create() {
    [[ $NEW_PRIMARY -eq 1 ]] && new_primary
    exists "$PRIMARY" || die "no cluster $PGVER/$PRIMARY (--new-primary makes one)"
    running "$PRIMARY" || die "the primary $PGVER/$PRIMARY does not run"
    in_recovery "$PRIMARY" && die "$PGVER/$PRIMARY is a standby itself; name the primary"
    [[ $(query "$PRIMARY" "show wal_level") != minimal ]] ||
        die "$PGVER/$PRIMARY has wal_level = minimal; set replica and restart it first"
    if exists "$STANDBY" && running "$STANDBY" && ! in_recovery "$STANDBY"; then
        die "$PGVER/$STANDBY runs as a primary; stop it first if its data may go"
    fi

    # --- the primary ----------------------------------------------------------------------------
    # Commits do not wait for a standby that is being rebuilt.
    psql_on "$PRIMARY" -c "alter system reset synchronous_standby_names" -c "select pg_reload_conf()" >/dev/null
    local password slot hba line
    password=$(head -c 32 /dev/urandom | base64 -w0 | tr -dc 'A-Za-z0-9')
    if [[ $(query "$PRIMARY" "select count(*) from pg_roles where rolname = '$REPLICA_ROLE'") == 0 ]]; then
        say "$PGVER/$PRIMARY: creating the replication role $REPLICA_ROLE"
        psql_on "$PRIMARY" -c "create role $REPLICA_ROLE login replication"
    fi
    psql_on "$PRIMARY" <<<"alter role $REPLICA_ROLE password '$password'"
    hba=$(conf_dir "$PRIMARY")/pg_hba.conf
    line="host    replication     $REPLICA_ROLE   $STANDBY_ADDR/32   scram-sha-256"
    if ! grep -qxF "$line" "$hba"; then
        say "$PGVER/$PRIMARY: the standby's address $STANDBY_ADDR may stream (pg_hba.conf, reloaded)"
        printf '# The standby of scripts/db-pair.sh.\n%s\n' "$line" >>"$hba"
        query "$PRIMARY" "select pg_reload_conf()" >/dev/null
    fi
    slot=korvet_$STANDBY
    if [[ $(query "$PRIMARY" "select count(*) from pg_replication_slots where slot_name = '$slot'") == 0 ]]; then
        say "$PGVER/$PRIMARY: replication slot $slot"
        query "$PRIMARY" "select pg_create_physical_replication_slot('$slot')" >/dev/null
    fi

    # --- the standby ----------------------------------------------------------------------------
    local data own_socket=1
    if exists "$STANDBY"; then
        [[ -f $(conf_dir "$STANDBY")/conf.d/$PAIR_CONF ]] || own_socket=0
        if running "$STANDBY"; then
            say "stopping $PGVER/$STANDBY"
            pg_ctlcluster "$PGVER" "$STANDBY" stop -m fast
        fi
    else
        say "creating the standby $PGVER/$STANDBY on $STANDBY_ADDR:$PORT"
        pg_createcluster "$PGVER" "$STANDBY" --locale C.UTF-8 --encoding UTF8 --port "$PORT" \
            --socketdir "/var/run/postgresql/$STANDBY" >/dev/null
    fi
    local trial=0
    made_here "$PRIMARY" && trial=1
    write_pair_conf "$STANDBY" "$STANDBY_ADDR" "$trial" "$own_socket"
    # The clients' access rules and the rest of the primary's own settings go with the standby;
    # its address and socket are its own (its pair file is read last).
    install -o postgres -g postgres -m 640 "$hba" "$(conf_dir "$STANDBY")/pg_hba.conf"
    for f in "$(conf_dir "$PRIMARY")"/conf.d/*.conf; do
        [[ -e $f && $(basename "$f") != "$PAIR_CONF" ]] || continue
        install -o postgres -g postgres -m 644 "$f" "$(conf_dir "$STANDBY")/conf.d/"
    done
    data=$(data_dir "$STANDBY")
    [[ -n $data && $data == /var/lib/postgresql/* ]] || die "unexpected data folder of $PGVER/$STANDBY: $data"
    say "$PGVER/$STANDBY: base backup of $PGVER/$PRIMARY into $data"
    find "$data" -mindepth 1 -delete
    as_postgres env PGPASSWORD="$password" \
        "/usr/lib/postgresql/$PGVER/bin/pg_basebackup" -D "$data" -X stream -S "$slot" -c fast \
        -d "host=$PRIMARY_ADDR port=$PORT user=$REPLICA_ROLE application_name=$STANDBY"
    # What the primary set for itself with alter system is not the standby's: it waits for no
    # standby once promoted, until a standby of its own is made.
    sed -i '/^synchronous_standby_names/d' "$data/postgresql.auto.conf"
    cat >>"$data/postgresql.auto.conf" <<EOF
primary_conninfo = 'host=$PRIMARY_ADDR port=$PORT user=$REPLICA_ROLE password=$password application_name=$STANDBY'
primary_slot_name = '$slot'
EOF
    as_postgres touch "$data/standby.signal"
    say "starting $PGVER/$STANDBY"
    pg_ctlcluster "$PGVER" "$STANDBY" start
    wait_ready "$STANDBY" "$STANDBY_ADDR"
    for _ in $(seq 1 120); do
        if [[ $(query "$PRIMARY" "select count(*) from pg_stat_replication where application_name = '$STANDBY' and state = 'streaming'") != 0 ]]; then
            break
        fi
        sleep 0.5
    done
    [[ $(query "$PRIMARY" "select count(*) from pg_stat_replication where application_name = '$STANDBY' and state = 'streaming'") != 0 ]] ||
        die "$PGVER/$STANDBY does not stream from $PGVER/$PRIMARY"
    if [[ $SYNC -eq 1 ]]; then
        psql_on "$PRIMARY" -c "alter system set synchronous_standby_names = '\"$STANDBY\"'" \
            -c "select pg_reload_conf()" >/dev/null
        # The setting is in force once the primary says the standby is synchronous.
        for _ in $(seq 1 60); do
            [[ $(query "$PRIMARY" "select count(*) from pg_stat_replication where application_name = '$STANDBY' and sync_state = 'sync'") != 0 ]] && break
            sleep 0.5
        done
        say "ready: $PGVER/$STANDBY on $STANDBY_ADDR streams from $PGVER/$PRIMARY on $PRIMARY_ADDR;" \
            "each commit waits until the standby has it"
    else
        say "ready: $PGVER/$STANDBY on $STANDBY_ADDR streams from $PGVER/$PRIMARY on $PRIMARY_ADDR" \
            "(asynchronously)"
    fi
    say "workstations: korvet <database> $PRIMARY_ADDR,$STANDBY_ADDR"
}

promote() {
    exists "$STANDBY" || die "no cluster $PGVER/$STANDBY"
    running "$STANDBY" || die "the standby $PGVER/$STANDBY does not run"
    wait_ready "$STANDBY" "$STANDBY_ADDR"
    in_recovery "$STANDBY" || die "$PGVER/$STANDBY is a primary already"
    if exists "$PRIMARY" && running "$PRIMARY"; then
        die "the primary $PGVER/$PRIMARY still runs: stop it first (two primaries would take writes)"
    fi
    say "promoting $PGVER/$STANDBY"
    pg_ctlcluster "$PGVER" "$STANDBY" promote
    for _ in $(seq 1 120); do
        in_recovery "$STANDBY" || break
        sleep 0.5
    done
    in_recovery "$STANDBY" && die "$PGVER/$STANDBY is still in recovery"
    say "$PGVER/$STANDBY on $STANDBY_ADDR is the primary now; put the pair back with" \
        "--primary $STANDBY --primary-addr $STANDBY_ADDR --standby $PRIMARY --standby-addr $PRIMARY_ADDR create"
}

status() {
    local name addr state
    for name in "$PRIMARY" "$STANDBY"; do
        if ! exists "$name"; then
            say "$PGVER/$name: no such cluster"
        elif ! running "$name"; then
            say "$PGVER/$name: down"
        elif in_recovery "$name"; then
            state=$(query "$name" "select coalesce(status, 'not streaming') from pg_stat_wal_receiver right join (select 1) one on true")
            say "$PGVER/$name: standby ($state)"
        else
            say "$PGVER/$name: primary, takes writes"
            query "$name" "select '  streams to ' || application_name || ': ' || state || ', ' || sync_state from pg_stat_replication" |
                sed 's/^/db-pair: /'
        fi
    done
}

drop() {
    local name
    for name in "$PRIMARY" "$STANDBY"; do
        exists "$name" || continue
        made_here "$name" || die "$PGVER/$name was not made by --new-primary; not dropped"
    done
    for name in "$STANDBY" "$PRIMARY"; do
        exists "$name" || continue
        say "dropping $PGVER/$name"
        pg_dropcluster --stop "$PGVER" "$name"
        # What the pair and db-start.sh wrote is left behind by pg_dropcluster.
        rm -rf "$(conf_dir "$name")"
    done
}

$COMMAND
