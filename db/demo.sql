-- Demo data of the department: reference data and the records of the
-- previous month and of the current month up to and including today.
--
--   psql -v ON_ERROR_STOP=1 -f db/demo.sql      (after db/schema.sql)
--
-- 40 workers in three shifts (plus overtime), about 30 products in six
-- nomenclature groups (one of them no longer used), ten operation kinds,
-- operations with one to three norm rows, production records of every working
-- day and of today (painting with RAL colours and primer, auxiliary workers,
-- the painting operator), maintenance works and average piece-rate work, and
-- the monthly hours timesheet rows that follow from all these records.
--
-- The data depend only on the current date: every choice is taken from an
-- md5 hash of the worker, the date and the like, not from random().

\set ON_ERROR_STOP 1
set client_min_messages = warning;

begin;

-- A deterministic number in 0 .. 2^28-1 for up to three keys.
create function pg_temp.rnd(a bigint, b bigint default 0, c bigint default 0) returns integer
language sql immutable as
$$ select ('x' || substr(md5(a::text || ':' || b::text || ':' || c::text), 1, 7))::bit(28)::integer $$;

---------------------------------------------------------------------------
-- Enterprise reference tables of the worker dialog.
---------------------------------------------------------------------------

insert into cmn_department.department (id, id_branch, id_parent, s_code, s_caption, s_description) values
    (1, 1, null, '03',    'Цех металлоконструкций',  'Цех №3'),
    (2, 1, 1,    '03-01', 'Заготовительный участок', 'Резка, гибка, сверловка'),
    (3, 1, 1,    '03-02', 'Сварочный участок',       'Сварка и зачистка'),
    (4, 1, 1,    '03-03', 'Участок покраски',        'Порошковая покраска, грунтование'),
    (5, 1, 1,    '03-04', 'Сборочный участок',       'Сборка и упаковка'),
    (6, 1, 1,    '03-05', 'Ремонтная служба цеха',   'Обслуживание оборудования');

insert into hrms_staffpos.staffpos (id, id_department, s_code, s_caption, d_begin, d_end, s_description) values
    (1,  2, '101', 'Резчик металла',              date '2015-01-01', null, null),
    (2,  2, '102', 'Гибщик',                      date '2015-01-01', null, null),
    (3,  3, '201', 'Электросварщик',              date '2015-01-01', null, null),
    (4,  4, '301', 'Маляр',                       date '2015-01-01', null, null),
    (5,  4, '302', 'Оператор покрасочной линии',  date '2018-03-01', null, null),
    (6,  5, '401', 'Слесарь-сборщик',             date '2015-01-01', null, null),
    (7,  5, '402', 'Упаковщик',                   date '2016-06-01', null, null),
    (8,  1, '501', 'Подсобный рабочий',           date '2015-01-01', null, null),
    (9,  6, '601', 'Слесарь-ремонтник',           date '2015-01-01', null, null),
    (10, 1, '701', 'Мастер участка',              date '2015-01-01', null, null);

insert into adm_role.roles (id, s_name, s_caption, d_begin, d_end, b_active) values
    (1, 'admin',   'Администратор', date '2015-01-01', null, 'true'),
    (2, 'analyst', 'Аналитик',      date '2015-01-01', null, 'true'),
    (3, 'master',  'Мастер',        date '2015-01-01', null, 'true'),
    (4, 'store',   'Кладовщик',     date '2015-01-01', null, 'true'),
    (5, 'guest',   'Гость',         date '2015-01-01', date '2020-12-31', 'false');

-- Contractors that are not workers (suppliers): ids from their own range,
-- the id as code.
insert into cmn_contractor.person (s_caption) values
    ('ООО "Металлснаб"'), ('АО "Уралсталь"'), ('ИП Кузнецов А. В.');
update cmn_contractor.person set s_code = id::text where s_code is null;

---------------------------------------------------------------------------
-- Workers. trade: what the worker does (cut, bend, weld, paint, assy, pack,
-- aux = auxiliary worker, oper = painting operator, maint = maintenance).
---------------------------------------------------------------------------

