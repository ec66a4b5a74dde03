-- Benchmark data with its history: db/large.sql, and the year of changes
-- that a department writing those rows leaves in accounts_dep.history.
--
--   psql -v ON_ERROR_STOP=1 -f db/large_history.sql     (after db/schema.sql)
--
-- The rows of db/large.sql are written with the history's triggers off (as
-- one bulk load they would all get the load's time and no workstation), and
-- their history is written afterwards, set-based, as a year of work leaves
-- it: every record, time-paid record, worker, operation and norm added on its
-- day from one of the department's workstations, about one record in fifty
-- changed later that day or the next, about one in two hundred entered and
-- deleted again, and now and then a worker renamed and a price changed.
-- Deterministic apart from the dates, like db/large.sql.

\set ON_ERROR_STOP 1
set client_min_messages = warning;

create function pg_temp.history_triggers(p_enable boolean) returns void
language plpgsql as $$
declare
    t text;
begin
    foreach t in array array['smena', 'fatigue', 'oper', 'norm', 'person'] loop
        execute format('alter table accounts_dep.%I %s trigger history_insert', t,
                       case when p_enable then 'enable' else 'disable' end);
        execute format('alter table accounts_dep.%I %s trigger history_update', t,
                       case when p_enable then 'enable' else 'disable' end);
        execute format('alter table accounts_dep.%I %s trigger history_delete', t,
                       case when p_enable then 'enable' else 'disable' end);
    end loop;
end
$$;

select pg_temp.history_triggers(false) \gset
-- The rows that are there already keep the history they have.
create temp table lh_before as
select (select coalesce(max(id), 0) from accounts_dep.smena) as smena,
       (select coalesce(max(id), 0) from accounts_dep.fatigue) as fatigue,
       (select coalesce(max(id), 0) from accounts_dep.person) as person,
       (select coalesce(max(id), 0) from accounts_dep.oper) as oper,
       (select coalesce(max(id), 0) from accounts_dep.norm) as norm;

\ir large.sql

select pg_temp.history_triggers(true) \gset

-- -v history=0 leaves the history out (the several-year data sets, whose
-- benchmarks read no history and which would take many minutes more).
\if :{?history}
\else
\set history 1
\endif
\if :history

begin;

-- The department's workstations: the foremen's of each shift, the
-- timekeeper's and the administrator's.
create temp table lh_ws as
select * from (values
    (1, 'ЦЕХ-МАСТЕР-1', '10.12.0.21'::inet, 'мастер'),
    (2, 'ЦЕХ-МАСТЕР-2', '10.12.0.22'::inet, 'мастер'),
    (3, 'ЦЕХ-МАСТЕР-3', '10.12.0.23'::inet, 'мастер'),
    (4, 'ЦЕХ-ТАБЕЛЬ',   '10.12.0.30'::inet, 'администратор'),
    (5, 'ЦЕХ-НАЧАЛЬНИК', '10.12.0.31'::inet, 'администратор')) v(n, host, addr, role);

