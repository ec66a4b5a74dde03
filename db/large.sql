-- Benchmark data: a department of 200 workers over a year ending today (or
-- over N years with -v years=N).
--
--   psql -v ON_ERROR_STOP=1 [-v years=N] -f db/large.sql     (after db/schema.sql)
--
-- Adds 12 nomenclature groups, 200 products, 10 operation kinds, about 1000
-- operations with their norms, 200 workers, about 1,000,000 production
-- records a year (16 a day for every worker on every day but Sunday, and
-- today), about 5000 maintenance and average piece-rate records, and the hours
-- timesheet rows that follow from the records. Everything is inserted by a
-- few set-based statements; ids come from the tables' own sequences, so the
-- data can be added to a database that holds other data (the demo) as well.
-- Deterministic apart from the dates: choices come from integer hashes.

\set ON_ERROR_STOP 1
\if :{?years}
\else
\set years 1
\endif
set client_min_messages = warning;
set work_mem = '256MB';

begin;

-- A deterministic number in 0 .. 2^31-2 for three keys.
create function pg_temp.mix(a bigint, b bigint, c bigint) returns bigint
language sql immutable parallel safe as
$$ select ((a * 1103515245 + b * 12345 + c * 2654435761 + 1013904223) % 2147483647
           # (((a + 1) * (b + 7) * 40503 + c * 69069) % 2147483647)) % 2147483647 $$;

---------------------------------------------------------------------------
-- Reference data.
---------------------------------------------------------------------------

create temp table lg_group as
select g, nextval(pg_get_serial_sequence('cmn_classifier.item', 'id')) as id,
       (array['Шкафы', 'Короба', 'Кронштейны', 'Лотки', 'Стойки', 'Опоры', 'Щиты',
              'Корпуса', 'Панели', 'Рамы', 'Полки', 'Ограждения'])[g] as caption
from generate_series(1, 12) g;

insert into cmn_classifier.item (id, id_classifier, id_level, s_code, s_caption, id_parent, b_excluded)
select id, 1, 2, 'Г' || g, caption || ' (серия ' || g || ')', 1, 0 from lg_group order by g;

create temp table lg_product as
select p, nextval(pg_get_serial_sequence('cmn_gds_and_srv.gds_and_srv', 'id')) as id,
       1 + (p - 1) % 12 as g,
       (0.5 + (p % 7) * 0.25)::numeric as factor
from generate_series(1, 200) p;

insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, s_description, id_msm_bs, massa, id_class_item)
select p.id,
       (array['ШР', 'КМ', 'КР', 'ЛК', 'СТ', 'ОП', 'ЩУ', 'КС', 'ПН', 'РМ', 'ПЛ', 'ОГ'])[p.g]
           || '-' || lpad(p::text, 3, '0') || '.' || (p % 10),
       '', 6, 0.25 * (1 + p % 8), g.id
from lg_product p join lg_group g on g.g = p.g
order by p.p;

create temp table lg_kind as
select k, nextval(pg_get_serial_sequence('accounts_dep.vid_oper', 'id'))::integer as id,
       (array['РЕЗКА', 'ГИБКА', 'СВЕРЛЕНИЕ', 'СВАРКА', 'ЗАЧИСТКА', 'СБОРКА',
              'ПОКРАСКА ПОРОШКОВАЯ', 'ПОКРАСКА ГРУНТОМ', 'УПАКОВКА', 'РЕЗКА ЛАЗЕРНАЯ'])[k] as vid,
       (array[2.85, 3.10, 0.85, 12.40, 5.20, 18.50, 9.80, 3.60, 1.25, 4.25])[k]::numeric as base,
       case when k in (1, 2, 3, 10) then 1 else 0 end as naimen
from generate_series(1, 10) k;

-- The benchmark's kinds carry a mark so they differ from kinds already there.
insert into accounts_dep.vid_oper (id, vid) select id, vid || ' (Б)' from lg_kind order by k;

-- About half of the product x kind pairs: ~1000 operations, numbered 0..n-1
-- in idx for the record generator below.
create temp table lg_oper as
select row_number() over (order by p.p, k.k) - 1 as idx,
       nextval(pg_get_serial_sequence('accounts_dep.oper', 'id'))::integer as id,
       p.id::integer as i_id, k.id as vid, k.naimen, k.k,
       round(k.base * p.factor, 2) as price
from lg_product p cross join lg_kind k
where (p.p * 31 + k.k * 17) % 2 = 0;
create unique index on lg_oper (idx);

insert into accounts_dep.oper (id, vid, naimen, i_id, cena_new)
select id, vid, naimen, i_id, 0 from lg_oper order by idx;

insert into accounts_dep.norm (o_id, norma, prize, price)
select o.id, 100 * j, (j - 1) * 5, round(o.price * (1 - (j - 1) * 0.08), 2)
from lg_oper o cross join generate_series(1, 3) j
where j <= 1 + o.idx % 3
order by o.id, j;