create temp table demo_worker (n integer primary key, fio text, dept text, shift integer, trade text, id integer);
insert into demo_worker (n, fio, dept, shift, trade) values
    ( 1, 'Иванов Иван Иванович',             'Сварочный участок',       1, 'weld'),
    ( 2, 'Петров Сергей Николаевич',         'Заготовительный участок', 1, 'cut'),
    ( 3, 'Сидоров Алексей Викторович',       'Заготовительный участок', 1, 'bend'),
    ( 4, 'Алёшин Пётр Семёнович',            'Сварочный участок',       1, 'weld'),
    ( 5, 'Елисеев Дмитрий Андреевич',        'Сборочный участок',       1, 'assy'),
    ( 6, 'Ёлкин Виктор Павлович',            'Участок покраски',        1, 'paint'),
    ( 7, 'Жуков Максим Олегович',            'Участок покраски',        1, 'paint'),
    ( 8, 'Кузнецова Ольга Михайловна',       'Сборочный участок',       1, 'pack'),
    ( 9, 'Смирнов Андрей Геннадьевич',       'Заготовительный участок', 1, 'cut'),
    (10, 'Попов Николай Фёдорович',          'Сварочный участок',       1, 'weld'),
    (11, 'Васильев Игорь Владимирович',      'Сборочный участок',       1, 'assy'),
    (12, 'Морозова Татьяна Сергеевна',       'Участок покраски',        1, 'paint'),
    (13, 'Новиков Роман Александрович',      'Заготовительный участок', 1, 'bend'),
    (14, 'Фёдоров Евгений Юрьевич',          'Участок покраски',        1, 'oper'),
    (15, 'Волков Артём Игоревич',            'Цех металлоконструкций',  1, 'aux'),
    (16, 'Соловьёв Константин Ильич',        'Цех металлоконструкций',  1, 'aux'),
    (17, 'Лебедев Павел Аркадьевич',         'Заготовительный участок', 2, 'cut'),
    (18, 'Козлов Вадим Петрович',            'Сварочный участок',       2, 'weld'),
    (19, 'Степанова Наталья Викторовна',     'Участок покраски',        2, 'paint'),
    (20, 'Николаев Григорий Степанович',     'Сборочный участок',       2, 'assy'),
    (21, 'Орлов Илья Валерьевич',            'Заготовительный участок', 2, 'bend'),
    (22, 'Андреев Михаил Борисович',         'Сварочный участок',       2, 'weld'),
    (23, 'Макарова Елена Дмитриевна',        'Сборочный участок',       2, 'pack'),
    (24, 'Захаров Юрий Анатольевич',         'Участок покраски',        2, 'paint'),
    (25, 'Зайцев Антон Евгеньевич',          'Сборочный участок',       2, 'assy'),
    (26, 'Павлов Руслан Маратович',          'Заготовительный участок', 2, 'cut'),
    (27, 'Семёнов Денис Вячеславович',       'Сварочный участок',       2, 'weld'),
    (28, 'Голубев Станислав Романович',      'Участок покраски',        2, 'paint'),
    (29, 'Виноградов Олег Леонидович',       'Сварочный участок',       3, 'weld'),
    (30, 'Богданов Кирилл Андреевич',        'Заготовительный участок', 3, 'cut'),
    (31, 'Воробьёв Тимур Рашидович',         'Сборочный участок',       3, 'assy'),
    (32, 'Фролова Марина Александровна',     'Участок покраски',        3, 'paint'),
    (33, 'Тихонов Василий Егорович',         'Заготовительный участок', 3, 'bend'),
    (34, 'Белоусов Георгий Иванович',        'Сварочный участок',       3, 'weld'),
    (35, 'Комаров Ярослав Денисович',        'Участок покраски',        3, 'paint'),
    (36, 'Гусева-Миронова Алла Юрьевна',     'Сборочный участок',       3, 'pack'),
    (37, 'Ершов Святослав Игоревич',         'Ремонтная служба цеха',   1, 'maint'),
    (38, 'Шевченко Богдан Тарасович',        'Ремонтная служба цеха',   2, 'maint'),
    (39, 'Хабибуллин Ринат Шамилевич',       'Сварочный участок',       3, 'weld'),
    (40, 'Ли Виктор Эдуардович',             'Заготовительный участок', 2, 'cut');

-- Through the sequence; the trigger adds each worker's contractor row.
insert into accounts_dep.person (fio, s_staffpos_hl)
select fio, dept from demo_worker order by n;
update demo_worker w set id = p.id from accounts_dep.person p where p.fio = w.fio;

