#pragma once

// The statements of the reports by workers as they were first written, with a lookup over the
// fatigue records per row and figure. The client sends faster statements of its own; these stay
// as the reference they must return the same rows as (tests/reports/test_report_layouts.cpp) and
// be measured against (bench/bench_report_workers.cpp).
#include <QString>

namespace korvet::reference {

// The report by workers as it was first written: a lookup over the fatigue records per row and
// figure. The rows the client's statement returns must be exactly these.
inline const QString kReportByWorkersReferenceSql = QStringLiteral(
    "select person.s_caption fio, sum(smena.kol_vo-smena.brak)::numeric(10,2) as "
    "kolvo,vid_oper.vid, \n"
    "sum((kol_vo-brak)*smena.cena)::numeric(10,2) as summa,izdel.nom, oper.naimen, "
    "color,\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7 from "
    "accounts_dep.fatigue f where f.d_date<:data4 and f.d_date>=:data3 and "
    "f.id_p=smena.w_id and f.id_nom=izdel.id_nom and f.id_o=7777),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8 from "
    "accounts_dep.fatigue f where f.d_date<:data6 and f.d_date>=:data5 and "
    "f.id_p=smena.w_id and f.id_nom=izdel.id_nom and f.id_o=7778),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum78 from "
    "accounts_dep.fatigue f where f.d_date<:data8 and f.d_date>=:data7 and "
    "f.id_p=smena.w_id),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7_all from "
    "accounts_dep.fatigue f where f.d_date<:data10 and f.d_date>=:data9 and "
    "f.id_o=7777),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8_all from "
    "accounts_dep.fatigue f where f.d_date<:data12 and f.d_date>=:data11 and "
    "f.id_o=7778)\n"
    "from cmn_contractor.person person,accounts_dep.smena,accounts_dep.izdel,"
    "accounts_dep.vid_oper,\n"
    "accounts_dep.oper where w_id=s_code::integer and izdel.id=smena.i_id and "
    "vid_oper.id=oper.vid\n"
    "and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1\n"
    "group by fio, izdel.nom, vid_oper.vid, smena.w_id, izdel.id_nom, oper.naimen, "
    "color\n"
    "order by fio, izdel.nom");
constexpr int kReportByWorkersReferenceParameters = 12;

// The detailed report by workers as it was first written: ten lookups over the fatigue records
// per row.
inline const QString kDetailedReportByWorkersReferenceSql = QStringLiteral(
    "select s_caption fio, izdel.marka, vid_oper.vid, oper.naimen, sum(time) as "
    "sum_time,\n"
    "sum(smena.kol_vo)::numeric(10,2) as kolvo, sum(smena.brak) as brk, "
    "sum((kol_vo-brak)*\n"
    "smena.cena)::numeric(10,2) as summa, color, "
    "sum(prize*(kol_vo-brak)*smena.cena/100)::numeric(10,2) as s_prize,\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7 from "
    "accounts_dep.fatigue f where f.d_date<:data2 and f.d_date>=:data1 and "
    "f.id_p=smena.w_id and f.id_o=7777 and f.i_night=0),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7_n from "
    "accounts_dep.fatigue f where f.d_date<:data4 and f.d_date>=:data3 and "
    "f.id_p=smena.w_id and f.id_o=7777 and f.i_night=1),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8 from "
    "accounts_dep.fatigue f where f.d_date<:data6 and f.d_date>=:data5 and "
    "f.id_p=smena.w_id and f.id_o=7778 and f.i_night=0),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8_n from "
    "accounts_dep.fatigue f where f.d_date<:data8 and f.d_date>=:data7 and "
    "f.id_p=smena.w_id and f.id_o=7778 and f.i_night=1),\n"
    "(select coalesce(sum(f.cnt),0)::numeric(10,2) f_sum7h from accounts_dep.fatigue f "
    "where f.d_date<:data12 and f.d_date>=:data11 and f.id_p=smena.w_id and "
    "f.id_o=7777 and f.i_night=0),\n"
    "(select coalesce(sum(f.cnt),0)::numeric(10,2) f_sum7h_n from accounts_dep.fatigue "
    "f where f.d_date<:data14 and f.d_date>=:data13 and f.id_p=smena.w_id and "
    "f.id_o=7777 and f.i_night=1),\n"
    "(select coalesce(sum(f.cnt),0)::numeric(10,2) f_sum8h from accounts_dep.fatigue f "
    "where f.d_date<:data16 and f.d_date>=:data15 and f.id_p=smena.w_id and "
    "f.id_o=7778 and f.i_night=0),\n"
    "(select coalesce(sum(f.cnt),0)::numeric(10,2) f_sum8h_n from accounts_dep.fatigue "
    "f where f.d_date<:data18 and f.d_date>=:data17 and f.id_p=smena.w_id and "
    "f.id_o=7778 and f.i_night=1),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum7_all from "
    "accounts_dep.fatigue f where f.d_date<:data20 and f.d_date>=:data19 and "
    "f.id_o=7777),\n"
    "(select coalesce(sum(f.cnt*f.price),0)::numeric(10,2) f_sum8_all from "
    "accounts_dep.fatigue f where f.d_date<:data22 and f.d_date>=:data21 and "
    "f.id_o=7778)\n"
    "from cmn_contractor.person person,accounts_dep.izdel,accounts_dep.oper,"
    "accounts_dep.smena,accounts_dep.vid_oper \n"
    "where smena.o_id=oper.id and smena.w_id=s_code::integer and smena.i_id=izdel.id \n"
    "and smena.o_id=oper.id and w_id=s_code::integer and oper.vid=vid_oper.id \n"
    "and smena.data<:data10 and smena.data>=:data9 \n"
    "group by fio, marka,vid_oper.vid, oper.naimen, color, w_id \n"
    "order by fio, marka, vid_oper.vid, oper.naimen");
constexpr int kDetailedReportByWorkersReferenceParameters = 22;

}  // namespace korvet::reference
