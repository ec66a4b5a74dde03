#pragma once

#include <QString>

#include "reports/report.h"
#include "ui/forms.h"

namespace korvet {

// The report by workers: per worker and product the operation kinds with their good pieces and
// money, the maintenance and average piece-rate money of the product's nomenclature group, and
// the totals per product, per worker and over the report.
//
// The records are grouped by the ranks of the worker's name, the product name and the operation
// kind (each name ranked once in the database's collation; the same groups and order as the
// texts', without a collation comparison per record), and the names are joined to the groups
// afterwards. The time-paid money is summed in one pass over the period's fatigue records per
// worker and per worker and nomenclature group. Within equal names the rows follow operation
// kind, worker, group, product kind and colour. Parameters: data1/data2 the records' period,
// data3/data4 the worker's time-paid money, data5/data6 the same per nomenclature group, data7
// to data10 all workers'.
inline const QString kReportByWorkersSql = QStringLiteral(
    "select p.fio, s.kolvo, v.vid, s.summa, i.nom, s.naimen, s.color,\n"
    "coalesce(g.m7,0)::numeric(10,2) f_sum7, coalesce(g.m8,0)::numeric(10,2) f_sum8,\n"
    "coalesce(w.m78,0)::numeric(10,2) f_sum78,\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) from accounts_dep.fatigue f where "
    "f.d_date<:data8 and f.d_date>=:data7 and f.id_o=7777) f_sum7_all,\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) from accounts_dep.fatigue f where "
    "f.d_date<:data10 and f.d_date>=:data9 and f.id_o=7778) f_sum8_all\n"
    "from (select p.fio_rank, i.nom_rank, v.vid_rank, smena.w_id, i.id_nom, oper.naimen, "
    "smena.color,\n"
    "sum(smena.kol_vo-smena.brak)::numeric(10,2) as kolvo, "
    "sum((smena.kol_vo-smena.brak)*smena.cena)::numeric(10,2) as summa\n"
    "from accounts_dep.smena\n"
    "join (select person.s_code, dense_rank() over (order by person.s_caption) fio_rank\n"
    "from cmn_contractor.person person) p on smena.w_id=p.s_code::integer\n"
    "join (select izdel.id, izdel.id_nom, dense_rank() over (order by izdel.nom) nom_rank\n"
    "from accounts_dep.izdel) i on i.id=smena.i_id\n"
    "join accounts_dep.oper on oper.id=smena.o_id\n"
    "join (select vid_oper.id, dense_rank() over (order by vid_oper.vid) vid_rank\n"
    "from accounts_dep.vid_oper) v on v.id=oper.vid\n"
    "where smena.data<:data2 and smena.data>=:data1\n"
    "group by p.fio_rank, i.nom_rank, v.vid_rank, smena.w_id, i.id_nom, oper.naimen, smena.color) "
    "s\n"
    "join (select distinct person.s_caption fio, dense_rank() over (order by person.s_caption) "
    "fio_rank\n"
    "from cmn_contractor.person person) p on p.fio_rank=s.fio_rank\n"
    "join (select distinct izdel.nom, dense_rank() over (order by izdel.nom) nom_rank\n"
    "from accounts_dep.izdel) i on i.nom_rank=s.nom_rank\n"
    "join (select distinct vid_oper.vid, dense_rank() over (order by vid_oper.vid) vid_rank\n"
    "from accounts_dep.vid_oper) v on v.vid_rank=s.vid_rank\n"
    "left join (select f.id_p, sum(f.cnt*f.price) m78 from accounts_dep.fatigue f\n"
    "where f.d_date<:data4 and f.d_date>=:data3 group by f.id_p) w on w.id_p=s.w_id\n"
    "left join (select f.id_p, f.id_nom, sum(f.cnt*f.price) filter (where f.id_o=7777) m7,\n"
    "sum(f.cnt*f.price) filter (where f.id_o=7778) m8 from accounts_dep.fatigue f\n"
    "where f.d_date<:data6 and f.d_date>=:data5 group by f.id_p, f.id_nom) g\n"
    "on g.id_p=s.w_id and g.id_nom=s.id_nom\n"
    "order by s.fio_rank, s.nom_rank, s.vid_rank, s.w_id, s.id_nom, s.naimen, s.color");

class TForm16 : public report::Layout {
public:
    explicit TForm16(Forms& forms);
    explicit TForm16(Database& db);

    Dataset& t_Report;
    Label QRLabel1;
    Label& title() override { return QRLabel1; }
};

}  // namespace korvet
