/*
 * Builds the SQL of the monthly timesheet windows and binds a month to it. The shift, variant,
 * total, nomenclature and payroll queries are assembled as lists of lines. Each gets its
 * parameters from a bind function taking a Month: upper date bounds are the next month's first day
 * and lower ones the month's first day. openMonth then opens a bound query and turns a numeric
 * overflow into SumTooLarge, whose message names the month.
 */
#include "timesheets/statements.h"

#include "data/numbers.h"
#include "data/sqltext.h"

namespace korvet::timesheets {

void bindShiftQuery(Dataset& q, const Month& m) {
    // The query is closed before its parameters change; the caller opens it again.
    q.close();
    q.setParam(QStringLiteral("mnth"), m.month);
    q.setParam(QStringLiteral("yea"), m.year);
    q.setParam(QStringLiteral("date1"), m.first());
    q.setParam(QStringLiteral("date2"), m.next());
}

// ---------------------------------------------------------------------------------------------

VariantInfo variantInfo(Variant v) {
    // kMaintenance leaves the switch to the return after it, which also serves any value outside
    // the four.
    switch (v) {
        case kPiece:
            return {QStringLiteral("Табель сделка (27)"), 238, false, true};
        case kGeneral:
            return {QStringLiteral("Общий табель (27)"), 304, false, false};
        case kAverage:
            return {QStringLiteral("Табель ср. сдельная (27)"), 208, true, true};
        case kMaintenance:
            break;
    }
    return {QStringLiteral("Табель хоз. работы (27)"), 208, true, true};
}

namespace {

// "sum(<tab>h.<tab>dN<tab>)<tab>as<tab>dN," for the days 1 ... 31; the line of d31 ends with
// `afterLast` in place of the comma.
QStringList dayLines(const QString& afterLast = QString()) {
    QStringList out;
    // For d = 5 the line is "sum(\th.\td5\t)\tas\td5,"; the tabs act as spaces once the lines are
    // joined into one statement.
    for (int d = 1; d <= 31; ++d)
        out << QStringLiteral("sum(\th.\td%1\t)\tas\td%1").arg(d) +
                   (d < 31 ? QStringLiteral(",") : afterLast);
    return out;
}

// A worker's hours, money and money per hour of time-paid work of kind k in the month, day or
// night work as the hours row's; `ofGroup` keeps the hours and the money to the row's group.
QStringList timePaidColumns(int kind, bool ofGroup) {
    // Each subquery bounds its dates by its own pair of parameters, :d_date1/:d_date2,
    // :d_date3/:d_date4 and :d_date5/:d_date6. bindDates sets the odd one to the next month and
    // the even one to the month's start.
    const QString k = sql::num(kind);
    const QString group = ofGroup ? QStringLiteral(" and f.id_nom=h.id_nom") : QString();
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

}  // namespace

QStringList pieceSql() {
    // Money is (kol_vo - brak) * cena, the quantity less rejects times the price. The average
    // divides the money by the hours of the same month, giving 0 when there are no hours.
    QStringList s = {
        QStringLiteral("select p.s_caption fio, p.id,h.i_type,"),
        QStringLiteral("(select sum(s.time) from accounts_dep.smena s where s.data<:d_date1 and "
                       "s.data>=:d_date2 and s.w_id=p.id) i_time,"),
        QStringLiteral("(select sum((s.kol_vo-s.brak)*s.cena)::numeric(10,2)from "
                       "accounts_dep.smena s where s.data<:d_date3 and s.data>=:d_date4 and "
                       "s.w_id=p.id) f_price,"),
        QStringLiteral("(select case when coalesce(sum(s.time),0)::numeric(10,2)=0 then 0 else "
                       "coalesce(sum((s.kol_vo-s.brak)*s.cena)/sum(time),0)::numeric(10,2) end "
                       "from accounts_dep.smena s where s.data<:d_date5 and s.data>=:d_date6 and "
                       "s.w_id=p.id) average_price,"),
    };
    // The day columns are summed over every h_tabel row of the worker with i_type = 0 in the
    // month.
    s << dayLines();
    s << QStringLiteral("from  cmn_contractor.person p, accounts_dep.h_tabel h")
      << QStringLiteral("where h.year=:i_year and h.month=:i_month and h.w_id=p.id and i_type=0")
      << QStringLiteral("group by p.id, p.s_caption, h.i_type") << QStringLiteral("order by fio");
    return s;
}

QStringList timePaidSql(int kind) {
    const QString k = sql::num(kind);
    // Grouping also by i_night gives a worker with both day and night work of this kind two lines,
    // "дн." and "ноч.".
    QStringList s = {
        QStringLiteral("select p.s_caption fio, p.id,h.i_type, case when h.i_night=0 then 'дн.' "
                       "else 'ноч.' end as s_night, h.i_night,"),
    };
    s << timePaidColumns(kind, false);
    s << dayLines();
    s << QStringLiteral("from  cmn_contractor.person p, accounts_dep.h_tabel h")
      << QStringLiteral(
             "where h.year=:i_year and h.month=:i_month and h.w_id=p.id and "
             "i_type=%1 ")
             .arg(k)
      << QStringLiteral("group by p.id, p.s_caption, h.i_type, h.i_night")
      << QStringLiteral("order by fio");
    return s;
}

QStringList generalSql() {
    // Hours and money add the shift records and the time-paid records; coalesce makes a missing
    // side count as 0, so a worker with only one kind still gets a total. The second pair of
    // fatigue dates uses d_date7/d_date8.
    QStringList s = {
        QStringLiteral("select p.s_caption fio, p.id,"),
        QStringLiteral("coalesce((select sum(s.time) from accounts_dep.smena s where "
                       "s.data<:d_date1 and s.data>=:d_date2 and s.w_id=p.id),0)+"),
        QStringLiteral("coalesce((select sum(f.cnt) from accounts_dep.fatigue f where "
                       "f.d_date<:d_date7 and f.d_date>=:d_date8 and f.id_p=p.id),0) i_time,"),
        QStringLiteral("coalesce((select sum((s.kol_vo-s.brak)*s.cena)::numeric(10,2)from "
                       "accounts_dep.smena s where s.data<:d_date3 and s.data>=:d_date4 and "
                       "s.w_id=p.id),0)+ "),
        QStringLiteral("coalesce((select sum(f.cnt*f.price)::numeric(10,2)from "
                       "accounts_dep.fatigue f where f.d_date<:d_date5 and f.d_date>=:d_date6 "
                       "and f.id_p=p.id),0) f_price,"),
    };
    // All h_tabel rows of the worker in the month are summed, of every kind, so this timesheet
    // shows all the hours per day.
    s << dayLines();
    s << QStringLiteral("from  cmn_contractor.person p, accounts_dep.h_tabel h")
      << QStringLiteral("where h.year=:i_year and h.month=:i_month and h.w_id=p.id")
      << QStringLiteral("group by p.id, p.s_caption") << QStringLiteral("order by fio")
      << QString();
    return s;
}

QStringList variantSql(Variant v) {
    // kAverage reads kind 7778 and kMaintenance kind 7777, as the nomenclature and total
    // statements do.
    switch (v) {
        case kPiece:
            return pieceSql();
        case kGeneral:
            return generalSql();
        case kAverage:
            return timePaidSql(7778);
        case kMaintenance:
            break;
    }
    return timePaidSql(7777);
}

// The month's piece-work money, counting only records with a positive price and quantity.
const QString kPriceSql = QStringLiteral(
    "select sum((s.kol_vo-s.brak)*s.cena)::numeric(100,2) as price from accounts_dep.smena s "
    "where s.data<:d_date1 and s.data>=:d_date2 and s.cena>0 and s.kol_vo>0");
const QString kPrice7Sql = QStringLiteral(
    "select sum(f.cnt*f.price)::numeric(100,2) as price from accounts_dep.fatigue f where "
    "f.d_date<:d_date1 and f.d_date>=:d_date2 and f.cnt>0 and f.price>0 and f.id_o=7777");
const QString kPrice8Sql = QStringLiteral(
    "select sum(f.cnt*f.price)::numeric(100,2) as price from accounts_dep.fatigue f where "
    "f.d_date<:d_date1 and f.d_date>=:d_date2 and f.cnt>0 and f.price>0 and f.id_o=7778");
// The piece-work and the time-paid money of the month added together, the time-paid part of every
// kind.
const QStringList kAllPriceSql = {
    QStringLiteral("select("),
    QStringLiteral("((select sum((s.kol_vo-s.brak)*s.cena) from accounts_dep.smena s where "
                   "s.data<:d_date1 and s.data>=:d_date2 and s.cena>0 and s.kol_vo>0)+"),
    QStringLiteral("(select sum(f.cnt*f.price) from accounts_dep.fatigue f where "
                   "f.d_date<:d_date3 and f.d_date>=:d_date4 and f.cnt>0 and "
                   "f.price>0))::numeric(20,2)) price"),
};

namespace {

// Binds d_date1, d_date2, ... present in the statement: odd ones the next month's first day,
// even ones the month's first day.
void bindDates(Dataset& q, const Month& m) {
    // Only the names the statement uses are bound, so a total with two dates gets just d_date1 and
    // d_date2. For March 2024, odd k gives 1 April and even k gives 1 March, so "x<:d_date1 and
    // x>=:d_date2" keeps March alone.
    for (int k = 1; k <= 8; ++k) {
        const QString name = QStringLiteral("d_date%1").arg(k);
        if (q.sql().contains(QLatin1Char(':') + name))
            q.setParam(name, k % 2 == 1 ? m.next() : m.first());
    }
}

}  // namespace

void bindVariantQuery(Dataset& q, const Month& m) {
    // The query is closed first so the new month takes effect at the next open.
    q.close();
    q.setParam(QStringLiteral("i_month"), m.month);
    q.setParam(QStringLiteral("i_year"), m.year);
    bindDates(q, m);
}

void bindTotalQuery(Dataset& q, const Month& m) {
    // The total statements have no i_month or i_year, only dates.
    q.close();
    bindDates(q, m);
}

namespace {
constexpr char kOverflowState[] = "22003";  // numeric value out of range
}  // namespace

QString sumTooLargeMessage(const Month& m) {
    // The title is lowercased to sit inside the sentence: "... за март 2024 слишком велика ...".
    return QStringLiteral("Сумма денег или часов за ") + monthTitle(m).toLower() +
           QStringLiteral(
               " слишком велика для табеля: в записях этого месяца введено неверное число "
               "(проверьте количество, цену и часы).");
}

SumTooLarge::SumTooLarge(const Month& m, const DbError& cause)
    : DbError(sumTooLargeMessage(m), cause.sql(), cause.sqlState()) {}

void openMonth(Dataset& q, const Month& m) {
    try {
        q.open();
    } catch (const DbError& e) {
        // Only the overflow state is translated; any other error is rethrown unchanged with
        // `throw;`.
        if (e.sqlState() == QLatin1String(kOverflowState))
            throw SumTooLarge(m, e);
        throw;
    }
}

// ---------------------------------------------------------------------------------------------

NomenclatureVariant nomenclatureVariant(int kind) {
    // Any kind other than 7778 gets the maintenance captions.
    if (kind == 7778)
        return {QStringLiteral("Табель по ном. гр. ср. сдельная (31)"),
                QStringLiteral("СР. СДЕЛЬНАЯ")};
    return {QStringLiteral("Табель по ном. гр. хоз. работы (31)"), QStringLiteral("ХОЗ. РАБОТЫ")};
}

QStringList nomenclatureSql(int kind) {
    const QString k = sql::num(kind);
    // The list starts with an empty line ahead of the select.
    QStringList s = {
        QString(),
        QStringLiteral("select distinct Trim(i.s_caption) as s_nom, Trim(p.s_caption) as fio, "
                       "h.id_nom, "),
        QStringLiteral("case when h.i_night=0 then 'дн.' else 'ноч.' end as s_night, h.i_night,"),
    };
    s << timePaidColumns(kind, true);
    // f_price_nom is the group's money of this kind over all workers: it has no f.id_p condition,
    // so every worker of the group shows the same value.
    s << QStringLiteral(
             "(select sum(coalesce(f3.cnt*f3.price,0))::numeric(10,2) from "
             "accounts_dep.fatigue f3 where f3.d_date<:d_date7 and f3.d_date>=:d_date8 "
             "and f3.id_nom=h.id_nom and f3.id_o=%1) f_price_nom,")
             .arg(k);
    // The d31 line ends with ", " because p.id and h.i_type follow it in the select list.
    s << dayLines(QStringLiteral(", "));
    s << QStringLiteral("p.id, h.i_type\t")
      << QStringLiteral(
             "from  cmn_contractor.person p, accounts_dep.h_tabel h, "
             "cmn_classifier.item i")
      << QStringLiteral(
             "where h.year=:i_year and h.month=:i_month and h.w_id=p.id and "
             "i_type=%1 and h.id_nom=i.id")
             .arg(k)
      << QStringLiteral("group by p.id, p.s_caption, h.i_type, h.i_night, h.id_nom, i.s_caption")
      << QStringLiteral("order by s_nom, fio");
    return s;
}

// ---------------------------------------------------------------------------------------------

QStringList payrollSql() {
    // The outer select adds up each worker's daily sums per nomenclature group; sum_all_12 is that
    // total divided by kRkFactor.
    return {
        QStringLiteral("select slct.fio, slct.s_caption s_nom, slct.id id_nom, "
                       "sum(slct.sum)::numeric(15,2) sum_all, (sum(slct.sum)/") +
            sql::num(kRkFactor) + QStringLiteral(")::numeric(15,2) sum_all_12 from "),
        QStringLiteral("(SELECT p.fio,"),
        QStringLiteral("    p.id AS id_p,"),
        QStringLiteral("    i.s_caption,"),
        QStringLiteral("    i.id,"),
        QStringLiteral("    sum(nf.f_sum)::numeric(15,2) AS sum,"),
        QStringLiteral("    nf.d_date"),
        QStringLiteral("   FROM accounts_dep.v_nom_f nf,"),
        QStringLiteral("    cmn_classifier.item i,"),
        QStringLiteral("    accounts_dep.person p"),
        QStringLiteral("  WHERE i.id = nf.id_nom AND p.id::numeric = nf.id_p::numeric and "
                       "nf.d_date<:data2 and nf.d_date>=:data1 "),
        QStringLiteral("  GROUP BY i.id, i.s_caption, p.id, p.fio, nf.d_date"),
        // Both kinds of money of a day count, also when they are equal in every column.
        QStringLiteral("UNION ALL"),
        QStringLiteral(" SELECT p.fio,"),
        QStringLiteral("    p.id AS id_p,"),
        QStringLiteral("    i.s_caption,"),
        QStringLiteral("    i.id,"),
        QStringLiteral("    sum(ns.f_sum)::numeric(15,2) AS sum,"),
        QStringLiteral("    ns.d_date"),
        QStringLiteral("   FROM accounts_dep.v_nom_s ns,"),
        QStringLiteral("    cmn_classifier.item i,"),
        QStringLiteral("    accounts_dep.person p"),
        QStringLiteral("  WHERE i.id::numeric = ns.id_nom::numeric AND p.id = ns.id_p and "
                       "ns.d_date<:data4 and ns.d_date>=:data3 "),
        // One line per worker: namesakes each keep their own.
        QStringLiteral("  GROUP BY i.id, i.s_caption, p.id, p.fio, ns.d_date) slct  group by "
                       "slct.fio, slct.id_p, slct.s_caption, slct.id order by slct.s_caption, "
                       "slct.fio, slct.id_p;"),
    };
}

void bindPayrollQuery(Dataset& q, const Month& m) {
    // The two halves of the union each have their own pair of dates, set here to the same month.
    q.close();
    q.setParam(QStringLiteral("data1"), m.first());
    q.setParam(QStringLiteral("data3"), m.first());
    q.setParam(QStringLiteral("data2"), m.next());
    q.setParam(QStringLiteral("data4"), m.next());
}

}  // namespace korvet::timesheets
