// The statements whose texts are the contract with the shared database: each is sent exactly as
// it stands here, byte for byte. Builders whose texts carry values are checked with fixed values.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <vector>

#include "data/datamodule.h"
#include "reports/summary.h"
#include "reports/tform15.h"
#include "reports/tform16.h"
#include "reports/tform17.h"
#include "reports/tform20.h"
#include "reports/tform21.h"
#include "timesheets/statements.h"

namespace korvet {
namespace {

// A statement kept as lines, as it is sent.
QString sentText(const QStringList& lines) {
    return Dataset(nullptr, lines).sql();
}

// The 31 lines "sum(<tab>h.<tab>dN<tab>)<tab>as<tab>dN," of the timesheets' day columns; the
// last one ends with `last` in place of the comma.
QStringList dayLines(const QString& last) {
    QStringList out;
    for (int d = 1; d <= 31; ++d)
        out << QStringLiteral("sum(\th.\td%1\t)\tas\td%1").arg(d) +
                   (d < 31 ? QStringLiteral(",") : last);
    return out;
}

// The hours, money and money per hour of time-paid work of a kind (7777 or 7778) in the
// timesheets of that work, with `group` added to the conditions of the hours and the money.
QStringList timePaidColumns(const QString& k, const QString& group) {
    return {
        QStringLiteral("(select sum(f.cnt) from accounts_dep.fatigue f where f.d_date<:d_date1 "
                       "and f.d_date>=:d_date2 and f.id_p=p.id and f.id_o=%1 and "
                       "f.i_night=h.i_night%2) i_time,")
            .arg(k, group),
        QStringLiteral("(select sum(f.cnt*f.price)::numeric(10,2) from accounts_dep.fatigue f "
                       "where f.d_date<:d_date3 and f.d_date>=:d_date4 and f.id_p=p.id and "
                       "f.id_o=%1 and f.i_night=h.i_night%2) f_price,")
            .arg(k, group),
        QStringLiteral("(select case when coalesce(sum(f.cnt),0)::numeric(10,2)=0 then 0 else "
                       "coalesce(sum((f.cnt*f.price))/sum(f.cnt),0)::numeric(10,2) end "),
        QStringLiteral("from accounts_dep.fatigue f where f.d_date<:d_date5 and "
                       "f.d_date>=:d_date6 and f.id_p=p.id and f.id_o=%1 and "
                       "f.i_night=h.i_night) average_price,")
            .arg(k),
    };
}

// The timesheet by people of time-paid work of a kind.
QString timePaidByPeople(const QString& k) {
    return sentText(
        QStringList{QStringLiteral("select p.s_caption fio, p.id,h.i_type, case when "
                                   "h.i_night=0 then 'дн.' else 'ноч.' end as s_night, "
                                   "h.i_night,")} +
        timePaidColumns(k, QString()) + dayLines(QString()) +
        QStringList{
            QStringLiteral("from  cmn_contractor.person p, accounts_dep.h_tabel h"),
            QStringLiteral("where h.year=:i_year and h.month=:i_month and h.w_id=p.id and "
                           "i_type=%1 ")
                .arg(k),
            QStringLiteral("group by p.id, p.s_caption, h.i_type, h.i_night"),
            QStringLiteral("order by fio"),
        });
}

// The timesheet by nomenclature groups of time-paid work of a kind.
QString timePaidByGroups(const QString& k) {
    return sentText(
        QStringList{
            QString(),
            QStringLiteral("select distinct Trim(i.s_caption) as s_nom, Trim(p.s_caption) as "
                           "fio, h.id_nom, "),
            QStringLiteral("case when h.i_night=0 then 'дн.' else 'ноч.' end as s_night, "
                           "h.i_night,"),
        } +
        timePaidColumns(k, QStringLiteral(" and f.id_nom=h.id_nom")) +
        QStringList{QStringLiteral("(select sum(coalesce(f3.cnt*f3.price,0))::numeric(10,2) from "
                                   "accounts_dep.fatigue f3 where f3.d_date<:d_date7 and "
                                   "f3.d_date>=:d_date8 and f3.id_nom=h.id_nom and f3.id_o=%1) "
                                   "f_price_nom,")
                        .arg(k)} +
        dayLines(QStringLiteral(", ")) +
        QStringList{
            QStringLiteral("p.id, h.i_type\t"),
            QStringLiteral("from  cmn_contractor.person p, accounts_dep.h_tabel h, "
                           "cmn_classifier.item i"),
            QStringLiteral("where h.year=:i_year and h.month=:i_month and h.w_id=p.id and "
                           "i_type=%1 and h.id_nom=i.id")
                .arg(k),
            QStringLiteral("group by p.id, p.s_caption, h.i_type, h.i_night, h.id_nom, "
                           "i.s_caption"),
            QStringLiteral("order by s_nom, fio"),
        });
}

struct Sent {
    const char* name;
    std::function<QString()> text;
    QString expected;
};

const std::vector<Sent>& statements() {
    static const std::vector<Sent> all = {
        // --- data
        {"workers list", [] { return sqltext::kWorkers; },
         QStringLiteral("select * from accounts_dep.person order by fio")},
        // --- reference
        // --- journal
        // --- maintenance
        // --- timesheets
        {"years of the hours rows", [] { return timesheets::kYearsSql; },
         QStringLiteral("select distinct ht.year from accounts_dep.h_tabel ht order by year")},
        {"piece-work timesheet", [] { return sentText(timesheets::pieceSql()); },
         sentText(
             QStringList{
                 QStringLiteral("select p.s_caption fio, p.id,h.i_type,"),
                 QStringLiteral("(select sum(s.time) from accounts_dep.smena s where "
                                "s.data<:d_date1 and s.data>=:d_date2 and s.w_id=p.id) i_time,"),
                 QStringLiteral("(select sum((s.kol_vo-s.brak)*s.cena)::numeric(10,2)from "
                                "accounts_dep.smena s where s.data<:d_date3 and "
                                "s.data>=:d_date4 and s.w_id=p.id) f_price,"),
                 QStringLiteral("(select case when coalesce(sum(s.time),0)::numeric(10,2)=0 then "
                                "0 else coalesce(sum((s.kol_vo-s.brak)*s.cena)/sum(time),0)::"
                                "numeric(10,2) end from accounts_dep.smena s where "
                                "s.data<:d_date5 and s.data>=:d_date6 and s.w_id=p.id) "
                                "average_price,"),
             } +
             dayLines(QString()) +
             QStringList{
                 QStringLiteral("from  cmn_contractor.person p, accounts_dep.h_tabel h"),
                 QStringLiteral("where h.year=:i_year and h.month=:i_month and h.w_id=p.id and "
                                "i_type=0"),
                 QStringLiteral("group by p.id, p.s_caption, h.i_type"),
                 QStringLiteral("order by fio"),
             })},
        {"maintenance works by people", [] { return sentText(timesheets::timePaidSql(7777)); },
         timePaidByPeople(QStringLiteral("7777"))},
        {"average piece-rate work by people",
         [] { return sentText(timesheets::timePaidSql(7778)); },
         timePaidByPeople(QStringLiteral("7778"))},
        {"general timesheet", [] { return sentText(timesheets::generalSql()); },
         sentText(
             QStringList{
                 QStringLiteral("select p.s_caption fio, p.id,"),
                 QStringLiteral("coalesce((select sum(s.time) from accounts_dep.smena s where "
                                "s.data<:d_date1 and s.data>=:d_date2 and s.w_id=p.id),0)+"),
                 QStringLiteral("coalesce((select sum(f.cnt) from accounts_dep.fatigue f where "
                                "f.d_date<:d_date7 and f.d_date>=:d_date8 and f.id_p=p.id),0) "
                                "i_time,"),
                 QStringLiteral("coalesce((select sum((s.kol_vo-s.brak)*s.cena)::numeric(10,2)"
                                "from accounts_dep.smena s where s.data<:d_date3 and "
                                "s.data>=:d_date4 and s.w_id=p.id),0)+ "),
                 QStringLiteral("coalesce((select sum(f.cnt*f.price)::numeric(10,2)from "
                                "accounts_dep.fatigue f where f.d_date<:d_date5 and "
                                "f.d_date>=:d_date6 and f.id_p=p.id),0) f_price,"),
             } +
             dayLines(QString()) +
             QStringList{
                 QStringLiteral("from  cmn_contractor.person p, accounts_dep.h_tabel h"),
                 QStringLiteral("where h.year=:i_year and h.month=:i_month and h.w_id=p.id"),
                 QStringLiteral("group by p.id, p.s_caption"),
                 QStringLiteral("order by fio"),
                 QString(),
             })},
        {"department's piece work money", [] { return timesheets::kPriceSql; },
         QStringLiteral("select sum((s.kol_vo-s.brak)*s.cena)::numeric(100,2) as price from "
                        "accounts_dep.smena s where s.data<:d_date1 and s.data>=:d_date2 and "
                        "s.cena>0 and s.kol_vo>0")},
        {"department's maintenance money", [] { return timesheets::kPrice7Sql; },
         QStringLiteral("select sum(f.cnt*f.price)::numeric(100,2) as price from "
                        "accounts_dep.fatigue f where f.d_date<:d_date1 and f.d_date>=:d_date2 "
                        "and f.cnt>0 and f.price>0 and f.id_o=7777")},
        {"department's average piece-rate money", [] { return timesheets::kPrice8Sql; },
         QStringLiteral("select sum(f.cnt*f.price)::numeric(100,2) as price from "
                        "accounts_dep.fatigue f where f.d_date<:d_date1 and f.d_date>=:d_date2 "
                        "and f.cnt>0 and f.price>0 and f.id_o=7778")},
        {"department's money", [] { return sentText(timesheets::kAllPriceSql); },
         QStringLiteral("select(\n((select sum((s.kol_vo-s.brak)*s.cena) from "
                        "accounts_dep.smena s where s.data<:d_date1 and s.data>=:d_date2 and "
                        "s.cena>0 and s.kol_vo>0)+\n(select sum(f.cnt*f.price) from "
                        "accounts_dep.fatigue f where f.d_date<:d_date3 and f.d_date>=:d_date4 "
                        "and f.cnt>0 and f.price>0))::numeric(20,2)) price")},
        {"maintenance works by groups", [] { return sentText(timesheets::nomenclatureSql(7777)); },
         timePaidByGroups(QStringLiteral("7777"))},
        {"average piece-rate work by groups",
         [] { return sentText(timesheets::nomenclatureSql(7778)); },
         timePaidByGroups(QStringLiteral("7778"))},
        // Both kinds of money of a day count, also when they are equal (UNION ALL).
        {"general payroll timesheet", [] { return sentText(timesheets::payrollSql()); },
         QStringLiteral(
             "select slct.fio, slct.s_caption s_nom, slct.id id_nom, sum(slct.sum)::numeric(15,2) "
             "sum_all, (sum(slct.sum)/1.2)::numeric(15,2) sum_all_12 from \n"
             "(SELECT p.fio,\n"
             "    i.s_caption,\n"
             "    i.id,\n"
             "    sum(nf.f_sum)::numeric(15,2) AS sum,\n"
             "    nf.d_date\n"
             "   FROM accounts_dep.v_nom_f nf,\n"
             "    cmn_classifier.item i,\n"
             "    accounts_dep.person p\n"
             "  WHERE i.id = nf.id_nom AND p.id::numeric = nf.id_p::numeric and "
             "nf.d_date<:data2 and nf.d_date>=:data1 \n"
             "  GROUP BY i.id, i.s_caption, p.fio, nf.d_date\n"
             "UNION ALL\n"
             " SELECT p.fio,\n"
             "    i.s_caption,\n"
             "    i.id,\n"
             "    sum(ns.f_sum)::numeric(15,2) AS sum,\n"
             "    ns.d_date\n"
             "   FROM accounts_dep.v_nom_s ns,\n"
             "    cmn_classifier.item i,\n"
             "    accounts_dep.person p\n"
             "  WHERE i.id::numeric = ns.id_nom::numeric AND p.id = ns.id_p and "
             "ns.d_date<:data4 and ns.d_date>=:data3 \n"
             "  GROUP BY i.id, i.s_caption, p.fio, ns.d_date) slct  group by slct.fio, "
             "slct.s_caption, slct.id order by slct.s_caption, slct.fio;")},
        // --- reports
        {"summary by products for the spreadsheet", [] { return summary::kXlsRepSql; },
         QStringLiteral(
             "select sum(smena.kol_vo-smena.brak)::numeric as kolvo, vid_oper.vid,\n"
             "izdel.nom, oper.naimen, color,izdel.massa*sum(smena.kol_vo-smena.brak) as mass \n"
             "from accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper, accounts_dep.oper "
             "where izdel.id=smena.i_id and vid_oper.id=oper.vid\n"
             "and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 \n"
             "group by izdel.nom,color, oper.naimen, vid_oper.vid, izdel.massa order by "
             "izdel.nom")},
        {"report by workers", [] { return kReportByWorkersSql; },
         QStringLiteral(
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
             "order by fio, izdel.nom")},
        {"report by products", [] { return kReportByProductsSql; },
         QStringLiteral(
             "select sum(smena.kol_vo-smena.brak)::numeric as kolvo, vid_oper.vid,\n"
             "izdel.nom, oper.naimen, color,  "
             "round((izdel.massa*sum(smena.kol_vo-smena.brak))::numeric,2) as mass\n"
             "from accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper, accounts_dep.oper "
             "where izdel.id=smena.i_id and vid_oper.id=oper.vid\n"
             "and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 \n"
             "group by izdel.nom,color, oper.naimen, vid_oper.vid, izdel.massa order by "
             "izdel.nom")},
        // The production record's own price is named smena.cena (the operations table of a
        // database taken over from the earlier system has a column cena of its own).
        {"detailed report by workers", [] { return kDetailedReportByWorkersSql; },
         QStringLiteral(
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
             "order by fio, marka, vid_oper.vid, oper.naimen")},
        // One line per worker, also for two workers of the same name.
        {"printed hours timesheet", [] { return sentText(kHTabelSql); },
         QStringLiteral(
             "select person.s_caption fio,sum(d1) as sd1,sum(d2) as sd2,sum(d3) as sd3,sum(d4) as "
             "sd4,\n"
             "sum(d5) as sd5,sum(d6) as sd6,sum(d7) as sd7,sum(d8) as sd8,sum(d9) as sd9,\n"
             "sum(d10) as sd10,sum(d11) as sd11,sum(d12) as sd12,sum(d13) as sd13,\n"
             "sum(d14) as sd14,sum(d15) as sd15,sum(d16) as sd16,sum(d17) as sd17,\n"
             "sum(d18) as sd18,sum(d19) as sd19,sum(d20) as sd20,sum(d21) as sd21,\n"
             "sum(d22) as sd22,sum(d23) as sd23,sum(d24) as sd24,sum(d25) as sd25,\n"
             "sum(d26) as sd26,sum(d27) as sd27,sum(d28) as sd28,sum(d29) as sd29,\n"
             "sum(d30) as sd30,sum(d31) as sd31 from accounts_dep.h_tabel, cmn_contractor.person "
             "person where\n"
             "h_tabel.w_id=person.s_code::t_integer and month=:mnth and\n"
             "year=:yea group by fio, h_tabel.w_id order by fio, h_tabel.w_id")},
        {"detailed report by products", [] { return kDetailedReportByProductsSql; },
         QStringLiteral(
             "select izdel.marka, vid_oper.vid vid, oper.naimen, izdel.nom,\n"
             "sum(smena.kol_vo)::numeric as kolvo, sum(smena.brak) as brk, \n"
             "sum((kol_vo-brak)*smena.cena) as summa, color, "
             "round((izdel.massa*sum(smena.kol_vo))::numeric,2) as mass \n"
             "from accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper "
             "where smena.o_id=oper.id and smena.i_id=izdel.id \n"
             "and smena.o_id=oper.id and oper.vid=vid_oper.id and smena.data<:data2 and \n"
             "smena.data>=:data1 group by izdel.nom, marka, vid_oper.vid, oper.naimen, "
             "color,massa \n"
             "order by izdel.nom,marka, vid_oper.vid, oper.naimen")},
        // --- migration
        // --- app
    };
    return all;
}

TEST(Statements, AreSentAsTheyStand) {
    for (const Sent& s : statements())
        EXPECT_EQ(s.text(), s.expected) << s.name;
}

}  // namespace
}  // namespace korvet