create temp table lg_worker as
select w, nextval(pg_get_serial_sequence('accounts_dep.person', 'id'))::integer as id,
       (array['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Васильев', 'Соколов',
              'Михайлов', 'Новиков', 'Фёдоров', 'Морозов', 'Волков', 'Алексеев', 'Лебедев', 'Семёнов',
              'Егоров', 'Павлов', 'Козлов', 'Степанов', 'Николаев', 'Орлов', 'Андреев', 'Макаров',
              'Никитин', 'Захаров', 'Зайцев', 'Соловьёв', 'Борисов', 'Яковлев', 'Григорьев', 'Романов',
              'Воробьёв', 'Сергеев', 'Кузьмин', 'Фролов', 'Александров', 'Дмитриев', 'Королёв', 'Гусев'])[1 + (w - 1) % 40]
       || ' ' ||
       (array['Александр', 'Алексей', 'Андрей', 'Виктор', 'Дмитрий'])[1 + ((w - 1) / 40) % 5]
       || ' ' ||
       (array['Иванович', 'Петрович', 'Сергеевич', 'Николаевич', 'Михайлович'])[1 + ((w - 1) / 40 + w) % 5]
           as fio,
       1 + w % 3 as shift
from generate_series(1, 200) w;

insert into accounts_dep.person (id, fio, s_staffpos_hl)
select id, fio, (array['Заготовительный участок', 'Сварочный участок', 'Участок покраски', 'Сборочный участок'])[1 + w % 4]
from lg_worker order by w;

---------------------------------------------------------------------------
-- Production records: 16 a day per worker (8 with one hour each, 8 with
-- none), in the worker's shift; the last one of every tenth worker-day is
-- overtime (shift 4). Distinct operations per worker and day.
---------------------------------------------------------------------------

create temp table lg_day as
select d::date as data, (d::date - date '2000-01-01') as dn,
       extract(isodow from d) = 6 or (d::date = current_date and extract(isodow from d) = 7) as day_off,
       d::date >= current_date - 2 as recent
from generate_series(current_date - (365 * :years - 1), current_date, interval '1 day') d
where extract(isodow from d) < 7 or d::date = current_date;

-- Filling the table without its secondary indexes and building them
-- afterwards takes half the time of updating them row by row. The index
-- definitions are taken from the database, so they stay those of schema.sql.
create temp table lg_index as
select indexrelid::regclass::text as name, pg_get_indexdef(indexrelid) as def
from pg_index
where indrelid = 'accounts_dep.smena'::regclass and not indisprimary;

do $$
declare r record;
begin
    for r in select name from lg_index loop
        execute 'drop index ' || r.name;
    end loop;
end
$$;

insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "time",
                                vvod, ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use)
select w.id, o.i_id, o.id,
       round((o.price * case when d.day_off then 2 else 1 end
                       * case r.smena when 3 then 1.2 when 4 then 1.5 else 1 end)::numeric, 4)::double precision,
       1 + r.h % 200,
       case when r.h % 23 = 0 then 1 + r.h % 3 else 0 end,
       d.data, r.smena,
       case o.k when 7 then (array[3020, 9016, 7035, 5015, 6005, 9005])[1 + r.h % 6] when 8 then 1 else 0 end,
       case when j < 8 then 1 else 0 end,
       d.data::timestamp,
       case when d.recent then 'no' when r.h % 10 < 7 then 'ok' when r.h % 10 = 7 then 'да' else 'no' end,
       0, 0, 0, 0, 0, 0
from lg_day d
cross join lg_worker w
cross join generate_series(0, 15) j
cross join lateral (
    select pg_temp.mix(w.w, d.dn, j) as h,
           case when j = 15 and (w.w + d.dn) % 10 = 0 then 4 else w.shift end as smena
) r
join lg_oper o on o.idx = (w.w * 37 + d.dn * 11 + j * 61) % (select count(*) from lg_oper)
-- in the order a department writes them: day by day
order by d.data, r.smena, w.w, j;

do $$
declare r record;
begin
    for r in select def from lg_index loop
        execute r.def;
    end loop;
end
$$;

---------------------------------------------------------------------------
-- Maintenance works every day for every twentieth worker, average piece-rate
-- work now and then for the others.
---------------------------------------------------------------------------

insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price, i_holiday, i_night)
select g.id, t.id_o, w.id, d.data,
       extract(month from d.data)::integer, extract(year from d.data)::integer, 1,
       t.cnt,
       case t.id_o when 7777 then 150 else 100 end
           * case when d.day_off then 2 else 1 end * case when w.shift = 3 then 1.2 else 1 end,
       case when d.day_off then 1 else 0 end,
       case when w.shift = 3 then 1 else 0 end
from lg_day d
cross join lg_worker w
cross join lateral (
    select case when w.w % 20 = 0 then 7777 else 7778 end as id_o,
           case when w.w % 20 = 0 then 8 else 2 + pg_temp.mix(w.w, d.dn, 99) % 4 end as cnt,
           pg_temp.mix(w.w, d.dn, 98) as h
) t
join lg_group g on g.g = 1 + t.h % 12
where w.w % 20 = 0 or t.h % 50 = 0;

