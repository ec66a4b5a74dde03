-- History of the records the department pays by.
--
-- Every insert, change and delete of the production records (smena), the
-- time-paid records (fatigue), the operations (oper) with their norms (norm)
-- and the workers (person) leaves one entry in accounts_dep.history, written
-- by triggers, so that writes from any workstation or tool are caught: when
-- (the server's time at the start of the transaction), from where (the
-- client's address, the host name and the access role the client sets for
-- its session in korvet.host and korvet.role, the program's application_name
-- and the database role), what kind of change, and the row before and after.
--
-- The hours timesheet rows (h_tabel) are not recorded: every one of them
-- follows from the records above, and the upkeep and the rebuilds write them
-- again at will.
--
-- The trigger functions run as their owner, the administrator role that
-- loads this file (security definer): the client's role may read the history
-- but neither write, change nor delete it (db/rights.sql).
--
-- Run by db/schema.sql, inside its transaction.

create table accounts_dep.history (
    id           bigint generated always as identity primary key,
    at           timestamptz not null default now(),
    tbl          text not null,
    op           text not null check (op in ('insert', 'update', 'delete', 'truncate')),
    row_id       integer,
    -- The worker the row belongs to (smena.w_id, fatigue.id_p, person.id).
    w_id         integer,
    client_addr  inet default inet_client_addr(),
    host         text,
    program      text,
    db_user      text not null default session_user,
    role         text not null,
    old_row      jsonb,
    new_row      jsonb
);
-- The history of one record.
create index history_row on accounts_dep.history (tbl, row_id, at);
-- The changes of a period.
create index history_at on accounts_dep.history (at);
-- The changes of a worker's rows in a period.
create index history_worker on accounts_dep.history (w_id, at) where w_id is not null;

-- Writes the entries of one statement on a recorded table from its
-- transition tables new_rows and old_rows. The trigger's first argument names
-- the worker column of the table ('' for none).
create function accounts_dep.history_write() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
    v_host text := nullif(current_setting('korvet.host', true), '');
    v_role text := coalesce(nullif(current_setting('korvet.role', true), ''), 'неизвестно');
    v_program text := nullif(current_setting('application_name', true), '');
    v_worker text := nullif(tg_argv[0], '');
begin
    if tg_op = 'INSERT' then
        insert into accounts_dep.history (tbl, op, row_id, w_id, host, program, role, new_row)
        select tg_table_name, 'insert', (j ->> 'id')::integer,
               (j ->> v_worker)::numeric::integer, v_host, v_program, v_role, j
          from (select to_jsonb(n) as j from new_rows n) s;
    elsif tg_op = 'UPDATE' then
        insert into accounts_dep.history
               (tbl, op, row_id, w_id, host, program, role, old_row, new_row)
        select tg_table_name, 'update', coalesce(nj ->> 'id', oj ->> 'id')::integer,
               coalesce(nj ->> v_worker, oj ->> v_worker)::numeric::integer,
               v_host, v_program, v_role, oj, nj
          from (select to_jsonb(o) as oj from old_rows o) so
          full join (select to_jsonb(n) as nj from new_rows n) sn on sn.nj -> 'id' = so.oj -> 'id'
         where oj is distinct from nj;
    elsif tg_op = 'DELETE' then
        insert into accounts_dep.history (tbl, op, row_id, w_id, host, program, role, old_row)
        select tg_table_name, 'delete', (j ->> 'id')::integer,
               (j ->> v_worker)::numeric::integer, v_host, v_program, v_role, j
          from (select to_jsonb(o) as j from old_rows o) s;
    else
        insert into accounts_dep.history (tbl, op, host, program, role)
        values (tg_table_name, 'truncate', v_host, v_program, v_role);
    end if;
    return null;
end
$$;

-- One statement trigger per kind of change (a trigger with transition tables
-- has one event), and one for truncate.
do $$
declare
    t record;
begin
    for t in
        select * from (values ('smena', 'w_id'), ('fatigue', 'id_p'), ('oper', ''),
                              ('norm', ''), ('person', 'id')) v(tbl, worker)
    loop
        execute format('create trigger history_insert after insert on accounts_dep.%I '
                       'referencing new table as new_rows for each statement '
                       'execute function accounts_dep.history_write(%L)', t.tbl, t.worker);
        execute format('create trigger history_update after update on accounts_dep.%I '
                       'referencing old table as old_rows new table as new_rows '
                       'for each statement execute function accounts_dep.history_write(%L)',
                       t.tbl, t.worker);
        execute format('create trigger history_delete after delete on accounts_dep.%I '
                       'referencing old table as old_rows for each statement '
                       'execute function accounts_dep.history_write(%L)', t.tbl, t.worker);
        execute format('create trigger history_truncate after truncate on accounts_dep.%I '
                       'for each statement execute function accounts_dep.history_write(%L)',
                       t.tbl, t.worker);
    end loop;
end
$$;