---------------------------------------------------------------------------
-- Nomenclature groups and products.
---------------------------------------------------------------------------

create temp table demo_group (code text primary key, caption text, excluded integer, id bigint);
insert into demo_group (code, caption, excluded) values
    ('ШР', 'Шкафы распределительные', 0),
    ('КМ', 'Короба монтажные',        0),
    ('КР', 'Кронштейны',              0),
    ('ЛК', 'Лотки кабельные',         0),
    ('СТ', 'Стойки и опоры',          0),
    ('ЯУ', 'Ящики управления (сняты с производства)', 1);

insert into cmn_classifier.item (id_classifier, id_level, s_code, s_caption, id_parent, b_excluded, d_excluded_date)
select 1, 2, code, caption, 1, excluded,
       case when excluded = 1 then date_trunc('year', current_date)::date - 200 end
from demo_group order by code;
update demo_group g set id = i.id from cmn_classifier.item i where i.id_level = 2 and i.s_caption = g.caption;

-- factor scales the operation prices of a product.
create temp table demo_product (n integer primary key, marka text, grp text, massa numeric, factor numeric, id bigint);
insert into demo_product (n, marka, grp, massa, factor) values
    ( 1, 'ШР-11',       'ШР', 1,    1.60),
    ( 2, 'ШР-15',       'ШР', 1,    1.80),
    ( 3, 'ШР-21',       'ШР', 2,    2.10),
    ( 4, 'ШР-24',       'ШР', 2,    2.20),
    ( 5, 'ШРС-1-30',    'ШР', 1.5,  1.90),
    ( 6, 'КМ-1.01',     'КМ', 0.25, 0.70),
    ( 7, 'КМ-2.01',     'КМ', 0.5,  0.85),
    ( 8, 'КМ-2.02',     'КМ', 0.5,  0.90),
    ( 9, 'КМ-3.05',     'КМ', 0.75, 1.05),
    (10, 'КМ-4.10',     'КМ', 1,    1.20),
    (11, 'КР-40',       'КР', 0.1,  0.60),
    (12, 'КР-60',       'КР', 0.1,  0.65),
    (13, 'КР-100',      'КР', 0.2,  0.75),
    (14, 'КР-150',      'КР', 0.2,  0.85),
    (15, 'КР-У200',     'КР', 0.25, 0.95),
    (16, 'ЛК-50х50',    'ЛК', 0.5,  0.70),
    (17, 'ЛК-100х50',   'ЛК', 0.5,  0.80),
    (18, 'ЛК-200х80',   'ЛК', 1,    1.00),
    (19, 'ЛК-300х100',  'ЛК', 1,    1.15),
    (20, 'ЛК-П 100',    'ЛК', 0.5,  0.90),
    (21, 'СТ-600',      'СТ', 0.5,  0.90),
    (22, 'СТ-1200',     'СТ', 1,    1.10),
    (23, 'СТ-1800',     'СТ', 1.5,  1.30),
    (24, 'ОП-2.4',      'СТ', 2,    1.50),
    (25, 'ОП-3.0',      'СТ', 2.5,  1.70),
    (26, 'КМ-5.12',     'КМ', 1.25, 1.35),
    (27, 'ЛК-400х100',  'ЛК', 1.5,  1.25),
    (28, 'ЯУ-5101',     'ЯУ', 1,    1.40),
    (29, 'ЯУ-5111',     'ЯУ', 1,    1.50);

insert into cmn_gds_and_srv.gds_and_srv (s_caption, s_description, id_msm_bs, massa, id_class_item)
select p.marka, '', 6, p.massa, g.id
from demo_product p join demo_group g on g.code = p.grp
order by p.n;
update demo_product p set id = g.id
from cmn_gds_and_srv.gds_and_srv g where g.s_caption = p.marka;

---------------------------------------------------------------------------
-- Operation kinds, operations and norms.
---------------------------------------------------------------------------

