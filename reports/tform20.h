#pragma once

#include <QString>

#include "reports/report.h"
#include "ui/forms.h"

namespace korvet {

// The detailed report by workers: per worker the products and operation kinds with hours,
// rejects, pieces and money, and the worker's maintenance, average piece-rate and piece work
// in hours and money. The production record's own price is named smena.cena: the operations
// table of a database taken over from the earlier system keeps a column cena of its own.
//
// A month holds tens of thousands of rows. The worker's time-paid hours and money are summed in
// one pass over the period's fatigue records, per worker, and joined to the worker, instead of
// a lookup per row and figure. Rows are grouped and ordered by the ranks of the worker's name,
// the mark and the operation kind (each name ranked once in the database's collation), not by
// the texts themselves: the same groups and the same order, without a collation comparison per
// record. Within equal names the rows follow colour and worker. Parameters: data1/data2 the
// records' period, data3/data4 the worker's time-paid work, data5 to data8 all workers'.
inline const QString kDetailedReportByWorkersSql = QStringLiteral(
    "select fio, marka, vid, naimen, sum(time) as sum_time,\n"
    "sum(kol_vo)::numeric(10,2) as kolvo, sum(brak) as brk, sum(money)::numeric(10,2) as summa, "
    "color,\n"
    "sum(prize_money)::numeric(10,2) as s_prize,\n"
    "coalesce(m7,0)::numeric(10,2) f_sum7, coalesce(m7n,0)::numeric(10,2) f_sum7_n,\n"
    "coalesce(m8,0)::numeric(10,2) f_sum8, coalesce(m8n,0)::numeric(10,2) f_sum8_n,\n"
    "coalesce(h7,0)::numeric(10,2) f_sum7h, coalesce(h7n,0)::numeric(10,2) f_sum7h_n,\n"
    "coalesce(h8,0)::numeric(10,2) f_sum8h, coalesce(h8n,0)::numeric(10,2) f_sum8h_n,\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) from accounts_dep.fatigue f where "
    "f.d_date<:data6 and f.d_date>=:data5 and f.id_o=7777) f_sum7_all,\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) from accounts_dep.fatigue f where "
    "f.d_date<:data8 and f.d_date>=:data7 and f.id_o=7778) f_sum8_all\n"
    "from (select p.fio, p.fio_rank, p.m7, p.m7n, p.m8, p.m8n, p.h7, p.h7n, p.h8, p.h8n,\n"
    "i.marka, i.marka_rank, v.vid, v.vid_rank, oper.naimen, smena.color, smena.w_id, smena.time,\n"
    "smena.kol_vo, smena.brak, (smena.kol_vo-smena.brak)*smena.cena as money,\n"
    "smena.prize*(smena.kol_vo-smena.brak)*smena.cena/100 as prize_money\n"
    "from accounts_dep.smena\n"
    "join (select person.s_code, person.s_caption fio, dense_rank() over (order by "
    "person.s_caption) fio_rank,\n"
    "w.m7, w.m7n, w.m8, w.m8n, w.h7, w.h7n, w.h8, w.h8n\n"
    "from cmn_contractor.person person left join (select f.id_p,\n"
    "sum(f.cnt*f.price) filter (where f.id_o=7777 and f.i_night=0) m7,\n"
    "sum(f.cnt*f.price) filter (where f.id_o=7777 and f.i_night=1) m7n,\n"
    "sum(f.cnt*f.price) filter (where f.id_o=7778 and f.i_night=0) m8,\n"
    "sum(f.cnt*f.price) filter (where f.id_o=7778 and f.i_night=1) m8n,\n"
    "sum(f.cnt) filter (where f.id_o=7777 and f.i_night=0) h7,\n"
    "sum(f.cnt) filter (where f.id_o=7777 and f.i_night=1) h7n,\n"
    "sum(f.cnt) filter (where f.id_o=7778 and f.i_night=0) h8,\n"
    "sum(f.cnt) filter (where f.id_o=7778 and f.i_night=1) h8n\n"
    "from accounts_dep.fatigue f where f.d_date<:data4 and f.d_date>=:data3 group by f.id_p) w\n"
    "on w.id_p=person.s_code::integer) p on smena.w_id=p.s_code::integer\n"
    "join (select izdel.id, izdel.marka, dense_rank() over (order by izdel.marka) marka_rank\n"
    "from accounts_dep.izdel) i on i.id=smena.i_id\n"
    "join accounts_dep.oper on oper.id=smena.o_id\n"
    "join (select vid_oper.id, vid_oper.vid, dense_rank() over (order by vid_oper.vid) vid_rank\n"
    "from accounts_dep.vid_oper) v on v.id=oper.vid\n"
    "where smena.data<:data2 and smena.data>=:data1) s\n"
    "group by fio_rank, marka_rank, vid_rank, naimen, color, w_id, fio, marka, vid,\n"
    "m7, m7n, m8, m8n, h7, h7n, h8, h8n\n"
    "order by fio_rank, marka_rank, vid_rank, naimen, color, w_id");

// The average piece price of an hour in the worker's footer: 0 when the records carry no hours.
double pricePerHour(double money, double hours);

class TForm20 : public report::Layout {
public:
    explicit TForm20(Forms& forms);
    explicit TForm20(Database& db);

    Dataset& w_Report;
    Label QRLabel1;
    Label& title() override { return QRLabel1; }
};

}  // namespace korvet
