#pragma once

#include <QString>

#include "reports/report.h"
#include "ui/forms.h"

namespace korvet {

// The detailed report by workers: per worker the products and operation kinds with hours,
// rejects, pieces and money, and the worker's maintenance, average piece-rate and piece work
// in hours and money. The production record's own price is named smena.cena: the operations
// table of a database taken over from the earlier system keeps a column cena of its own.
inline const QString kDetailedReportByWorkersSql = QStringLiteral(
    "select s_caption fio, izdel.marka, vid_oper.vid, oper.naimen, sum(time) as sum_time,\n"
    "sum(smena.kol_vo)::numeric(10,2) as kolvo, sum(smena.brak) as brk, sum((kol_vo-brak)*\n"
    "smena.cena)::numeric(10,2) as summa, color, "
    "sum(prize*(kol_vo-brak)*smena.cena/100)::numeric(10,2) as s_prize,\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7 from accounts_dep.fatigue f "
    "where f.d_date<:data2 and f.d_date>=:data1 and f.id_p=smena.w_id and f.id_o=7777 and "
    "f.i_night=0),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7_n from accounts_dep.fatigue f "
    "where f.d_date<:data4 and f.d_date>=:data3 and f.id_p=smena.w_id and f.id_o=7777 and "
    "f.i_night=1),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8 from accounts_dep.fatigue f "
    "where f.d_date<:data6 and f.d_date>=:data5 and f.id_p=smena.w_id and f.id_o=7778 and "
    "f.i_night=0),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8_n from accounts_dep.fatigue f "
    "where f.d_date<:data8 and f.d_date>=:data7 and f.id_p=smena.w_id and f.id_o=7778 and "
    "f.i_night=1),\n"
    "(select coalesce(sum(f.cnt),0)::numeric(10,2) f_sum7h from accounts_dep.fatigue f where "
    "f.d_date<:data12 and f.d_date>=:data11 and f.id_p=smena.w_id and f.id_o=7777 and "
    "f.i_night=0),\n"
    "(select coalesce(sum(f.cnt),0)::numeric(10,2) f_sum7h_n from accounts_dep.fatigue f where "
    "f.d_date<:data14 and f.d_date>=:data13 and f.id_p=smena.w_id and f.id_o=7777 and "
    "f.i_night=1),\n"
    "(select coalesce(sum(f.cnt),0)::numeric(10,2) f_sum8h from accounts_dep.fatigue f where "
    "f.d_date<:data16 and f.d_date>=:data15 and f.id_p=smena.w_id and f.id_o=7778 and "
    "f.i_night=0),\n"
    "(select coalesce(sum(f.cnt),0)::numeric(10,2) f_sum8h_n from accounts_dep.fatigue f where "
    "f.d_date<:data18 and f.d_date>=:data17 and f.id_p=smena.w_id and f.id_o=7778 and "
    "f.i_night=1),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7_all from accounts_dep.fatigue f "
    "where f.d_date<:data20 and f.d_date>=:data19 and f.id_o=7777),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8_all from accounts_dep.fatigue f "
    "where f.d_date<:data22 and f.d_date>=:data21 and f.id_o=7778)\n"
    "from cmn_contractor.person "
    "person,accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper \n"
    "where smena.o_id=oper.id and smena.w_id=s_code::integer and smena.i_id=izdel.id \n"
    "and smena.o_id=oper.id and w_id=s_code::integer and oper.vid=vid_oper.id \n"
    "and smena.data<:data10 and smena.data>=:data9 \n"
    "group by fio, marka,vid_oper.vid, oper.naimen, color, w_id \n"
    "order by fio, marka, vid_oper.vid, oper.naimen");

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