create temp table demo_kind (vid text primary key, base numeric, trades text[], stages integer[], id integer);
insert into demo_kind (vid, base, trades, stages) values
    ('РЕЗКА',               2.85,  '{cut}',        '{1}'),
    ('РЕЗКА ЛАЗЕРНАЯ',      4.25,  '{cut}',        '{1}'),
    ('ГИБКА',               3.10,  '{bend}',       '{1}'),
    ('СВЕРЛЕНИЕ',           0.85,  '{cut,bend}',   '{1}'),
    ('СВАРКА',              12.40, '{weld}',       '{0,1}'),
    ('ЗАЧИСТКА',            5.20,  '{weld,assy}',  '{0}'),
    ('СБОРКА',              18.50, '{assy,pack}',  '{0}'),
    ('ПОКРАСКА ПОРОШКОВАЯ', 9.80,  '{paint}',      '{0}'),
    ('ПОКРАСКА ГРУНТОМ',    3.60,  '{paint}',      '{0}'),
    ('УПАКОВКА',            1.25,  '{pack}',       '{0}');

insert into accounts_dep.vid_oper (vid) select vid from demo_kind order by vid;
update demo_kind k set id = v.id from accounts_dep.vid_oper v where v.vid = k.vid;

-- Most products have most operations; a product's finished operations are
-- all there for the products in use, the blanks' operations now and then not.
create temp table demo_oper as
select p.id as i_id, k.id as vid, st.stage as naimen, p.n as pn, k.vid as kind, k.base, p.factor, p.grp
from demo_product p
cross join demo_kind k
cross join lateral unnest(k.stages) as st(stage)
where pg_temp.rnd(p.n, k.id, st.stage) % 100 < 80
   or (st.stage = 0 and p.grp <> 'ЯУ' and k.vid <> 'СВАРКА');

-- The stored price of the price list: the operation's base price, a little
-- above the lowest norm price for the operations with several norms.
insert into accounts_dep.oper (vid, naimen, i_id, cena_new)
select vid, naimen, i_id, round(base * factor, 2) from demo_oper order by pn, vid, naimen;

alter table demo_oper add column id integer;
update demo_oper d set id = o.id
from accounts_dep.oper o where o.vid = d.vid and o.naimen = d.naimen and o.i_id = d.i_id;

-- One to three norms per operation: the higher the norm, the lower the price.
insert into accounts_dep.norm (o_id, norma, prize, price)
select d.id,
       (50 * (1 + pg_temp.rnd(d.id, 1) % 4)) * (1 + (j - 1) * 0.5)::numeric,
       case j when 1 then 0 when 2 then 10 else 15 end,
       round(d.base * d.factor * (1 - (j - 1) * 0.08), 2)
from demo_oper d
cross join generate_series(1, 3) j
where j <= 1 + pg_temp.rnd(d.id, 2) % 3
order by d.id, j;

---------------------------------------------------------------------------
-- Production records.
---------------------------------------------------------------------------

-- The days: every working day of the previous and the current month up to
-- today, and today whatever day it is.
create temp table demo_date as
select d::date as data,
       (extract(isodow from d) >= 6) as day_off,
       d::date = current_date as is_today
from generate_series(date_trunc('month', current_date) - interval '1 month', current_date, interval '1 day') d
where extract(isodow from d) < 6 or d::date = current_date;

-- What each worker does on each day. Piece workers are now and then absent,
-- on average piece-rate work (7778) or on maintenance works (7777); today
-- everybody does piece work, so that every shift's journal has records.
create temp table demo_day as
select w.n, w.id as w_id, w.shift, w.trade, d.data, d.day_off, d.is_today,
       case
           when w.trade in ('maint', 'aux', 'oper') then w.trade
           when d.is_today then 'piece'
           when pg_temp.rnd(w.n, d.data - date '2000-01-01', 1) % 100 < 4 then 'absent'
           when pg_temp.rnd(w.n, d.data - date '2000-01-01', 1) % 100 < 8 then 'avg'
           when pg_temp.rnd(w.n, d.data - date '2000-01-01', 1) % 100 < 10 then 'maint'
           else 'piece'
       end as mode,
       1 + pg_temp.rnd(w.n, d.data - date '2000-01-01', 2) % 3 as k,
       -- overtime after a day shift now and then, and always for the first
       -- worker today
       (w.shift = 1 and (pg_temp.rnd(w.n, d.data - date '2000-01-01', 3) % 12 = 0
                         or (d.is_today and w.n = 1))) as overtime
from demo_worker w cross join demo_date d;