---------------------------------------------------------------------------
-- Hours timesheet rows of the records added above.
---------------------------------------------------------------------------

insert into accounts_dep.h_tabel (w_id, smena, month, year, i_type,
    d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16,
    d17, d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31)
select s.w_id, s.smena, extract(month from s.data)::integer, extract(year from s.data)::integer, 0,
    sum(s."time") filter (where dd = 1),  sum(s."time") filter (where dd = 2),
    sum(s."time") filter (where dd = 3),  sum(s."time") filter (where dd = 4),
    sum(s."time") filter (where dd = 5),  sum(s."time") filter (where dd = 6),
    sum(s."time") filter (where dd = 7),  sum(s."time") filter (where dd = 8),
    sum(s."time") filter (where dd = 9),  sum(s."time") filter (where dd = 10),
    sum(s."time") filter (where dd = 11), sum(s."time") filter (where dd = 12),
    sum(s."time") filter (where dd = 13), sum(s."time") filter (where dd = 14),
    sum(s."time") filter (where dd = 15), sum(s."time") filter (where dd = 16),
    sum(s."time") filter (where dd = 17), sum(s."time") filter (where dd = 18),
    sum(s."time") filter (where dd = 19), sum(s."time") filter (where dd = 20),
    sum(s."time") filter (where dd = 21), sum(s."time") filter (where dd = 22),
    sum(s."time") filter (where dd = 23), sum(s."time") filter (where dd = 24),
    sum(s."time") filter (where dd = 25), sum(s."time") filter (where dd = 26),
    sum(s."time") filter (where dd = 27), sum(s."time") filter (where dd = 28),
    sum(s."time") filter (where dd = 29), sum(s."time") filter (where dd = 30),
    sum(s."time") filter (where dd = 31)
from (select s.w_id, s.smena, s.data, extract(day from s.data)::integer as dd, sum(s."time") as "time"
      from accounts_dep.smena s join lg_worker w on w.id = s.w_id
      group by s.w_id, s.smena, s.data) s
group by s.w_id, s.smena, extract(year from s.data), extract(month from s.data);

insert into accounts_dep.h_tabel (w_id, i_type, i_night, id_nom, month, year,
    d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16,
    d17, d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31)
select f.id_p, f.id_o, f.i_night, f.id_nom, f.i_mnth, f.i_year,
    sum(f.cnt) filter (where dd = 1),  sum(f.cnt) filter (where dd = 2),
    sum(f.cnt) filter (where dd = 3),  sum(f.cnt) filter (where dd = 4),
    sum(f.cnt) filter (where dd = 5),  sum(f.cnt) filter (where dd = 6),
    sum(f.cnt) filter (where dd = 7),  sum(f.cnt) filter (where dd = 8),
    sum(f.cnt) filter (where dd = 9),  sum(f.cnt) filter (where dd = 10),
    sum(f.cnt) filter (where dd = 11), sum(f.cnt) filter (where dd = 12),
    sum(f.cnt) filter (where dd = 13), sum(f.cnt) filter (where dd = 14),
    sum(f.cnt) filter (where dd = 15), sum(f.cnt) filter (where dd = 16),
    sum(f.cnt) filter (where dd = 17), sum(f.cnt) filter (where dd = 18),
    sum(f.cnt) filter (where dd = 19), sum(f.cnt) filter (where dd = 20),
    sum(f.cnt) filter (where dd = 21), sum(f.cnt) filter (where dd = 22),
    sum(f.cnt) filter (where dd = 23), sum(f.cnt) filter (where dd = 24),
    sum(f.cnt) filter (where dd = 25), sum(f.cnt) filter (where dd = 26),
    sum(f.cnt) filter (where dd = 27), sum(f.cnt) filter (where dd = 28),
    sum(f.cnt) filter (where dd = 29), sum(f.cnt) filter (where dd = 30),
    sum(f.cnt) filter (where dd = 31)
from (select f.*, extract(day from f.d_date)::integer as dd
      from accounts_dep.fatigue f join lg_worker w on w.id = f.id_p) f
group by f.id_p, f.id_o, f.i_night, f.id_nom, f.i_year, f.i_mnth;

commit;

-- The database's tables (those of its owner, who loads this file; the system
-- catalogs shared by all databases are the superuser's).
vacuum analyze cmn_classifier.item, cmn_gds_and_srv.gds_and_srv, cmn_contractor.person,
        hrms_staffpos.staffpos, cmn_department.department, adm_role.roles,
        accounts_dep.person, accounts_dep.vid_oper, accounts_dep.oper, accounts_dep.norm,
        accounts_dep.smena, accounts_dep.h_tabel, accounts_dep.fatigue,
        accounts_dep.person_temp, accounts_dep.painting_temp, accounts_dep.ver;
