#pragma once

#include <QString>

#include "reports/report.h"
#include "ui/forms.h"

namespace korvet {

// The report by workers: per worker and product the operation kinds with their good pieces and
// money, the maintenance and average piece-rate money of the product's nomenclature group, and
// the totals per product, per worker and over the report.
inline const QString kReportByWorkersSql = QStringLiteral(
    "select person.s_caption fio, sum(smena.kol_vo-smena.brak)::numeric(10,2) as "
    "kolvo,vid_oper.vid, \n"
    "sum((kol_vo-brak)*smena.cena)::numeric(10,2) as summa,izdel.nom, oper.naimen, color,\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7 from accounts_dep.fatigue f "
    "where f.d_date<:data4 and f.d_date>=:data3 and f.id_p=smena.w_id and f.id_nom=izdel.id_nom "
    "and f.id_o=7777),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8 from accounts_dep.fatigue f "
    "where f.d_date<:data6 and f.d_date>=:data5 and f.id_p=smena.w_id and f.id_nom=izdel.id_nom "
    "and f.id_o=7778),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum78 from accounts_dep.fatigue f "
    "where f.d_date<:data8 and f.d_date>=:data7 and f.id_p=smena.w_id),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7_all from accounts_dep.fatigue f "
    "where f.d_date<:data10 and f.d_date>=:data9 and f.id_o=7777),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8_all from accounts_dep.fatigue f "
    "where f.d_date<:data12 and f.d_date>=:data11 and f.id_o=7778)\n"
    "from cmn_contractor.person "
    "person,accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper,\n"
    "accounts_dep.oper where w_id=s_code::integer and izdel.id=smena.i_id and "
    "vid_oper.id=oper.vid\n"
    "and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1\n"
    "group by fio, izdel.nom, vid_oper.vid, smena.w_id, izdel.id_nom, oper.naimen, color\n"
    "order by fio, izdel.nom");

class TForm16 : public report::Layout {
public:
    explicit TForm16(Forms& forms);
    explicit TForm16(Database& db);

    Dataset& t_Report;
    Label QRLabel1;
    Label& title() override { return QRLabel1; }
};

}  // namespace korvet