-- Production records: added during their shift, from the foreman's
-- workstation of the shift (overtime and every tenth from the timekeeper's).
insert into accounts_dep.history (at, tbl, op, row_id, w_id, client_addr, host, program, db_user,
                                  role, new_row)
select s.data + make_interval(hours => case s.smena when 1 then 8 when 2 then 16 when 3 then 0
                                                     else 17 end,
                              mins => s.id % 420),
       'smena', 'insert', s.id, s.w_id, ws.addr, ws.host, null, 'sys', ws.role, to_jsonb(s)
from accounts_dep.smena s
join lh_ws ws on ws.n = case when s.smena = 4 or s.id % 10 = 0 then 4 else s.smena end
where s.id > (select smena from lh_before);

-- About one record in fifty corrected later (the quantity), one in two
-- hundred entered by mistake and deleted again.
insert into accounts_dep.history (at, tbl, op, row_id, w_id, client_addr, host, program, db_user,
                                  role, old_row, new_row)
select s.data + make_interval(hours => 20 + s.id % 24, mins => s.id % 60),
       'smena', 'update', s.id, s.w_id, ws.addr, ws.host, null, 'sys', ws.role,
       to_jsonb(s) || jsonb_build_object('kol_vo', s.kol_vo + 1 + s.id % 5), to_jsonb(s)
from accounts_dep.smena s
join lh_ws ws on ws.n = 4
where s.id > (select smena from lh_before) and s.id % 50 = 7;

insert into accounts_dep.history (at, tbl, op, row_id, w_id, client_addr, host, program, db_user,
                                  role, old_row)
select s.data + make_interval(hours => 9, mins => s.id % 300),
       'smena', 'delete', s.id + 100000000, s.w_id, ws.addr, ws.host, null, 'sys', ws.role,
       to_jsonb(s) || jsonb_build_object('id', s.id + 100000000)
from accounts_dep.smena s
join lh_ws ws on ws.n = s.smena % 3 + 1
where s.id > (select smena from lh_before) and s.id % 200 = 11;

-- Time-paid records, from the timekeeper's workstation on their day.
insert into accounts_dep.history (at, tbl, op, row_id, w_id, client_addr, host, program, db_user,
                                  role, new_row)
select f.d_date + make_interval(hours => 15, mins => f.id % 60),
       'fatigue', 'insert', f.id, f.id_p::integer, ws.addr, ws.host, null, 'sys', ws.role,
       to_jsonb(f)
from accounts_dep.fatigue f
join lh_ws ws on ws.n = 4
where f.id > (select fatigue from lh_before);

-- Workers, operations and norms: added at the start of the year from the
-- administrator's workstation; a few workers renamed and prices changed
-- during it.
insert into accounts_dep.history (at, tbl, op, row_id, w_id, client_addr, host, program, db_user,
                                  role, new_row)
select current_date - 365 + make_interval(hours => 9, mins => p.id % 60),
       'person', 'insert', p.id, p.id, ws.addr, ws.host, null, 'sys', ws.role, to_jsonb(p)
from accounts_dep.person p
join lh_ws ws on ws.n = 5
where p.id > (select person from lh_before);

insert into accounts_dep.history (at, tbl, op, row_id, w_id, client_addr, host, program, db_user,
                                  role, old_row, new_row)
select current_date - 300 + p.id % 290 + make_interval(hours => 10),
       'person', 'update', p.id, p.id, ws.addr, ws.host, null, 'sys', ws.role,
       to_jsonb(p) || jsonb_build_object('fio', split_part(p.fio, ' ', 1) || 'а'), to_jsonb(p)
from accounts_dep.person p
join lh_ws ws on ws.n = 5
where p.id > (select person from lh_before) and p.id % 20 = 3;

insert into accounts_dep.history (at, tbl, op, row_id, client_addr, host, program, db_user, role,
                                  new_row)
select current_date - 365 + make_interval(hours => 11, mins => o.id % 60),
       'oper', 'insert', o.id, ws.addr, ws.host, null, 'sys', ws.role, to_jsonb(o)
from accounts_dep.oper o
join lh_ws ws on ws.n = 5
where o.id > (select oper from lh_before);

insert into accounts_dep.history (at, tbl, op, row_id, client_addr, host, program, db_user, role,
                                  new_row)
select current_date - 365 + make_interval(hours => 12, mins => n.id % 60),
       'norm', 'insert', n.id, ws.addr, ws.host, null, 'sys', ws.role, to_jsonb(n)
from accounts_dep.norm n
join lh_ws ws on ws.n = 5
where n.id > (select norm from lh_before);

insert into accounts_dep.history (at, tbl, op, row_id, client_addr, host, program, db_user, role,
                                  old_row, new_row)
select current_date - 300 + n.id % 290 + make_interval(hours => 13),
       'norm', 'update', n.id, ws.addr, ws.host, null, 'sys', ws.role,
       to_jsonb(n) || jsonb_build_object('price', round((n.price * 0.95)::numeric, 2)), to_jsonb(n)
from accounts_dep.norm n
join lh_ws ws on ws.n = 5
where n.id > (select norm from lh_before) and n.id % 25 = 4;

commit;

analyze accounts_dep.history;
\endif
