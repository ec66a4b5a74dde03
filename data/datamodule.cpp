/*
 * Builds the SQL texts that the module's datasets run on its single connection: the journal of
 * each of the four shifts, the lists of workers, products and operation kinds, the operations with
 * their norms and prices, and a monthly timesheet for each of shifts 1 to 3. The constructor hands
 * each dataset the connection and its text. smenaQuery chooses the journal dataset for a shift,
 * and rowExists runs any count query through the one Control dataset.
 */
#include "data/datamodule.h"

namespace korvet {

namespace sqltext {

namespace {
// The lines the journal queries have in common.
const QString kJournalSelect =
    QStringLiteral("select smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, ");
// The tables the journals of shifts 2 and 3 join; shift 4 lists the same tables in its own
// spelling. Person is aliased to itself so that both person.s_caption and s_caption resolve.
const QString kJournalFrom = QStringLiteral(
    "from cmn_contractor.person "
    "person,accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper ");
// Joins each shift row to its product, its operation and its worker. The worker matches either by
// person.id or by s_code cast to t_id. The trailing "and " runs on into the shift line that
// follows this one in each journal list.
const QString kJournalWhere = QStringLiteral(
    "where smena.i_id=izdel.id and smena.o_id=oper.id and (w_id=person.id or s_code::t_id=w_id) "
    "and ");
// The shared tail of the select list of the journals of shifts 2 to 4. Each of those lists appends
// it to its own summa line.
const QString kJournalFields = QStringLiteral(
    "color,time,smena.ok,vvod, smena.id_doc, smena.id_doc_item, smena.f_gds_qty_use, "
    "smena.id_gds_use, smena.id_cons_use");
// The last line of the journal of shift 2, 3 or 4.
QString journalOfShift(int shift) {
    // For example, shift 3 gives "oper.vid=vid_oper.id and smena.smena=3 and smena.data=:data and
    // ok<>:ok order by fio". The markers :data and :ok need values before the statement can run.
    return QStringLiteral("oper.vid=vid_oper.id and smena.smena=") + QString::number(shift) +
           QStringLiteral(" and smena.data=:data and ok<>:ok order by fio");
}
}  // namespace

// Shift 1's journal is written out in full. It puts smena.id first and brak before kol_vo, and
// sorts by worker, product, operation kind, operation and color instead of by worker alone.
const QStringList kSmena1 = {
    QStringLiteral(
        "select smena.id, smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, "),
    QStringLiteral("smena.cena,person.s_caption fio, izdel.marka, vid_oper.vid, (SELECT (CASE "
                   "naimen WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn, "
                   "oper.naimen,  smena.brak, smena.kol_vo::numeric,"),
    QStringLiteral("round((kol_vo-brak)*smena.cena::numeric, 2) as summa, smena.prize, color,time, "
                   "smena.ok, vvod, smena.id_doc, smena.id_doc_item, smena.f_gds_qty_use, "
                   "smena.id_gds_use, smena.id_cons_use"),
    QStringLiteral(
        "from cmn_contractor.person person, "
        "accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper "),
    kJournalWhere,
    QStringLiteral(
        "oper.vid=vid_oper.id and smena.smena=1 and smena.data=:data and ok!=:ok order by "),
    QStringLiteral("fio, izdel.marka, vid_oper.vid, oper.naimen, color"),
};
// Shifts 2, 3 and 4 share every line except the shift number and some whitespace.
const QStringList kSmena2 = {
    kJournalSelect,
    QStringLiteral("smena.cena, s_caption fio, izdel.marka, vid_oper.vid, (SELECT (CASE naimen "
                   "WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn, oper.naimen, "
                   "smena.kol_vo::numeric, smena.brak, "),
    QStringLiteral(
        "round((kol_vo-brak)*smena.cena::numeric, 2) as summa, smena.prize, smena.id, ") +
        kJournalFields + QStringLiteral("  "),
    kJournalFrom,
    kJournalWhere,
    journalOfShift(2),
};
const QStringList kSmena3 = {
    kJournalSelect,
    QStringLiteral("smena.cena,s_caption fio, izdel.marka, vid_oper.vid, (SELECT (CASE naimen WHEN "
                   "0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn,  oper.naimen, "
                   "smena.kol_vo::numeric, smena.brak, "),
    QStringLiteral(
        "round((kol_vo-brak)*smena.cena::numeric, 2) as summa, smena.prize, smena.id, ") +
        kJournalFields,
    kJournalFrom,
    kJournalWhere,
    journalOfShift(3),
};
const QStringList kSmena4 = {
    kJournalSelect,
    QStringLiteral("smena.cena,person.s_caption fio, izdel.marka, vid_oper.vid, (SELECT (CASE "
                   "naimen WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn,  "
                   "oper.naimen, smena.kol_vo::numeric, smena.brak, "),
    QStringLiteral(
        "round((kol_vo-brak)*smena.cena::numeric, 2) as summa, smena.prize, smena.id , ") +
        kJournalFields + QStringLiteral(" "),
    QStringLiteral("from cmn_contractor.person person, accounts_dep.izdel, "
                   "accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper "),
    kJournalWhere,
    journalOfShift(4),
};

// Plain reference lists, sorted for display.
const QString kWorkers = QStringLiteral("select * from accounts_dep.person order by fio");
const QString kIzdel = QStringLiteral("select *  from accounts_dep.IZDEL order by marka");
const QString kVidOper = QStringLiteral("select * from accounts_dep.VID_OPER order by vid");

// One row per operation: norma counts its norm rows and cena is the lowest of their prices. The
// classifier item supplies the product's caption (s_caption).
const QStringList kOper = {
    QStringLiteral("select izdel.MARKA, vid_oper.VID, oper.NAIMEN, i.s_caption  , (SELECT (CASE "
                   "naimen WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn,"),
    QStringLiteral(
        "count(o_id) norma, min(price)::numeric cena, oper.id, oper.i_id, oper.VID as oper_vid "),
    QStringLiteral(
        "from accounts_dep.norm,accounts_dep.OPER,accounts_dep.IZDEL,accounts_dep.VID_OPER, "
        "cmn_classifier.item i"),
    QStringLiteral("where OPER.i_id=IZDEL.id and norm.o_id=oper.id and oper.vid=vid_oper.id and "
                   "i.id =izdel.id_class_item"),
    QStringLiteral("group by izdel.MARKA, vid_oper.VID, oper.NAIMEN, oper.id, oper.i_id, oper.VID, "
                   "i.s_caption  "),
    QStringLiteral("order by izdel.marka, vid_oper.vid, oper.naimen"),
};

namespace {
// coalesce(dA,0)+...+coalesce(dB,0)
QString dayTerms(int a, int b) {
    // Returns the empty string when a is greater than b.
    QStringList t;
    // For example, a=1 and b=3 give "coalesce(d1,0)+coalesce(d2,0)+coalesce(d3,0)". The coalesce
    // makes an empty day count as zero instead of turning the whole sum null.
    for (int k = a; k <= b; ++k)
        t << QStringLiteral("coalesce(d%1,0)").arg(k);
    return t.join(QLatin1Char('+'));
}
}  // namespace

// summ adds the days d1 to d31 of the timesheet row. average_price divides the month's earnings,
// sum(cena*(kol_vo-brak)), by that day total, and the case yields 0 when the total is 0 so nothing
// is divided by zero. Shift rows are taken from :date1 inclusive to :date2 exclusive, for the
// :mnth and :yea of the timesheet.
QStringList hTabel(int shift) {
    // The 31 day terms are split into three groups of ten plus d31, each group on its own line.
    // The same sum is repeated three times.
    const QString t1 = dayTerms(1, 10), t2 = dayTerms(11, 20), t3 = dayTerms(21, 30);
    return {
        QStringLiteral("select person.s_caption fio, "),
        QStringLiteral("(") + t1 + QStringLiteral("+"),
        t2 + QStringLiteral("+"),
        t3 + QStringLiteral("+"),
        QStringLiteral("coalesce(d31,0)) as summ, "),
        QStringLiteral("case when (") + t1 + QStringLiteral("+"),
        t2 + QStringLiteral("+"),
        t3 + QStringLiteral("+"),
        QStringLiteral("coalesce(d31,0))=0 then 0 else"),
        QStringLiteral("(sum(s.cena*(kol_vo-brak))/(") + t1 + QStringLiteral("+"),
        t2 + QStringLiteral("+"),
        t3 + QStringLiteral("+"),
        QStringLiteral("coalesce(d31,0))) end ::numeric(10,2) as average_price, "
                       "sum(s.cena*(kol_vo-brak))::numeric(10,2) as cena_all,"),
        QStringLiteral("h_tabel.*"),
        QStringLiteral(
            "from accounts_dep.h_tabel, cmn_contractor.person, accounts_dep.smena s where "),
        QStringLiteral("h_tabel.w_id=person.s_code::integer and h_tabel.smena=%1 and month=:mnth "
                       "and s.w_id = h_tabel.w_id and")
            .arg(shift),
        QStringLiteral("h_tabel.year=:yea and s.data >=:date1 and s.data <:date2"),
        QStringLiteral(
            "group by "
            "person.s_caption,h_tabel.w_id,h_tabel.month,h_tabel.year,h_tabel.smena,h_tabel.id "),
        QStringLiteral("order by fio"),
        QString(),
    };
}

}  // namespace sqltext

// Control gets no text here; rowExists gives it one on each call.
TDataModule6::TDataModule6(const QString& connectionName, QObject* parent)
    : QObject(parent),
      ADO_DB(connectionName),
      Smena1(&ADO_DB, sqltext::kSmena1),
      Smena2(&ADO_DB, sqltext::kSmena2),
      Smena3(&ADO_DB, sqltext::kSmena3),
      Smena4(&ADO_DB, sqltext::kSmena4),
      Workers(&ADO_DB, sqltext::kWorkers),
      Izdel(&ADO_DB, sqltext::kIzdel),
      Vid_oper(&ADO_DB, sqltext::kVidOper),
      Oper(&ADO_DB, sqltext::kOper),
      H_Tabel_1(&ADO_DB, sqltext::hTabel(1)),
      H_Tabel_2(&ADO_DB, sqltext::hTabel(2)),
      H_Tabel_3(&ADO_DB, sqltext::hTabel(3)),
      Control(&ADO_DB) {}

// Any shift other than 2, 3 or 4, zero and out-of-range values included, gives shift 1's journal.
Dataset& TDataModule6::smenaQuery(int shift) {
    switch (shift) {
        case 2:
            return Smena2;
        case 3:
            return Smena3;
        case 4:
            return Smena4;
        default:
            return Smena1;
    }
}

// countSql must return a column named cnt. Each call replaces Control's text and closes it once
// the value is read. For example, cnt 0 gives false and cnt 3 gives true.
bool TDataModule6::rowExists(const QString& countSql) {
    Control.setSql(countSql);
    Control.open();
    const int cnt = Control.asInt(QStringLiteral("cnt"));
    Control.close();
    return cnt > 0;
}

}  // namespace korvet
