// The statements whose texts are the contract with the shared database: each is sent exactly as
// it stands here, byte for byte. Builders whose texts carry values are checked with fixed values.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <vector>

#include "data/datamodule.h"
#include "data/dataset.h"
#include "data/hours.h"
#include "journal/auxiliary.h"
#include "journal/painting.h"
#include "journal/records.h"
#include "maintenance/fatigue.h"
#include "migration/import.h"
#include "reference/nomgroups.h"
#include "reference/opkinds.h"
#include "reference/prices.h"
#include "reference/products.h"
#include "reference/workers.h"
#include "reports/summary.h"
#include "reports/tform15.h"
#include "reports/tform16.h"
#include "reports/tform17.h"
#include "reports/tform20.h"
#include "reports/tform21.h"
#include "tests/journal/entries.h"
#include "timesheets/statements.h"

namespace korvet {
namespace {

// A statement kept as lines, as it is sent.
QString sentText(const QStringList& lines) {
    // Turns a statement kept as a list of lines into the one text that is sent, by building a
    // Dataset from the lines with a null first argument and reading sql() back. Expected values
    // made here and builders that return lines, such as timesheets::pieceSql, pass through this
    // same call. So Dataset joins the lines the same way on both sides, and any mismatch comes
    // from the lines themselves, with their spaces, tabs and commas.
    return Dataset(nullptr, lines).sql();
}

// The 31 lines "sum(<tab>h.<tab>dN<tab>)<tab>as<tab>dN," of the timesheets' day columns; the
// last one ends with `last` in place of the comma.
QStringList dayLines(const QString& last) {
    // The list always holds 31 lines, day 1 first, whatever month the statement later runs for.
    // The timesheet rows carry the columns d1 to d31, and each statement that uses this helper
    // names all 31.
    QStringList out;
    // Example: d=5 gives "sum(\th.\td5\t)\tas\td5," with tabs between the parts, and d=31 gives
    // "sum(\th.\td31\t)\tas\td31" followed by `last`. An empty `last` closes the select list
    // before the from line. The value ", " lets more select columns follow, as "p.id, h.i_type"
    // does in the groups timesheet.
    for (int d = 1; d <= 31; ++d)
        out << QStringLiteral("sum(\th.\td%1\t)\tas\td%1").arg(d) +
                   (d < 31 ? QStringLiteral(",") : last);
    return out;
}

// The hours, money and money per hour of time-paid work of a kind (7777 or 7778) in the
// timesheets of that work, with `group` added to the conditions of the hours and the money.
QStringList timePaidColumns(const QString& k, const QString& group) {
    // Returns four lines in this order: hours, money, and then the average split over two lines.
    // QString::arg with two arguments fills %1 with the kind and %2 with `group` in the first two
    // lines only. The third line has no placeholder, and the fourth takes just the kind, so
    // `group` never reaches the average's conditions. Example: k="7777" and group=" and
    // f.id_nom=h.id_nom" end the hours line with "f.id_o=7777 and f.i_night=h.i_night and
    // f.id_nom=h.id_nom) i_time,". An empty group ends it at "h.i_night) i_time,".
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
    // Builds 40 lines: the opening select line, the four time-paid columns with no group
    // condition, the 31 day lines closed without a comma, then the from, where, group by and order
    // lines. The where line keeps a trailing space after the kind, for example "i_type=7777 ", and
    // the byte-for-byte check includes it. The same helper makes the expected text for both kinds
    // 7777 and 7778, so those two statements differ only in the kind.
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
    // The first line is deliberately empty, so the expected text carries whatever Dataset makes of
    // a blank first line. The time-paid columns get the extra condition on the nomenclature group.
    // An f_price_nom column follows: the money of the whole group for the kind, summed over f3
    // without a worker condition. The day lines end with ", " so that "p.id, h.i_type" continues
    // the select list. The order is by group name and then by worker, with 44 lines in all.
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

// The change of record 77 the change statements are shown with: 10 pieces at 0.161 in shift 3.
records::Entry change77() {
    // By the record insert's expected text, entry(5004, 1264, 1195) sets w_id=5004, o_id=1264 and
    // i_id=1195. changing(77) makes the duplicate count exclude id 77 and makes the update target
    // "where id=77". pieces(" 10 ", "0") comes out as kol_vo=10 and brak=0, so the spaces around
    // the count do not reach the text. on(..., 3) gives smena=3 on the same date that the plain
    // entry already carries.
    return test::entry(5004, 1264, 1195)
        .changing(77)
        .price(0.161)
        .pieces(QStringLiteral(" 10 "), QStringLiteral("0"))
        .on(QDate(2024, 7, 22), 3);
}

// One row of the check table. Each statement is paired with the exact text it must produce.
struct Sent {
    // Streamed with a failed comparison, so the failure message names the statement that differs.
    const char* name;
    // Kept as a callable, so each builder runs only inside the test loop, after the static table
    // exists. Each call also constructs its own objects, such as a fresh TDataModule6 for every
    // data-module query.
    std::function<QString()> text;
    // The full text expected, compared with QString equality, so every space, tab, newline and
    // letter case counts.
    QString expected;
};

// data: the hours timesheet query of shift 1; those of shifts 2 and 3 differ in the shift only.
// Its day terms: coalesce(dK,0) for K from 1 to 30 in three lines, each ended by a plus sign.
const QString kDayTerms = QStringLiteral(
    "coalesce(d1,0)+coalesce(d2,0)+coalesce(d3,0)+coalesce(d4,0)+coalesce(d5,0)+coalesce(d6,0)+"
    "coalesce(d7,0)+coalesce(d8,0)+coalesce(d9,0)+coalesce(d10,0)+\n"
    "coalesce(d11,0)+coalesce(d12,0)+coalesce(d13,0)+coalesce(d14,0)+coalesce(d15,0)+coalesce(d16,"
    "0)+coalesce(d17,0)+coalesce(d18,0)+coalesce(d19,0)+coalesce(d20,0)+\n"
    "coalesce(d21,0)+coalesce(d22,0)+coalesce(d23,0)+coalesce(d24,0)+coalesce(d25,0)+coalesce(d26,"
    "0)+coalesce(d27,0)+coalesce(d28,0)+coalesce(d29,0)+coalesce(d30,0)+\n");
// The text is assembled from pieces so that the 31 coalesce terms are written once and used three
// times: in the summ total, in the zero check of the case, and as the divisor of average_price.
// kDayTerms ends each of its three lines with "+\n", so the d31 term that follows closes each sum.
// Example: the summ column reads "(coalesce(d1,0)+...+coalesce(d30,0)+\ncoalesce(d31,0)) as summ".
const QString kHoursTimesheetShift1 =
    QStringLiteral("select person.s_caption fio, \n(") + kDayTerms +
    QStringLiteral("coalesce(d31,0)) as summ, \ncase when (") + kDayTerms +
    QStringLiteral("coalesce(d31,0))=0 then 0 else\n(sum(s.cena*(kol_vo-brak))/(") + kDayTerms +
    QStringLiteral(
        "coalesce(d31,0))) end ::numeric(10,2) as average_price, "
        "sum(s.cena*(kol_vo-brak))::numeric(10,2) as cena_all,\n"
        "h_tabel.*\n"
        "from accounts_dep.h_tabel, cmn_contractor.person, accounts_dep.smena s where \n"
        "h_tabel.w_id=person.s_code::integer and h_tabel.smena=1 and month=:mnth and s.w_id = "
        "h_tabel.w_id and\n"
        "h_tabel.year=:yea and s.data >=:date1 and s.data <:date2\n"
        "group by "
        "person.s_caption,h_tabel.w_id,h_tabel.month,h_tabel.year,h_tabel.smena,h_tabel.id "
        "\n"
        "order by fio\n");  // the twentieth line is empty

// Makes the expected text for any shift from the shift-1 text instead of repeating it three times.
QString hoursTimesheet(int shift) {
    // The copy is needed because QString::replace changes its string and the constant cannot
    // change. The pattern includes " and", so only the where condition "h_tabel.smena=1 and"
    // matches, not "h_tabel.smena," in the group by. Example: shift 2 turns it into
    // "h_tabel.smena=2 and month=:mnth" and leaves the rest byte for byte.
    return QString(kHoursTimesheetShift1)
        .replace(QStringLiteral("h_tabel.smena=1 and"),
                 QStringLiteral("h_tabel.smena=%1 and").arg(shift));
}

// Returns the table by reference, so every caller sees the same entries in the same order.
const std::vector<Sent>& statements() {
    // The table is a function-local static, built once on the first call. That call comes from the
    // test body, after the namespace-scope constants above, such as kDayTerms and
    // kHoursTimesheetShift1, are initialized. The expected values that use those constants or the
    // helpers therefore see their final texts.
    static const std::vector<Sent> all = {
        // --- data
        {"journal of shift 1", [] { return TDataModule6().Smena1.sql(); },
         QStringLiteral(
             "select smena.id, smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, \n"
             "smena.cena,person.s_caption fio, izdel.marka, vid_oper.vid, (SELECT (CASE naimen "
             "WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn, oper.naimen,  "
             "smena.brak, smena.kol_vo::numeric,\n"
             "round((kol_vo-brak)*smena.cena::numeric, 2) as summa, smena.prize, color,time, "
             "smena.ok, vvod, smena.id_doc, smena.id_doc_item, smena.f_gds_qty_use, "
             "smena.id_gds_use, smena.id_cons_use\n"
             "from cmn_contractor.person person, "
             "accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper \n"
             "where smena.i_id=izdel.id and smena.o_id=oper.id and (w_id=person.id or "
             "s_code::t_id=w_id) and \n"
             "oper.vid=vid_oper.id and smena.smena=1 and smena.data=:data and ok!=:ok order by \n"
             "fio, izdel.marka, vid_oper.vid, oper.naimen, color")},
        {"journal of shift 2", [] { return TDataModule6().Smena2.sql(); },
         QStringLiteral("select smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, \n"
                        "smena.cena, s_caption fio, izdel.marka, vid_oper.vid, (SELECT (CASE "
                        "naimen WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn, "
                        "oper.naimen, smena.kol_vo::numeric, smena.brak, \n"
                        "round((kol_vo-brak)*smena.cena::numeric, 2) as summa, smena.prize, "
                        "smena.id, color,time,smena.ok,vvod, smena.id_doc, smena.id_doc_item, "
                        "smena.f_gds_qty_use, smena.id_gds_use, smena.id_cons_use  \n"
                        "from cmn_contractor.person "
                        "person,accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_"
                        "dep.vid_oper \n"
                        "where smena.i_id=izdel.id and smena.o_id=oper.id and (w_id=person.id or "
                        "s_code::t_id=w_id) and \n"
                        "oper.vid=vid_oper.id and smena.smena=2 and smena.data=:data and ok<>:ok "
                        "order by fio")},
        {"journal of shift 3", [] { return TDataModule6().Smena3.sql(); },
         QStringLiteral("select smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, \n"
                        "smena.cena,s_caption fio, izdel.marka, vid_oper.vid, (SELECT (CASE naimen "
                        "WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn,  "
                        "oper.naimen, smena.kol_vo::numeric, smena.brak, \n"
                        "round((kol_vo-brak)*smena.cena::numeric, 2) as summa, smena.prize, "
                        "smena.id, color,time,smena.ok,vvod, smena.id_doc, smena.id_doc_item, "
                        "smena.f_gds_qty_use, smena.id_gds_use, smena.id_cons_use\n"
                        "from cmn_contractor.person "
                        "person,accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_"
                        "dep.vid_oper \n"
                        "where smena.i_id=izdel.id and smena.o_id=oper.id and (w_id=person.id or "
                        "s_code::t_id=w_id) and \n"
                        "oper.vid=vid_oper.id and smena.smena=3 and smena.data=:data and ok<>:ok "
                        "order by fio")},
        {"journal of shift 4", [] { return TDataModule6().Smena4.sql(); },
         QStringLiteral("select smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, \n"
                        "smena.cena,person.s_caption fio, izdel.marka, vid_oper.vid, (SELECT (CASE "
                        "naimen WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn,  "
                        "oper.naimen, smena.kol_vo::numeric, smena.brak, \n"
                        "round((kol_vo-brak)*smena.cena::numeric, 2) as summa, smena.prize, "
                        "smena.id , color,time,smena.ok,vvod, smena.id_doc, smena.id_doc_item, "
                        "smena.f_gds_qty_use, smena.id_gds_use, smena.id_cons_use \n"
                        "from cmn_contractor.person person, accounts_dep.izdel, "
                        "accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper \n"
                        "where smena.i_id=izdel.id and smena.o_id=oper.id and (w_id=person.id or "
                        "s_code::t_id=w_id) and \n"
                        "oper.vid=vid_oper.id and smena.smena=4 and smena.data=:data and ok<>:ok "
                        "order by fio")},
        {"workers list", [] { return TDataModule6().Workers.sql(); },
         QStringLiteral("select * from accounts_dep.person order by fio")},
        {"products list", [] { return TDataModule6().Izdel.sql(); },
         QStringLiteral("select *  from accounts_dep.IZDEL order by marka")},
        {"operation kinds list", [] { return TDataModule6().Vid_oper.sql(); },
         QStringLiteral("select * from accounts_dep.VID_OPER order by vid")},
        {"operations with their norm count and lowest price",
         [] { return TDataModule6().Oper.sql(); },
         QStringLiteral(
             "select izdel.MARKA, vid_oper.VID, oper.NAIMEN, i.s_caption  , (SELECT (CASE naimen "
             "WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn,\n"
             "count(o_id) norma, min(price)::numeric cena, oper.id, oper.i_id, oper.VID as "
             "oper_vid \n"
             "from accounts_dep.norm,accounts_dep.OPER,accounts_dep.IZDEL,accounts_dep.VID_OPER, "
             "cmn_classifier.item i\n"
             "where OPER.i_id=IZDEL.id and norm.o_id=oper.id and oper.vid=vid_oper.id and i.id "
             "=izdel.id_class_item\n"
             "group by izdel.MARKA, vid_oper.VID, oper.NAIMEN, oper.id, oper.i_id, oper.VID, "
             "i.s_caption  \n"
             "order by izdel.marka, vid_oper.vid, oper.naimen")},
        {"hours timesheet of shift 1", [] { return TDataModule6().H_Tabel_1.sql(); },
         hoursTimesheet(1)},
        {"hours timesheet of shift 2", [] { return TDataModule6().H_Tabel_2.sql(); },
         hoursTimesheet(2)},
        {"hours timesheet of shift 3", [] { return TDataModule6().H_Tabel_3.sql(); },
         hoursTimesheet(3)},
        {"hours upkeep: the row count", [] { return HoursUpkeep::rowCountSql(5004, 1, 7, 2024); },
         QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel where w_id=5004 and "
                        "smena=1 and month=7 and year=2024")},
        {"hours upkeep: the day sum",
         [] { return HoursUpkeep::daySumSql(5004, 1, QDate(2024, 7, 2)); },
         QStringLiteral("select sum(time) as tim from accounts_dep.smena where w_id=5004 and "
                        "smena=1 and data=to_date('02.07.2024', 'DD.MM.YYYY') group by w_id, "
                        "smena, data")},
        {"hours upkeep: the update of a day",
         [] { return HoursUpkeep::updateSql(5004, 1, QDate(2024, 7, 22), 8); },
         QStringLiteral("update accounts_dep.h_tabel set d22=8 where w_id=5004 and smena=1 and "
                        "month=7 and year=2024")},
        {"hours upkeep: the insert of a row",
         [] { return HoursUpkeep::insertSql(5004, 1, QDate(2024, 7, 22), 8); },
         QStringLiteral("insert into accounts_dep.h_tabel(smena, w_id, month, year, d22) "
                        "values(1, 5004, 7, 2024, 8)")},
        {"hours upkeep: the delete of a row",
         [] { return HoursUpkeep::deleteRowSql(5004, 1, 7, 2024); },
         QStringLiteral("delete from accounts_dep.h_tabel where w_id=5004 and smena=1 and "
                        "month=7 and year=2024")},
        // --- reference
        {"new worker",
         [] { return workers::insertSql(QStringLiteral("Иванов И. И."), QStringLiteral("Цех")); },
         QStringLiteral(
             "INSERT INTO accounts_dep.person (fio, s_staffpos_hl)VALUES('Иванов И. И.', "
             "'Цех')")},
        {"changed worker",
         [] { return workers::updateSql(QStringLiteral("Иванов"), QString(), 12); },
         QStringLiteral("UPDATE accounts_dep.person SET fio='Иванов', s_staffpos_hl='' where "
                        "accounts_dep.person.id=12")},
        {"deleted worker", [] { return workers::deleteSql(12); },
         QStringLiteral("delete from accounts_dep.person where id =12")},
        {"Izdel_Smena", [] { return Dataset(nullptr, products::kRecordsSql).sql(); },
         QStringLiteral("select count(*) as cnt from accounts_dep.smena s where s.i_id =:id_ii and "
                        "s.\"data\">=:dt\n")},
        {"ii_oper", [] { return Dataset(nullptr, products::kOperationsSql).sql(); },
         QStringLiteral("select count(*) as cnt from accounts_dep.oper o where o.i_id =:id_ii\n")},
        {"new product's mark taken", [] { return products::duplicateSql(QStringLiteral("шр-1ё")); },
         QStringLiteral(
             "select count(*) as cnt from accounts_dep.izdel where upper(marka)='ШР-1Ё'")},
        {"changed product's mark taken",
         [] { return products::duplicateSql(QStringLiteral("шр"), 10001); },
         QStringLiteral("select count(*) as cnt from accounts_dep.izdel where upper(marka)='ШР'and "
                        "id<>10001")},
        {"new product", [] { return products::insertSql(QStringLiteral("КР-40"), 1.5, 1003); },
         QStringLiteral("INSERT INTO cmn_gds_and_srv.gds_and_srv(s_caption, s_description, "
                        "id_msm_bs, massa, id_class_item)VALUES('КР-40', '', 6, 1.5,1003)")},
        {"changed product",
         [] { return products::updateSql(QStringLiteral("КР-40"), 0.1, 1003, 10010); },
         QStringLiteral("UPDATE cmn_gds_and_srv.gds_and_srv SET s_caption='КР-40', "
                        "s_description='', id_msm_bs=6, massa=0.1, id_class_item=1003 where "
                        "id=10010")},
        {"deleted product's operations", [] { return products::deleteOperationsSql(10010); },
         QStringLiteral("delete from accounts_dep.oper o where o.i_id =10010")},
        {"deleted product's records", [] { return products::deleteRecordsSql(10010); },
         QStringLiteral("delete from accounts_dep.smena s where s.i_id =10010")},
        {"deleted product", [] { return products::deleteProductSql(10010); },
         QStringLiteral("delete from cmn_gds_and_srv.gds_and_srv  where id=10010")},
        {"new kind's name taken", [] { return opkinds::duplicateSql(QStringLiteral("ёлка")); },
         QStringLiteral(
             "select count(*) as cnt from accounts_dep.vid_oper where upper(vid)='ЁЛКА'")},
        {"renamed kind's name taken",
         [] { return opkinds::duplicateSql(QStringLiteral("резка"), 10003); },
         QStringLiteral("select count(*) as cnt from accounts_dep.vid_oper where "
                        "upper(vid)='РЕЗКА' and id<>10003")},
        {"new operation taken", [] { return prices::duplicateOnAddSql(10001, 1, 10002); },
         QStringLiteral("select count(ID) as cnt from accounts_dep.OPER where vid=10001 and "
                        "naimen=1 and i_id=10002")},
        {"changed operation taken",
         [] { return prices::duplicateOnChangeSql(10001, 0, 10002, 10005); },
         QStringLiteral("select count(*) as cnt from accounts_dep.OPER where vid=10001 and "
                        "naimen=0 and i_id=10002 and id<>10005")},
        {"Oper_ins", [] { return prices::insertSql(10001, 1, 10002); },
         QStringLiteral("insert into accounts_dep.oper(vid, naimen, i_id, cena_new)values (10001, "
                        "1, 10002, 0)")},
        {"Oper_ed", [] { return prices::updateSql(10001, 0, 10002, 10005); },
         QStringLiteral(
             "update accounts_dep.oper set vid=10001, naimen=0,  i_id=10002 where id=10005")},
        {"Oper_del", [] { return prices::kDeleteSql; },
         QStringLiteral("delete from accounts_dep.oper where id=:id")},
        {"picked operation's mark", [] { return prices::productMarkSql(10002); },
         QStringLiteral("select marka from accounts_dep.izdel where id=10002")},
        {"XLS_Rep", [] { return prices::kXlsRep; },
         QStringLiteral("select izdel.MARKA, vid_oper.VID, oper.NAIMEN,(SELECT (CASE naimen WHEN 0 "
                        "THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn, oper.CENA_new as "
                        "cena, oper.id, oper.i_id,\n"
                        " oper.VID as oper_vid from accounts_dep.OPER,accounts_dep.IZDEL,"
                        "accounts_dep.VID_OPER where OPER.i_id=IZDEL.id \n"
                        "and oper.vid=vid_oper.id order by izdel.marka, vid_oper.vid, "
                        "oper.naimen")},
        {"item", [] { return nomgroups::kListSql; },
         QStringLiteral("select *, case when b_excluded=1  then 'V' else '' end as s_excl from "
                        "cmn_classifier.item where id_level=2 order by s_caption")},
        {"item_gds", [] { return Dataset(nullptr, nomgroups::kDependantsSql).sql(); },
         QStringLiteral("select (select count(gds.*) cnt_gds from cmn_gds_and_srv.gds_and_srv gds "
                        "where gds.id_class_item = :id_nom3),\n"
                        "(select count(f.*) cnt_f from accounts_dep.fatigue f where f.id_nom = "
                        ":id_nom1),\n"
                        "(select count(s.*) cnt_s from accounts_dep.smena "
                        "s,cmn_gds_and_srv.gds_and_srv gds where gds.id = s.i_id and "
                        "gds.id_class_item = :id_nom2)")},
        {"new group", [] { return nomgroups::insertSql(QStringLiteral("Лотки"), false); },
         QStringLiteral(
             "INSERT INTO cmn_classifier.item(s_caption, b_excluded) VALUES('Лотки', 0)")},
        {"changed group", [] { return nomgroups::updateSql(QStringLiteral("Лотки"), true, 1004); },
         QStringLiteral(
             "UPDATE cmn_classifier.item SET s_caption='Лотки', b_excluded=1 where id=1004")},
        {"deleted group", [] { return nomgroups::deleteSql(1004); },
         QStringLiteral("DELETE FROM cmn_classifier.item WHERE id=1004")},
        // --- journal
        {"record acceptance", [] { return records::kUpdateOkSql; },
         QStringLiteral("update accounts_dep.smena set ok=:ok where id=:id")},
        {"record insert",
         [] {
             // The entry has no on(...) call, and the text still carries 22.07.2024 and smena=1,
             // so those come from the entry as test::entry builds it. hours(0) gives time=0. The
             // second argument is the color, 0 here; the duplicate count and the update show this,
             // since 3020 passed there appears as color=3020. The statement ends with "returning
             // id as cur_id", so the insert yields the new record's id. vvod repeats the date as
             // plain text.
             return records::insertSql(test::entry(5004, 1264, 1195)
                                           .price(0.161)
                                           .pieces(QStringLiteral("0"), QStringLiteral("0"))
                                           .hours(0),
                                       0);
         },
         QStringLiteral(
             "insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, "
             "color, time, vvod,ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, "
             "id_cons_use) values(5004, 1195, 1264, 0.161,0, 0, to_date('22.07.2024', "
             "'DD.MM.YYYY HH24:MI:SS'), 1, 0, 0, '22.07.2024', 'no', 0, 0, 0, 0, 0, 0) "
             "returning id as cur_id")},
        {"record duplicate count, add",
         [] { return records::duplicateCountSql(test::entry(5004, 1264, 1195), 0); },
         QStringLiteral("select count(id) as cnt from accounts_dep.SMENA where w_id=5004 and "
                        "o_id=1264 and i_id=1195 and data=to_date('22.07.2024', 'DD.MM.YYYY') "
                        "and smena=1 and color=0")},
        {"record duplicate count, change",
         [] { return records::duplicateCountSql(change77(), 3020); },
         QStringLiteral("select count(id) as cnt from accounts_dep.SMENA where w_id=5004 and "
                        "o_id=1264 and i_id=1195 and data=to_date('22.07.2024', 'DD.MM.YYYY') "
                        "and smena=3 and id<>77 and color=3020")},
        {"record update", [] { return records::updateSql(change77(), 3020); },
         QStringLiteral("update accounts_dep.SMENA set w_id=5004, i_id=1195, o_id=1264, "
                        "cena=0.161, kol_vo=10, brak=0, data=to_date('22.07.2024', "
                        "'DD.MM.YYYY'), smena=3, color=3020, time=0, vvod='22.07.2024', "
                        "prize=0, id_doc=0, id_doc_item=0, f_gds_qty_use=0, id_gds_use=0, "
                        "id_cons_use=0 where id=77")},
        {"record delete", [] { return records::deleteSql(12); },
         QStringLiteral("delete from accounts_dep.smena where id=12")},
        {"auxiliary list", [] { return auxiliary::kListSql; },
         QStringLiteral("select pt.id as pt_id, pt.f_time, pt.f_time*pt.f_count as f_count,  p.* "
                        "from accounts_dep.person p, accounts_dep.person_temp pt where "
                        "p.id=pt.id_person and pt.id_smena =:s_id")},
        {"auxiliary row insert", [] { return auxiliary::insertRowSql(812, 12, 3.15, 4); },
         QStringLiteral("insert into accounts_dep.person_temp(id_smena, id_person, f_count, "
                        "f_time, type) values(812,12, 3.15, 4,1)")},
        {"auxiliary row delete", [] { return auxiliary::kRows.deleteRowSql(5); },
         QStringLiteral("DELETE FROM accounts_dep.person_temp WHERE id=5")},
        {"auxiliary rows discarded", [] { return auxiliary::kRows.discardSql(812); },
         QStringLiteral("DELETE FROM accounts_dep.person_temp WHERE id_smena=812")},
        {"auxiliary record insert",
         [] {
             // Going by the expected text, the second argument 12 becomes w_id. From the bracketed
             // record, 101 becomes i_id, 3020 the color, 22 July 2024 the date and 3 the shift.
             // 12.6 becomes cena and 4 becomes time. o_id is fixed at 7779, kol_vo and brak are 1
             // and 0, and vvod is the database's Now() rather than a date from the caller.
             return auxiliary::recordInsertSql({812, 101, 3020, QDate(2024, 7, 22), 3}, 12, 12.6,
                                               4);
         },
         QStringLiteral("insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, "
                        "data, smena, color, time, vvod,ok, prize, id_doc, id_doc_item, "
                        "f_gds_qty_use, id_gds_use, id_cons_use) values(12, 101, 7779, 12.6,1,0, "
                        "to_date('22.07.2024', 'DD.MM.YYYY HH24:MI:SS'), 3, 3020, 4, Now(), 'no', "
                        "0, 0, 0, 0, 0, 0)")},
        {"painting operator's rows", [] { return painting::kListSql; },
         QStringLiteral("SELECT id_p, id_i, pt.id, id_o, i.marka, vo.vid, pt.color, pt.f_time, "
                        "(pt.f_count*pt.f_time)::t_money f_count\n"
                        "FROM accounts_dep.painting_temp pt,accounts_dep.person p, "
                        "accounts_dep.izdel i,accounts_dep.oper o,accounts_dep.vid_oper vo\n"
                        "where p.id=pt.id_p and pt.id_p =:p_id and pt.id_i=i.id and "
                        "pt.id_o=o.id and o.vid=vo.id;")},
        {"painting operator's totals", [] { return painting::kTotalsSql; },
         QStringLiteral("SELECT pt.id_p, sum(pt.f_count*pt.f_time)::t_money "
                        "f_count,sum(pt.f_time)::t_money f_time\n"
                        "FROM accounts_dep.painting_temp pt,accounts_dep.person p, "
                        "accounts_dep.izdel i,accounts_dep.oper o,accounts_dep.vid_oper vo\n"
                        "where p.id=pt.id_p and pt.id_p =:p_id and pt.id_i=i.id and "
                        "pt.id_o=o.id and o.vid=vo.id group by pt.id_p;\n")},
        {"painted groups", [] { return painting::kGroupsSql; },
         QStringLiteral("select distinct s.data, s.smena, s.i_id, s.o_id, \n"
                        " izdel.marka, vid_oper.vid, s.color, "
                        "sum(s.cena*(s.kol_vo-s.brak))::numeric(100,2) as f_summ, "
                        "sum(s.\"time\") as t_time\n"
                        "from accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena "
                        "s,accounts_dep.vid_oper \n"
                        "where s.i_id=izdel.id and s.o_id=oper.id and vid_oper.vid like "
                        "'ПОКРАСКА%' and s.smena =:i_smena and s.\"time\">0 and\n"
                        "oper.vid=vid_oper.id and s.data=:d_date group by s.data, s.smena, "
                        "s.i_id, s.o_id, izdel.marka, vid_oper.vid, s.color\n"
                        "order by izdel.marka, vid_oper.vid, color")},
        {"painting row insert",
         [] {
             // By the expected text, 101 goes to id_i, the separate 12 to id_p and 302 to id_o. 18
             // and 3 become f_count and f_time, and 3020 becomes the color. The columns appear as
             // (id_i, id_p, id_o, f_count, f_time, color), so the worker sits second even though
             // it is passed outside the bracketed row.
             return painting::insertRowSql({101, 302, 3020, 150, 10}, 12, 18, 3);
         },
         QStringLiteral("insert into accounts_dep.painting_temp(id_i, id_p, id_o, f_count, "
                        "f_time, color) values(101,12, 302, 18, 3, 3020)")},
        {"painting row delete", [] { return painting::kRows.deleteRowSql(7); },
         QStringLiteral("DELETE FROM accounts_dep.painting_temp WHERE id=7")},
        {"painting rows discarded", [] { return painting::kRows.discardSql(12); },
         QStringLiteral("DELETE FROM accounts_dep.painting_temp WHERE id_p=12")},
        {"painting operator's record insert",
         [] {
             // The text uses 12 as w_id, 79 as cena, 5 as time and 3 as the shift. i_id, o_id and
             // color are all fixed at 7780. The first date goes into data through to_date, and the
             // second is written as the plain text vvod, '23.07.2024' here.
             return painting::recordInsertSql(12, 79, 5, 3, QDate(2024, 7, 22), QDate(2024, 7, 23));
         },
         QStringLiteral("insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, "
                        "data, smena, color, time, vvod,ok, prize, id_doc, id_doc_item, "
                        "f_gds_qty_use, id_gds_use, id_cons_use) values(12, 7780, 7780, 79,1,0, "
                        "to_date('22.07.2024', 'DD.MM.YYYY HH24:MI:SS'), 3, 7780,5, '23.07.2024', "
                        "'no', 0, 0, 0, 0, 0, 0)")},
        // --- maintenance
        // A night record of worker 5004, kind 7777, group 501 on 5 July 2024.
        {"maintenance kinds with their norm prices",
         [] { return Dataset(nullptr, fatigue::kTypeWorkSql).sql(); },
         QStringLiteral("select vo.id, vo.vid, n.price, (n.price*:cnt) as summ from "
                        "accounts_dep.vid_oper vo,accounts_dep.norm n, accounts_dep.oper o \n"
                        "where n.o_id =o.id and o.vid=vo.id and (vo.id = 7777 or vo.id = 7778)")},
        {"maintenance record insert",
         [] {
             // kMaintenance comes out as id_o 7777. The date gives d_date as the quoted text
             // '05.07.2024', and it also gives i_mnth=7 and i_year=2024. i_smena is written as 1,
             // and 8 and 180 become cnt and price. night=true gives i_night=1, and with no dayOff
             // i_holiday is 0. The text keeps the space before the comma after 7777 and has no
             // space before VALUES.
             return fatigue::insertSql({.group = 501,
                                        .kind = fatigue::kMaintenance,
                                        .worker = 5004,
                                        .night = true,
                                        .date = QDate(2024, 7, 5)},
                                       8, 180);
         },
         QStringLiteral("INSERT INTO accounts_dep.fatigue(id_nom, id_o, id_p, d_date, i_mnth, "
                        "i_year, i_smena, cnt, price, i_holiday, i_night)VALUES(501, 7777 ,5004, "
                        "'05.07.2024', 7, 2024, 1, 8, 180, 0, 1)")},
        {"maintenance record update",
         [] {
             // kAveragePiece comes out as id_o 7778. dayOff=true gives i_holiday=1, and night is
             // not set, so i_night=0. 8 and 112.5 become cnt and price. recordId 42 picks the row,
             // and the set list has no date or month columns.
             return fatigue::updateSql({.mode = EditMode::Change,
                                        .recordId = 42,
                                        .group = 501,
                                        .kind = fatigue::kAveragePiece,
                                        .worker = 5004,
                                        .dayOff = true,
                                        .date = QDate(2024, 7, 5)},
                                       8, 112.5);
         },
         QStringLiteral("UPDATE accounts_dep.fatigue SET id_nom=501, id_o=7778, id_p=5004, cnt=8, "
                        "price=112.5, i_holiday=1, i_night=0 where id=42")},
        {"maintenance record delete", [] { return fatigue::deleteSql(42); },
         QStringLiteral("delete from accounts_dep.fatigue where id=42")},
        {"maintenance hours row count",
         [] {
             // The bracketed key is read, in order, as worker 5004, kind 7777, night flag 1 and
             // group 501. The date supplies only month=7 and year=2024, so the count is of that
             // worker's timesheet rows for that kind, night flag and group in July 2024.
             return MaintenanceHoursUpkeep::rowCountSql({5004, 7777, 1, 501}, QDate(2024, 7, 5));
         },
         QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel where w_id=5004 and "
                        "i_type=7777 and month=7 and year=2024 and id_nom=501 and i_night=1")},
        {"maintenance hours day sum",
         [] {
             // The hours of one day are summed from the maintenance records of the same worker,
             // kind, night flag and group. The grouping by worker and date gives at most one row,
             // named tim. The text keeps the double space after "f.id_p =5004" and the unqualified
             // i_night and id_nom.
             return MaintenanceHoursUpkeep::daySumSql({5004, 7777, 1, 501}, QDate(2024, 7, 5));
         },
         QStringLiteral("select sum(f.cnt) as tim from accounts_dep.fatigue f where f.id_p =5004  "
                        "and f.id_o=7777 and i_night=1 and id_nom=501 and f.d_date "
                        "=to_date('05.07.2024', 'DD.MM.YYYY') group by f.id_p, f.d_date")},
        {"maintenance hours row insert",
         [] {
             // The day of the date picks the column: 5 July writes d5. The new row gets only that
             // day's 8 hours together with its key, month and year.
             return MaintenanceHoursUpkeep::insertSql({5004, 7777, 1, 501}, QDate(2024, 7, 5), 8);
         },
         QStringLiteral("insert into accounts_dep.h_tabel(i_type, w_id, month, year, d5, i_night, "
                        "id_nom) values(7777, 5004, 7, 2024, 8, 1, 501)")},
        {"maintenance hours day update on save",
         [] {
             // On save, the conditions run in the order w_id, i_type, month, year, i_night,
             // id_nom. The text of the update after a delete differs from this only in that order,
             // which is why each has its own builder and its own check.
             return MaintenanceHoursUpkeep::updateSql({5004, 7777, 1, 501}, QDate(2024, 7, 5), 8);
         },
         QStringLiteral("update accounts_dep.h_tabel set d5=8 where w_id=5004 and i_type=7777 and "
                        "month=7 and year=2024 and i_night=1 and id_nom=501")},
        {"maintenance hours day update on delete",
         [] {
             // After a delete, the same set d5=8 is sent, but with i_night moved to second place
             // among the conditions. The check keeps the two orders apart byte for byte.
             return MaintenanceHoursUpkeep::updateAfterDeleteSql({5004, 7777, 1, 501},
                                                                 QDate(2024, 7, 5), 8);
         },
         QStringLiteral("update accounts_dep.h_tabel set d5=8 where w_id=5004 and i_night=1 and "
                        "i_type=7777 and month=7 and year=2024 and id_nom=501")},
        {"maintenance hours row delete",
         [] {
             // Uses the same condition order as the update after a delete, and has no day column,
             // since the whole row for that month, kind, night flag and group goes.
             return MaintenanceHoursUpkeep::deleteRowSql({5004, 7777, 1, 501}, QDate(2024, 7, 5));
         },
         QStringLiteral("delete from accounts_dep.h_tabel where w_id=5004 and i_night=1 and "
                        "i_type=7777 and month=7 and year=2024 and id_nom=501")},
        // --- timesheets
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
        // Both kinds of money of a day count, also when they are equal (UNION ALL); one line per
        // worker, namesakes too.
        {"general payroll timesheet", [] { return sentText(timesheets::payrollSql()); },
         QStringLiteral(
             "select slct.fio, slct.s_caption s_nom, slct.id id_nom, sum(slct.sum)::numeric(15,2) "
             "sum_all, (sum(slct.sum)/1.2)::numeric(15,2) sum_all_12 from \n"
             "(SELECT p.fio,\n"
             "    p.id AS id_p,\n"
             "    i.s_caption,\n"
             "    i.id,\n"
             "    sum(nf.f_sum)::numeric(15,2) AS sum,\n"
             "    nf.d_date\n"
             "   FROM accounts_dep.v_nom_f nf,\n"
             "    cmn_classifier.item i,\n"
             "    accounts_dep.person p\n"
             "  WHERE i.id = nf.id_nom AND p.id::numeric = nf.id_p::numeric and "
             "nf.d_date<:data2 and nf.d_date>=:data1 \n"
             "  GROUP BY i.id, i.s_caption, p.id, p.fio, nf.d_date\n"
             "UNION ALL\n"
             " SELECT p.fio,\n"
             "    p.id AS id_p,\n"
             "    i.s_caption,\n"
             "    i.id,\n"
             "    sum(ns.f_sum)::numeric(15,2) AS sum,\n"
             "    ns.d_date\n"
             "   FROM accounts_dep.v_nom_s ns,\n"
             "    cmn_classifier.item i,\n"
             "    accounts_dep.person p\n"
             "  WHERE i.id::numeric = ns.id_nom::numeric AND p.id = ns.id_p and "
             "ns.d_date<:data4 and ns.d_date>=:data3 \n"
             "  GROUP BY i.id, i.s_caption, p.id, p.fio, ns.d_date) slct  group by slct.fio, "
             "slct.id_p, slct.s_caption, slct.id order by slct.s_caption, slct.fio, slct.id_p;")},
        // --- reports
        // The report by workers and the detailed report by workers send statements of their
        // own; each is checked against the text it replaces, row by row, in
        // tests/reports/test_report_layouts.cpp.
        {"summary by products for the spreadsheet", [] { return summary::kXlsRepSql; },
         QStringLiteral(
             "select sum(smena.kol_vo-smena.brak)::numeric as kolvo, vid_oper.vid,\n"
             "izdel.nom, oper.naimen, color,izdel.massa*sum(smena.kol_vo-smena.brak) as mass \n"
             "from accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper, accounts_dep.oper "
             "where izdel.id=smena.i_id and vid_oper.id=oper.vid\n"
             "and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 \n"
             "group by izdel.nom,color, oper.naimen, vid_oper.vid, izdel.massa order by "
             "izdel.nom")},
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
        {"import: the deletes that empty the seven targets, in the order they are copied",
         [] {
             // The seven deletes are gathered into one text, so one comparison pins both the
             // target tables and their order.
             QStringList deletes;
             // Follows the order of tablePairs, the order in which the import copies the tables,
             // so a reordering of the pairs changes this text and fails the check.
             for (const migration::TablePair& pair : migration::tablePairs())
                 deletes << migration::deleteSql(pair.target);
             // Joining with ";\n" puts separators only between statements, so the expected text
             // ends with the last delete and no semicolon.
             return deletes.join(QStringLiteral(";\n"));
         },
         QStringLiteral("delete from accounts_dep.h_tabel where id>0;\n"
                        "delete from accounts_dep.izdel where id>0;\n"
                        "delete from accounts_dep.nomenkl where id>0;\n"
                        "delete from accounts_dep.oper where id>0;\n"
                        "delete from accounts_dep.vid_oper where id>0;\n"
                        "delete from accounts_dep.workers where id>0;\n"
                        "delete from accounts_dep.smena where id>0")},
        // --- app
    };
    // Returns a reference to the static vector, which lives until the process ends, so the
    // reference stays valid for the whole loop of the test.
    return all;
}

// One test walks the whole table instead of one test per statement. A new statement is checked
// just by adding a row above.
TEST(Statements, AreSentAsTheyStand) {
    // EXPECT_EQ rather than ASSERT_EQ, so one differing statement does not hide the others. Each
    // failure is reported with its name, and each builder runs once per test run.
    for (const Sent& s : statements())
        EXPECT_EQ(s.text(), s.expected) << s.name;
}

}  // namespace
}  // namespace korvet