-- The operations a piece worker may do, ranked per worker and day; the k
-- first make the day's records, the next one the overtime record.
create temp table demo_pick as
select dd.n, dd.w_id, dd.shift, dd.data, dd.day_off, dd.is_today, dd.k, dd.overtime,
       o.id as o_id, o.i_id, o.kind, o.vid,
       row_number() over (partition by dd.w_id, dd.data
                          order by pg_temp.rnd(dd.w_id, dd.data - date '2000-01-01', o.id)) as rn
from demo_day dd
join demo_worker w on w.n = dd.n
join demo_kind k on w.trade = any (k.trades)
join demo_oper o on o.vid = k.id and o.grp <> 'ЯУ'
where dd.mode = 'piece';

create temp table demo_rec as
select p.w_id, p.i_id, p.o_id, p.data, p.day_off, p.is_today, p.kind,
       case when p.rn > p.k then 4 else p.shift end as smena,
       case
           when p.rn > p.k then 2 + pg_temp.rnd(p.w_id, p.data - date '2000-01-01', 4) % 2
           when p.k = 1 then 8
           when p.k = 2 and p.rn = 1 then 3 + pg_temp.rnd(p.w_id, p.data - date '2000-01-01', 5) % 2
           when p.k = 2 then 5 - pg_temp.rnd(p.w_id, p.data - date '2000-01-01', 5) % 2
           when p.rn = 1 then 2
           else 3
       end as hours,
       pg_temp.rnd(p.w_id, p.o_id, p.data - date '2000-01-01') as h
from demo_pick p
where p.rn <= p.k or (p.overtime and p.rn = p.k + 1);

insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "time",
                                vvod, ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use)
select r.w_id, r.i_id, r.o_id,
       round((n.price * case when r.day_off then 2 else 1 end
                       * case r.smena when 3 then 1.2 when 4 then 1.5 else 1 end)::numeric, 4)::double precision,
       q.kol_vo,
       case when r.h % 100 < 10 then least(q.kol_vo, 1 + r.h % 3) else 0 end,
       r.data, r.smena,
       case r.kind
           when 'ПОКРАСКА ПОРОШКОВАЯ' then (array[3020, 9016, 7035, 5015, 6005, 9005])[1 + (r.h / 100) % 6]
           when 'ПОКРАСКА ГРУНТОМ' then 1
           else 0
       end,
       r.hours,
       r.data::timestamp,
       case when r.is_today then 'no'
            when (r.h / 1000) % 100 < 25 then 'ok'
            when (r.h / 1000) % 100 < 30 then 'да'
            else 'no' end,
       0, 0, 0, 0, 0, 0
from demo_rec r
cross join lateral (select min(price) as price from accounts_dep.norm where o_id = r.o_id) n
cross join lateral (select greatest(1, round(r.hours * (160 + r.h % 120) / n.price::numeric))::numeric as kol_vo) q
order by r.data, r.smena, r.w_id, r.o_id;

-- Auxiliary workers: each helps, four hours each, on two welding or assembly
-- records of the day shift, of different products or colours. The record of
-- the helper: operation 7779, the product and colour of the helped record,
-- quantity 1, price = hours * 70% of the helped record's earnings per hour.
with helped as (
    select s.*, row_number() over (partition by s.data order by pg_temp.rnd(s.id, 7)) as rk
    from (
        select s.*, row_number() over (partition by s.data, s.i_id, s.color order by s.id) as dup
        from accounts_dep.smena s
        join accounts_dep.oper o on o.id = s.o_id
        join accounts_dep.vid_oper v on v.id = o.vid
        where s.smena = 1 and v.vid in ('СВАРКА', 'СБОРКА') and s."time" >= 3
    ) s
    where s.dup = 1
)
insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "time",
                                vvod, ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use)
select w.id, h.i_id, 7779,
       4 * round((0.7 * h.cena * (h.kol_vo - h.brak) / h."time")::numeric, 2),
       1, 0, h.data, 1, h.color, 4,
       h.data + time '15:45', case when h.ok = 'no' then 'no' else 'ok' end,
       0, 0, 0, 0, 0, 0
from helped h
join demo_worker w on w.trade = 'aux'
                  and h.rk in (case w.n when 15 then 1 else 3 end, case w.n when 15 then 2 else 4 end)
order by h.data, w.n;

-- The painting operator: on every day with painting in the day shift he
-- tends up to four painted groups (product, operation, colour), two hours
-- each, at 1.2 times the painters' earnings per hour on the group; one record
-- per day with product, operation and colour 7780.
with groups as (
    select s.data, s.i_id, s.o_id, s.color,
           round(sum(s.cena * (s.kol_vo - s.brak))::numeric, 2) as f_summ,
           sum(s."time") as t_time
    from accounts_dep.smena s
    join accounts_dep.oper o on o.id = s.o_id
    join accounts_dep.vid_oper v on v.id = o.vid
    where s.smena = 1 and v.vid like 'ПОКРАСКА%' and s."time" > 0
    group by s.data, s.i_id, s.o_id, s.color
), chosen as (
    select g.*, row_number() over (partition by g.data order by pg_temp.rnd(g.i_id, g.o_id, g.color)) as rk
    from groups g
)
insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "time",
                                vvod, ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use)
select w.id, 7780, 7780,
       sum(2 * round(c.f_summ * 1.2 / c.t_time, 2)),
       1, 0, c.data, 1, 7780, sum(2),
       c.data::timestamp, 'no', 0, 0, 0, 0, 0, 0
from chosen c
join demo_worker w on w.trade = 'oper'
where c.rk <= 4
group by w.id, c.data
order by c.data;

---------------------------------------------------------------------------
-- Maintenance works (7777) and average piece-rate work (7778).
---------------------------------------------------------------------------

-- The maintenance workers book every day to one or two groups; piece workers
-- on a time-paid day book eight hours to one group. Night shift work is night
-- work; the price is the kind's norm price, doubled on a day off and times
-- 1.2 at night.
with booked as (
    select dd.w_id, dd.data, dd.day_off,
           case dd.mode when 'avg' then 7778 else 7777 end as id_o,
           case when dd.shift = 3 then 1 else 0 end as i_night,
           part.j,
           case when dd.mode = 'maint' and dd.trade = 'maint'
                     and pg_temp.rnd(dd.w_id, dd.data - date '2000-01-01', 8) % 3 = 0
                then 4 else case when part.j = 1 then 8 else 0 end end as cnt,
           pg_temp.rnd(dd.w_id, dd.data - date '2000-01-01', 9 + part.j) as h
    from demo_day dd
    cross join generate_series(1, 2) part(j)
    where dd.mode in ('maint', 'avg')
), groups as (
    select id, row_number() over (order by code) - 1 as k, count(*) over () as n
    from demo_group where excluded = 0
)
insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price, i_holiday, i_night)
select g.id, b.id_o, b.w_id, b.data,
       extract(month from b.data)::integer, extract(year from b.data)::integer, 1,
       b.cnt,
       n.price * case when b.day_off then 2 else 1 end * case when b.i_night = 1 then 1.2 else 1 end,
       case when b.day_off then 1 else 0 end,
       b.i_night
from booked b
join groups g on g.k = b.h % g.n
cross join lateral (select min(price)::numeric as price from accounts_dep.norm where o_id = b.id_o) n
where b.cnt > 0
order by b.data, b.w_id, b.j;

-- Average piece-rate work is paid at the worker's own piece earnings per
-- hour of the month (the client's "Расчитать ср.сд." computes the same).
update accounts_dep.fatigue f
   set price = coalesce((
        select case when coalesce(sum(s."time"), 0) = 0 then 0
                    else (sum((s.kol_vo - s.brak) * ((s.cena + s.cena * f.i_night * 0.2)
                                * case when f.i_holiday = 0 then 1 else 2 end)) / sum(s."time"))::numeric(10,2)
               end
        from accounts_dep.smena s
        where s.w_id = f.id_p
          and s.data >= make_date(f.i_year, f.i_mnth, 1)
          and s.data < make_date(f.i_year, f.i_mnth, 1) + interval '1 month'), 0)
 where f.id_o = 7778;

---------------------------------------------------------------------------
-- Monthly hours timesheet, as the client's rebuilds produce it.
---------------------------------------------------------------------------

-- Production rows: one per worker, shift and month; each day column is the
-- day's sum of hours, empty on days without records.
insert into accounts_dep.h_tabel (w_id, smena, month, year, i_type,
    d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16,
    d17, d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31)
select w_id, smena, extract(month from data)::integer, extract(year from data)::integer, 0,
    sum("time") filter (where dd = 1),  sum("time") filter (where dd = 2),
    sum("time") filter (where dd = 3),  sum("time") filter (where dd = 4),
    sum("time") filter (where dd = 5),  sum("time") filter (where dd = 6),
    sum("time") filter (where dd = 7),  sum("time") filter (where dd = 8),
    sum("time") filter (where dd = 9),  sum("time") filter (where dd = 10),
    sum("time") filter (where dd = 11), sum("time") filter (where dd = 12),
    sum("time") filter (where dd = 13), sum("time") filter (where dd = 14),
    sum("time") filter (where dd = 15), sum("time") filter (where dd = 16),
    sum("time") filter (where dd = 17), sum("time") filter (where dd = 18),
    sum("time") filter (where dd = 19), sum("time") filter (where dd = 20),
    sum("time") filter (where dd = 21), sum("time") filter (where dd = 22),
    sum("time") filter (where dd = 23), sum("time") filter (where dd = 24),
    sum("time") filter (where dd = 25), sum("time") filter (where dd = 26),
    sum("time") filter (where dd = 27), sum("time") filter (where dd = 28),
    sum("time") filter (where dd = 29), sum("time") filter (where dd = 30),
    sum("time") filter (where dd = 31)
from (select w_id, smena, data, extract(day from data)::integer as dd, sum("time") as "time"
      from accounts_dep.smena group by w_id, smena, data) s
group by w_id, smena, extract(year from data), extract(month from data)
order by 4, 3, 2, 1;

-- Maintenance rows: one per worker, kind, night flag, group and month, with
-- the day's sum of the records' hours; smena is left to its default 0.
insert into accounts_dep.h_tabel (w_id, i_type, i_night, id_nom, month, year,
    d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, d13, d14, d15, d16,
    d17, d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31)
select id_p, id_o, i_night, id_nom, i_mnth, i_year,
    sum(cnt) filter (where dd = 1),  sum(cnt) filter (where dd = 2),
    sum(cnt) filter (where dd = 3),  sum(cnt) filter (where dd = 4),
    sum(cnt) filter (where dd = 5),  sum(cnt) filter (where dd = 6),
    sum(cnt) filter (where dd = 7),  sum(cnt) filter (where dd = 8),
    sum(cnt) filter (where dd = 9),  sum(cnt) filter (where dd = 10),
    sum(cnt) filter (where dd = 11), sum(cnt) filter (where dd = 12),
    sum(cnt) filter (where dd = 13), sum(cnt) filter (where dd = 14),
    sum(cnt) filter (where dd = 15), sum(cnt) filter (where dd = 16),
    sum(cnt) filter (where dd = 17), sum(cnt) filter (where dd = 18),
    sum(cnt) filter (where dd = 19), sum(cnt) filter (where dd = 20),
    sum(cnt) filter (where dd = 21), sum(cnt) filter (where dd = 22),
    sum(cnt) filter (where dd = 23), sum(cnt) filter (where dd = 24),
    sum(cnt) filter (where dd = 25), sum(cnt) filter (where dd = 26),
    sum(cnt) filter (where dd = 27), sum(cnt) filter (where dd = 28),
    sum(cnt) filter (where dd = 29), sum(cnt) filter (where dd = 30),
    sum(cnt) filter (where dd = 31)
from (select f.*, extract(day from f.d_date)::integer as dd from accounts_dep.fatigue f) f
group by id_p, id_o, i_night, id_nom, i_year, i_mnth
order by i_year, i_mnth, id_o, id_p;

commit;

-- Statistics of the database's tables (those of its owner, who loads this
-- file; the system catalogs shared by all databases are the superuser's).
analyze cmn_classifier.item, cmn_gds_and_srv.gds_and_srv, cmn_contractor.person,
        hrms_staffpos.staffpos, cmn_department.department, adm_role.roles,
        accounts_dep.person, accounts_dep.vid_oper, accounts_dep.oper, accounts_dep.norm,
        accounts_dep.smena, accounts_dep.h_tabel, accounts_dep.fatigue,
        accounts_dep.person_temp, accounts_dep.painting_temp, accounts_dep.ver;
