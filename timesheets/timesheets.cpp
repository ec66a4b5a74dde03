/*
 * Builds the SQL of the hours timesheets and their money totals, binds their month parameters,
 * rebuilds the month's hours rows in accounts_dep.h_tabel, decides how day titles and hour cells
 * look, and writes the timesheets to spreadsheets. The rebuild pivots the accounts_dep.smena and
 * accounts_dep.fatigue records into per-worker rows with columns d1 ... d31. The timesheet queries
 * then sum those day columns and take the month's hours and money from the raw records between two
 * bound dates: the month's first day, inclusive, and the next month's first day, exclusive. Each
 * export walks its query from the first row to the end and reports progress through a callback.
 */
#include "timesheets/timesheets.h"

#include <cmath>

#include "data/datamodule.h"
#include "data/hours.h"
#include "data/numbers.h"
#include "data/retry.h"
#include "data/sqltext.h"
#include "reports/spreadsheet.h"

namespace korvet::timesheets {

// Index 0 is January; callers look months up with value(m.month - 1), which gives an empty text
// for a month outside 1 ... 12.
const QStringList kMonthNames = {
    QStringLiteral("Январь"),  QStringLiteral("Февраль"), QStringLiteral("Март"),
    QStringLiteral("Апрель"),  QStringLiteral("Май"),     QStringLiteral("Июнь"),
    QStringLiteral("Июль"),    QStringLiteral("Август"),  QStringLiteral("Сентябрь"),
    QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"),  QStringLiteral("Декабрь"),
};

namespace {

// Month, year and kind numbers go into the statements as sql::num writes them.
QString n(qlonglong v) {
    return sql::num(v);
}

// "to_date('DD.MM.YYYY','DD.MM.YYYY')": a date the server reads the same under any DateStyle.
QString dateLiteral(const QDate& d) {
    return QStringLiteral("to_date('") + sql::date(d) + QStringLiteral("','DD.MM.YYYY')");
}

// The column list "d1, d2, ..., d31" of h_tabel, in the same order as the values daySums yields.
QString dayColumns() {
    QStringList c;
    for (int d = 1; d <= 31; ++d)
        c << QStringLiteral("d%1").arg(d);
    return c.join(QStringLiteral(", "));
}

// The 31 day values of a group: the day sums `tim` of its days `dd`, empty on other days.
QString daySums() {
    // The filter keeps only that day's rows, so a day with no records gives null, not zero.
    QStringList c;
    for (int d = 1; d <= 31; ++d)
        c << QStringLiteral("sum(tim) filter (where dd=%1)").arg(d);
    return c.join(QStringLiteral(", "));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

DayColumn dayColumn(const Month& m, int day) {
    // A day outside 1 ... m.days(), such as 0, or 30 in February, counts as past the month.
    if (day < 1 || day > m.days())
        return DayColumn::BeyondMonth;
    const int w = m.first().dayOfWeek() % 7 + 1;  // Sunday 1 ... Saturday 7
    // With w the weekday of day 1, (day + w) % 7 is 1 on Saturdays and 2 on Sundays. For a month
    // starting on a Monday, w = 2: day 6 gives 1 (Saturday), day 7 gives 2 (Sunday) and day 1
    // gives 3 (working day).
    const int r = (day + w) % 7;
    return r == 1 || r == 2 ? DayColumn::Weekend : DayColumn::Working;
}

// Title colour of a day column: red for weekends, silver past the month's end, the default for
// working days.
std::optional<QColor> dayTitleColor(DayColumn c) {
    switch (c) {
        case DayColumn::Weekend:
            return QColor(Qt::red);
        case DayColumn::BeyondMonth:
            return kSilver;
        case DayColumn::Working:
            break;
    }
    return std::nullopt;
}

// Past the month's end the text takes the background colour and vanishes. On other days weekends
// are red, a zero on a working day is silver, exactly 8 is bold, and more than 8 is bold on
// kMoneyGreen. Example: 10 on a Sunday gives red bold text on that background; 5 on a working day
// gives nullopt.
std::optional<CellStyle> hoursCellStyle(DayColumn c, qlonglong value, const QColor& background) {
    CellStyle s;
    if (c == DayColumn::BeyondMonth) {
        s.foreground = background;
        return s;
    }
    const bool red = c == DayColumn::Weekend;
    if (red)
        s.foreground = QColor(Qt::red);
    if (value == 0) {
        if (!red)
            s.foreground = kSilver;
    } else if (value == 8) {
        s.bold = true;
    } else if (value > 8) {
        s.bold = true;
        s.background = kMoneyGreen;
    }
    if (!s.foreground && !s.background && !s.bold)
        return std::nullopt;
    return s;
}

// Day number of a field named d1 ... d31, else 0: "d7" gives 7, while "sd7", "d0" and "d32" give
// 0; "d07" passes as 7, since only the digits after the d are read.
int dayOfField(const QString& field) {
    if (field.size() < 2 || field.size() > 3 || field[0] != QLatin1Char('d'))
        return 0;
    bool ok = false;
    const int d = field.mid(1).toInt(&ok);
    return ok && d >= 1 && d <= 31 ? d : 0;
}

// ---------------------------------------------------------------------------------------------

void bindShiftQuery(Dataset& q, const Month& m) {
    // The query is closed before its parameters change. mnth and yea carry the month and year;
    // date1 and date2 carry the month's first day and the next month's first day.
    q.close();
    q.setParam(QStringLiteral("mnth"), m.month);
    q.setParam(QStringLiteral("yea"), m.year);
    q.setParam(QStringLiteral("date1"), m.first());
    q.setParam(QStringLiteral("date2"), m.next());
}

QString periodLabel(const Month& m) {
    // The month's name, the year and " г.", e.g. month 3 starts the text with "Март".
    return kMonthNames.value(m.month - 1) + QLatin1Char(' ') + QString::number(m.year) +
           QStringLiteral(" г.");
}

// ---------------------------------------------------------------------------------------------

QString shiftRowsDeleteSql(const Month& m) {
    // Only the month's shift rows (smena > 0) go; the time-paid rows with smena = 0 stay.
    return QStringLiteral("delete from accounts_dep.h_tabel where smena>0 and month=") +
           n(m.month) + QStringLiteral(" and year=") + n(m.year);
}

QString shiftRowsInsertSql(const Month& m) {
    // The inner select sums the smena hours per shift, worker and day. The outer select spreads
    // the day sums over d1 ... d31, giving one h_tabel row per shift and worker of the month.
    return QStringLiteral("insert into accounts_dep.h_tabel(smena, w_id, month, year, ") +
           dayColumns() + QStringLiteral(") select smena, w_id, ") + n(m.month) +
           QStringLiteral(", ") + n(m.year) + QStringLiteral(", ") + daySums() +
           QStringLiteral(
               " from (select smena, w_id, extract(day from data)::integer as dd, sum(time) as "
               "tim from accounts_dep.smena where data>=") +
           dateLiteral(m.first()) + QStringLiteral(" and data<") + dateLiteral(m.next()) +
           QStringLiteral(" group by smena, w_id, dd) x group by smena, w_id");
}

QString timePaidRowsDeleteSql(const Month& m) {
    // Only the month's time-paid rows (smena = 0) go; the shift rows stay.
    return QStringLiteral("delete from accounts_dep.h_tabel where smena=0 and month=") +
           n(m.month) + QStringLiteral(" and year=") + n(m.year);
}

QString timePaidRowsInsertSql(const Month& m) {
    // The same pivot over fatigue: counts summed per worker (id_p), kind (id_o, stored as i_type),
    // day or night and nomenclature group, one row each.
    return QStringLiteral(
               "insert into accounts_dep.h_tabel(i_type, w_id, i_night, month, year, id_nom, ") +
           dayColumns() + QStringLiteral(") select id_o, id_p, i_night, ") + n(m.month) +
           QStringLiteral(", ") + n(m.year) + QStringLiteral(", id_nom, ") + daySums() +
           QStringLiteral(
               " from (select id_p, id_o, i_night, id_nom, extract(day from d_date)::integer as "
               "dd, sum(cnt) as tim from accounts_dep.fatigue where d_date>=") +
           dateLiteral(m.first()) + QStringLiteral(" and d_date<") + dateLiteral(m.next()) +
           QStringLiteral(
               " group by id_p, id_o, i_night, id_nom, dd) x group by id_p, id_o, i_night, "
               "id_nom");
}

namespace {

// The month's rows are written anew while no upkeep of a row of the month is under way (the
// month's lock, held alone); run again after a deadlock.
void rebuild(TDataModule6& dm, const Month& m, const QString& deleteSql, const QString& insertSql,
             const Progress& progress) {
    // Two progress steps: 1 after the delete, and 2 only once inTransaction has returned with the
    // new rows in place.
    constexpr int kSteps = 2;
    inTransaction(dm.ADO_DB, [&] {
        // The month's lock comes first, so that both the delete and the insert run while it is
        // held.
        dm.ADO_DB.exec(hoursMonthLockSql(m.month, m.year, true));
        dm.ADO_DB.exec(deleteSql);
        if (progress)
            progress(1, kSteps);
        dm.ADO_DB.exec(insertSql);
    });
    if (progress)
        progress(2, kSteps);
}

}  // namespace

// Shift rows and time-paid rows are rebuilt apart, each with its own delete, so one rebuild leaves
// the other kind's rows untouched.
void rebuildShiftHours(TDataModule6& dm, const Month& m, const Progress& progress) {
    rebuild(dm, m, shiftRowsDeleteSql(m), shiftRowsInsertSql(m), progress);
}

void rebuildTimePaidHours(TDataModule6& dm, const Month& m, const Progress& progress) {
    rebuild(dm, m, timePaidRowsDeleteSql(m), timePaidRowsInsertSql(m), progress);
}

// ---------------------------------------------------------------------------------------------

VariantInfo variantInfo(Variant v) {
    // Caption, name column width and two column flags per variant; kMaintenance and any value not
    // named fall through to the maintenance entry. The name widths are 238 for piece work, 304 for
    // the general sheet and 208 for the other two.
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

// "sum(<tab>h.<tab>dN<tab>)<tab>as<tab>dN," for the days 1 ... 31, no comma after d31.
QStringList dayLines() {
    // The tabs are plain whitespace to the server; the missing comma after d31 lets the from
    // clause follow directly.
    QStringList out;
    for (int d = 1; d <= 31; ++d)
        out << QStringLiteral("sum(\th.\td%1\t)\tas\td%1").arg(d) +
                   (d < 31 ? QStringLiteral(",") : QString());
    return out;
}

}  // namespace

// Per worker: the h_tabel day columns of rows with i_type = 0, plus, from smena, the month's
// hours, the money ((quantity less rejects) times price) and the money per hour, which is 0 when
// there are no hours. Its six date parameters are bound by bindDates.
QStringList pieceSql() {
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
    s << dayLines();
    s << QStringLiteral("from  cmn_contractor.person p, accounts_dep.h_tabel h")
      << QStringLiteral("where h.year=:i_year and h.month=:i_month and h.w_id=p.id and i_type=0")
      << QStringLiteral("group by p.id, p.s_caption, h.i_type") << QStringLiteral("order by fio");
    return s;
}

QStringList timePaidSql(int kind) {
    // The kind filters both fatigue (id_o) and h_tabel (i_type); grouping by i_night gives a
    // worker one row for day work and one for night work, labelled 'дн.' or 'ноч.'.
    const QString k = n(kind);
    QStringList s = {
        QStringLiteral("select p.s_caption fio, p.id,h.i_type, case when h.i_night=0 then 'дн.' "
                       "else 'ноч.' end as s_night, h.i_night,"),
        QStringLiteral("(select sum(f.cnt) from accounts_dep.fatigue f where f.d_date<:d_date1 "
                       "and f.d_date>=:d_date2 and f.id_p=p.id and f.id_o=%1 and "
                       "f.i_night=h.i_night) i_time,")
            .arg(k),
        QStringLiteral("(select sum(f.cnt*f.price)::numeric(10,2) from accounts_dep.fatigue f "
                       "where f.d_date<:d_date3 and f.d_date>=:d_date4 and f.id_p=p.id and "
                       "f.id_o=%1 and f.i_night=h.i_night) f_price,")
            .arg(k),
        QStringLiteral("(select case when coalesce(sum(f.cnt),0)::numeric(10,2)=0 then 0 else "
                       "coalesce(sum((f.cnt*f.price))/sum(f.cnt),0)::numeric(10,2) end "),
        QStringLiteral("from accounts_dep.fatigue f where f.d_date<:d_date5 and "
                       "f.d_date>=:d_date6 and f.id_p=p.id and f.id_o=%1 and "
                       "f.i_night=h.i_night) average_price,")
            .arg(k),
    };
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

// Per worker all h_tabel rows are summed, and the hours and money from smena and fatigue are
// added; coalesce turns a side with no records into 0, so the other side still counts. There is no
// money per hour column, and it uses all eight date parameters.
QStringList generalSql() {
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
    s << dayLines();
    s << QStringLiteral("from  cmn_contractor.person p, accounts_dep.h_tabel h")
      << QStringLiteral("where h.year=:i_year and h.month=:i_month and h.w_id=p.id")
      << QStringLiteral("group by p.id, p.s_caption") << QStringLiteral("order by fio")
      << QString();
    return s;
}

// Variant to statement, with the same fall-through to maintenance as variantInfo.
QStringList variantSql(Variant v) {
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

// The department's money of the month: only records with a positive price and quantity count, and
// each statement gives one row with one field, price.
const QString kPriceSql = QStringLiteral(
    "select sum((s.kol_vo-s.brak)*s.cena)::numeric(100,2) as price from accounts_dep.smena s "
    "where s.data<:d_date1 and s.data>=:d_date2 and s.cena>0 and s.kol_vo>0");
const QString kPrice7Sql = QStringLiteral(
    "select sum(f.cnt*f.price)::numeric(100,2) as price from accounts_dep.fatigue f where "
    "f.d_date<:d_date1 and f.d_date>=:d_date2 and f.cnt>0 and f.price>0 and f.id_o=7777");
const QString kPrice8Sql = QStringLiteral(
    "select sum(f.cnt*f.price)::numeric(100,2) as price from accounts_dep.fatigue f where "
    "f.d_date<:d_date1 and f.d_date>=:d_date2 and f.cnt>0 and f.price>0 and f.id_o=7778");
// Piece money plus the time-paid money of every kind (no id_o filter), added and cast to two
// decimals.
const QStringList kAllPriceSql = {
    QStringLiteral("select("),
    QStringLiteral("((select sum((s.kol_vo-s.brak)*s.cena) from accounts_dep.smena s where "
                   "s.data<:d_date1 and s.data>=:d_date2 and s.cena>0 and s.kol_vo>0)+"),
    QStringLiteral("(select sum(f.cnt*f.price) from accounts_dep.fatigue f where "
                   "f.d_date<:d_date3 and f.d_date>=:d_date4 and f.cnt>0 and "
                   "f.price>0))::numeric(20,2)) price"),
};

// The years for the year picker. When today's year is missing from the table's years it is added
// and the list sorted; when it is already there, the table's order is kept as given.
QList<int> yearList(const QList<int>& tableYears, int todayYear) {
    QList<int> years = tableYears;
    if (!years.contains(todayYear)) {
        years << todayYear;
        std::sort(years.begin(), years.end());
    }
    return years;
}

namespace {

// Binds d_date1, d_date2, ... present in the statement: odd ones the next month's first day,
// even ones the month's first day.
void bindDates(Dataset& q, const Month& m) {
    // Only the parameters named in the statement are bound, so one routine serves statements with
    // two, six or eight of them. Example: kPriceSql gets d_date1 = the next month's first day (the
    // exclusive upper bound) and d_date2 = the month's first day.
    for (int k = 1; k <= 8; ++k) {
        const QString name = QStringLiteral("d_date%1").arg(k);
        if (q.sql().contains(QLatin1Char(':') + name))
            q.setParam(name, k % 2 == 1 ? m.next() : m.first());
    }
}

}  // namespace

void bindVariantQuery(Dataset& q, const Month& m) {
    q.close();
    // i_month and i_year pick the h_tabel rows; the dates bound the raw records that the total
    // columns read.
    q.setParam(QStringLiteral("i_month"), m.month);
    q.setParam(QStringLiteral("i_year"), m.year);
    bindDates(q, m);
}

void bindTotalQuery(Dataset& q, const Month& m) {
    // The total statements have no month or year parameters, only dates.
    q.close();
    bindDates(q, m);
}

// ---------------------------------------------------------------------------------------------

QString exportCaption(int written, int total) {
    // Export progress text: 5 rows of 40 give "Excel (5 из 40)".
    return QStringLiteral("Excel (") + QString::number(written) + QStringLiteral(" из ") +
           QString::number(total) + QLatin1Char(')');
}

namespace {

// A field's value as the text a cell gets: whole numbers in plain decimal, fractions in the
// general form with the writer's decimal mark, texts as they are, empty as empty.
QString cellText(const Dataset& q, const QString& field, QChar mark) {
    const QVariant v = q.value(field);
    if (v.isNull())
        return {};
    // Floating values go through formatGeneral so the writer's decimal mark is used; every other
    // type is written with toString.
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return formatGeneral(v.toDouble(), mark);
        default:
            return v.toString();
    }
}

}  // namespace

// Row 1 holds the month and row 2 the headings: the name in column 1, days 1 ... 31 in columns 2
// ... 32 and the total in 33. Workers follow from row 3. Returns false with nothing written when
// OpenWorkbook gives -1.
bool writeShiftTimesheet(Dataset& hTabel, const Month& m, SpreadsheetWriter& writer,
                         const RowDone& rowDone) {
    if (writer.OpenWorkbook(QString()) == -1)
        return false;
    writer.setTitle(QStringLiteral("Табель по времени"));
    writer.SetVisible(false);
    const int total = hTabel.recordCount();
    if (rowDone)
        rowDone(0, total);
    writer.WriteCell(1, 1, 1,
                     kMonthNames.value(m.month - 1) + QLatin1Char(' ') + QString::number(m.year),
                     true, true, true);
    writer.WriteCell(1, 1, 2, QStringLiteral("Фамилия И.О."), true, true, true);
    for (int d = 1; d <= 31; ++d)
        writer.WriteCell(1, d + 1, 2, QString::number(d), false, true, true);
    writer.WriteCell(1, 33, 2, QStringLiteral("Итого"), true, true, true);
    int r = 3;
    hTabel.first();
    while (!hTabel.eof()) {
        writer.WriteCell(1, 1, r, hTabel.asString(QStringLiteral("fio")), true, true, false);
        qlonglong sum = 0;
        for (int d = 1; d <= 31; ++d) {
            const QString f = QStringLiteral("sd%1").arg(d);
            sum += hTabel.asLongLong(f);
            // A null day is written as an empty cell; the row's total adds every day as asLongLong
            // reads it.
            writer.WriteCell(1, d + 1, r, hTabel.isNull(f) ? QString() : hTabel.asString(f), false,
                             true, false);
        }
        writer.WriteCell(1, 33, r, QString::number(sum), false, true, false);
        hTabel.next();
        ++r;
        // rowDone gets the number of rows written so far: 1 after the first worker, since r is
        // already 4.
        if (rowDone)
            rowDone(r - 3, total);
    }
    writer.SetVisible(true);
    return true;
}

// The name goes in column 1 and, for the maintenance and average variants, day or night in column
// 2. Days 1 ... 31 fill columns 3 ... 33, hours 34 and money 35; every variant except the general
// sheet adds the money per hour in 36.
bool writeVariantTimesheet(Dataset& q, Variant v, const Month& m, SpreadsheetWriter& writer,
                           const RowDone& rowDone) {
    if (writer.OpenWorkbook(QString()) == -1)
        return false;
    const VariantInfo info = variantInfo(v);
    // The title is the caption up to " (", so "Табель сделка (27)" becomes "Табель сделка".
    writer.setTitle(info.caption.left(info.caption.lastIndexOf(QStringLiteral(" ("))));
    writer.SetVisible(false);
    const int total = q.recordCount();
    if (rowDone)
        rowDone(0, total);
    const QChar mark = writer.decimalMark();
    const bool general = v == kGeneral;
    const bool night = v == kMaintenance || v == kAverage;
    // The walk starts at the first row whatever row was current; the caller restores its own
    // position.
    q.first();
    writer.WriteCell(1, 1, 1,
                     kMonthNames.value(m.month - 1) + QLatin1Char(' ') + QString::number(m.year),
                     true, true, true);
    writer.WriteCell(1, 1, 2, QStringLiteral("Фамилия И.О."), true, true, true);
    for (int d = 1; d <= 31; ++d)
        writer.WriteCell(1, d + 2, 2, QString::number(d), false, true, true);
    writer.WriteCell(1, 34, 2, QStringLiteral("Итого (ч.)"), true, true, true);
    writer.WriteCell(1, 35, 2, QStringLiteral("Итого (р.)"), true, true, true);
    if (!general)
        writer.WriteCell(1, 36, 2, QStringLiteral("Час (р.)"), true, true, true);
    int r = 3;
    while (!q.eof()) {
        writer.WriteCell(1, 1, r, q.asString(QStringLiteral("fio")), true, true, false);
        if (night)
            writer.WriteCell(1, 2, r, q.asString(QStringLiteral("s_night")), true, true, false);
        for (int d = 1; d <= 31; ++d)
            writer.WriteCell(1, d + 2, r, cellText(q, QStringLiteral("d%1").arg(d), mark), false,
                             true, false);
        writer.WriteCell(1, 34, r, cellText(q, QStringLiteral("i_time"), mark), false, true, false);
        writer.WriteCell(1, 35, r, cellText(q, QStringLiteral("f_price"), mark), false, true,
                         false);
        if (!general)
            writer.WriteCell(1, 36, r, cellText(q, QStringLiteral("average_price"), mark), false,
                             true, false);
        q.next();
        // Reported before r advances, so the first row at r = 3 reports 1.
        if (rowDone)
            rowDone(r - 2, total);
        ++r;
    }
    writer.SetVisible(true);
    return true;
}

// ---------------------------------------------------------------------------------------------

NomenclatureVariant nomenclatureVariant(int kind) {
    // Any kind but 7778 gets the maintenance caption and heading.
    if (kind == 7778)
        return {QStringLiteral("Табель по ном. гр. ср. сдельная (31)"),
                QStringLiteral("СР. СДЕЛЬНАЯ")};
    return {QStringLiteral("Табель по ном. гр. хоз. работы (31)"), QStringLiteral("ХОЗ. РАБОТЫ")};
}

QStringList nomenclatureSql(int kind) {
    const QString k = n(kind);
    // Per group, worker and day or night: the summed day columns, the worker's hours and money
    // within the group, the money per hour, and f_price_nom, the money of the whole group for the
    // kind, which is the same on every row of a group. Sorting by group name, then name, keeps a
    // group's rows together for writeGroupedRows.
    QStringList s = {
        QString(),
        QStringLiteral("select distinct Trim(i.s_caption) as s_nom, Trim(p.s_caption) as fio, "
                       "h.id_nom, "),
        QStringLiteral("case when h.i_night=0 then 'дн.' else 'ноч.' end as s_night, h.i_night,"),
        QStringLiteral("(select sum(f.cnt) from accounts_dep.fatigue f where f.d_date<:d_date1 "
                       "and f.d_date>=:d_date2 and f.id_p=p.id and f.id_o=%1 and "
                       "f.i_night=h.i_night and f.id_nom=h.id_nom) i_time,")
            .arg(k),
        QStringLiteral("(select sum(f.cnt*f.price)::numeric(10,2) from accounts_dep.fatigue f "
                       "where f.d_date<:d_date3 and f.d_date>=:d_date4 and f.id_p=p.id and "
                       "f.id_o=%1 and f.i_night=h.i_night and f.id_nom=h.id_nom) f_price,")
            .arg(k),
        QStringLiteral("(select case when coalesce(sum(f.cnt),0)::numeric(10,2)=0 then 0 else "
                       "coalesce(sum((f.cnt*f.price))/sum(f.cnt),0)::numeric(10,2) end "),
        QStringLiteral("from accounts_dep.fatigue f where f.d_date<:d_date5 and "
                       "f.d_date>=:d_date6 and f.id_p=p.id and f.id_o=%1 and "
                       "f.i_night=h.i_night) average_price,")
            .arg(k),
        QStringLiteral("(select sum(coalesce(f3.cnt*f3.price,0))::numeric(10,2) from "
                       "accounts_dep.fatigue f3 where f3.d_date<:d_date7 and f3.d_date>=:d_date8 "
                       "and f3.id_nom=h.id_nom and f3.id_o=%1) f_price_nom,")
            .arg(k),
    };
    // Unlike dayLines, each day ends with a comma because p.id and h.i_type follow; after d31 a
    // space is added as well.
    for (int d = 1; d <= 31; ++d)
        s << QStringLiteral("sum(\th.\td%1\t)\tas\td%1,").arg(d) +
                 (d == 31 ? QStringLiteral(" ") : QString());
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

QString groupedExportCaption(int written) {
    // The grouped progress carries no total, hence "из ...": 12 rows give "Excel (12 из ...)".
    return QStringLiteral("Excel (") + QString::number(written) + QStringLiteral(" из ...)");
}

namespace {

// Money in whole kopecks, so that sums of two-decimal values stay exact.
qlonglong kopecks(double v) {
    // Rounded to the nearest kopeck: 12.34 gives 1234, and 0.1 and 0.2 become 10 and 20, which add
    // exactly to 30.
    return std::llround(v * 100);
}

QString money(qlonglong kop, QChar mark) {
    // Kopecks back to roubles for a cell: 1234 is written as 12.34 with the writer's decimal mark.
    return formatGeneral(double(kop) / 100, mark);
}

QString monthTitle(const Month& m) {
    return kMonthNames.value(m.month - 1) + QLatin1Char(' ') + QString::number(m.year);
}

// A group key as the exports compare it.
QString groupKey(const Dataset& q) {
    // Groups are told apart by id_nom, not by the shown name.
    return q.asString(QStringLiteral("id_nom"));
}

// Opens a grouped sheet and writes its month and first headings; false when no workbook opens.
bool openGroupedSheet(Dataset& q, const Month& m, const QString& title, const QString& kindTitle,
                      SpreadsheetWriter& writer, const SheetRowsDone& rowDone) {
    if (writer.OpenWorkbook(QString()) == -1)
        return false;
    writer.setTitle(title);
    writer.SetVisible(false);
    if (rowDone)
        rowDone(0);
    // Moves q to its first row, which writeGroupedRows reads for the first group's name.
    q.first();
    writer.WriteCell(1, 1, 1, monthTitle(m), true, true, true);
    writer.WriteCell(1, 1, 2, kindTitle, true, true, true);
    writer.WriteCell(1, 2, 2, QStringLiteral("Фамилия И.О."), true, true, true);
    return true;
}

// The rows of q from row 3 on, grouped by nomenclature: each group's name, its rows (a worker's
// name, then `writeRow`), and "ИТОГО:" with the group's sums (`closeGroup`); under all groups the
// caption of the grand totals. Returns the row of the grand totals.
int writeGroupedRows(Dataset& q, SpreadsheetWriter& writer, const SheetRowsDone& rowDone,
                     const std::function<void(int row)>& writeRow,
                     const std::function<void(int row)>& closeGroup) {
    // Trace for group A with two workers and group B with one: A's name at row 3, its workers at
    // rows 4 and 5, its "ИТОГО:" at 6, B's name at 7, its worker at 8, its "ИТОГО:" at 9, and the
    // grand total caption at 10, which is returned.
    writer.WriteCell(1, 1, 3, q.asString(QStringLiteral("s_nom")).trimmed(), true, true, true);
    QString group = groupKey(q);
    int r = 3;
    auto close = [&] {
        ++r;
        writer.WriteCell(1, 2, r, QStringLiteral("ИТОГО:"), true, true, true);
        // The caller's closeGroup gets the row of the group's "ИТОГО:" for the group's sums.
        closeGroup(r);
    };
    while (!q.eof()) {
        // A new group starts when the key differs from the previous row's, so the rows of one
        // group must come together in the query's order.
        if (groupKey(q) != group) {
            close();
            ++r;
            writer.WriteCell(1, 1, r, q.asString(QStringLiteral("s_nom")).trimmed(), true, true,
                             true);
            group = groupKey(q);
        }
        ++r;
        writer.WriteCell(1, 2, r, q.asString(QStringLiteral("fio")).trimmed(), true, true, false);
        writeRow(r);
        q.next();
        if (rowDone)
            rowDone(r - 2);
    }
    close();
    ++r;
    writer.WriteCell(1, 1, r, QStringLiteral("ИТОГО:"), true, true, true);
    return r;
}

}  // namespace

bool writeNomenclatureTimesheet(Dataset& q, int kind, const Month& m, SpreadsheetWriter& writer,
                                const SheetRowsDone& rowDone) {
    const NomenclatureVariant info = nomenclatureVariant(kind);
    if (!openGroupedSheet(q, m, info.caption.left(info.caption.lastIndexOf(QStringLiteral(" ("))),
                          info.kindTitle, writer, rowDone))
        return false;
    const QChar mark = writer.decimalMark();
    for (int d = 1; d <= 31; ++d)
        writer.WriteCell(1, kNomDayColumn + d - 1, 2, QString::number(d), false, true, true);
    writer.WriteCell(1, kNomHoursColumn, 2, QStringLiteral("Итого (ч.)"), true, true, true);
    writer.WriteCell(1, kNomMoneyColumn, 2, QStringLiteral("Итого (р.)"), true, true, true);
    writer.WriteCell(1, kNomHourPriceColumn, 2, QStringLiteral("Час (р.)"), true, true, true);

    // groupTotal is set, not added, from each row: f_price_nom is the whole group's money, so the
    // group's last row leaves the right value for closeGroup.
    qlonglong groupTotal = 0, grandTotal = 0;
    const int totals = writeGroupedRows(
        q, writer, rowDone,
        [&](int r) {
            writer.WriteCell(1, 3, r, q.asString(QStringLiteral("s_night")), true, true, false);
            for (int d = 1; d <= 31; ++d)
                writer.WriteCell(1, kNomDayColumn + d - 1, r,
                                 cellText(q, QStringLiteral("d%1").arg(d), mark), false, true,
                                 false);
            writer.WriteCell(1, kNomHoursColumn, r, cellText(q, QStringLiteral("i_time"), mark),
                             false, true, false);
            writer.WriteCell(1, kNomMoneyColumn, r, cellText(q, QStringLiteral("f_price"), mark),
                             false, true, false);
            writer.WriteCell(1, kNomHourPriceColumn, r,
                             cellText(q, QStringLiteral("average_price"), mark), false, true,
                             false);
            groupTotal = kopecks(q.asDouble(QStringLiteral("f_price_nom")));
        },
        [&](int r) {
            writer.WriteCell(1, kNomMoneyColumn, r, money(groupTotal, mark), false, true, true);
            grandTotal += groupTotal;
            groupTotal = 0;
        });
    // The grand total is the sum of the group totals in kopecks, written on the row of the last
    // "ИТОГО:".
    writer.WriteCell(1, kNomMoneyColumn, totals, money(grandTotal, mark), false, true, true);
    writer.SetVisible(true);
    return true;
}

// ---------------------------------------------------------------------------------------------

const QStringList kPayrollSql = {
    QStringLiteral("select slct.fio, slct.s_caption s_nom, slct.id id_nom, "
                   "sum(slct.sum)::numeric(15,2) sum_all, (sum(slct.sum)/1.2)::numeric(15,2) "
                   "sum_all_12 from "),
    QStringLiteral("(SELECT p.fio,"),
    QStringLiteral("    i.s_caption,"),
    QStringLiteral("    i.id,"),
    QStringLiteral("    sum(nf.f_sum)::numeric(15,2) AS sum,"),
    QStringLiteral("    nf.d_date"),
    QStringLiteral("   FROM accounts_dep.v_nom_f nf,"),
    QStringLiteral("    cmn_classifier.item i,"),
    QStringLiteral("    accounts_dep.person p"),
    QStringLiteral("  WHERE i.id = nf.id_nom AND p.id::numeric = nf.id_p::numeric and "
                   "nf.d_date<:data2 and nf.d_date>=:data1 "),
    QStringLiteral("  GROUP BY i.id, i.s_caption, p.fio, nf.d_date"),
    // Both kinds of money of a day count, also when they are equal in every column.
    QStringLiteral("UNION ALL"),
    QStringLiteral(" SELECT p.fio,"),
    QStringLiteral("    i.s_caption,"),
    QStringLiteral("    i.id,"),
    QStringLiteral("    sum(ns.f_sum)::numeric(15,2) AS sum,"),
    QStringLiteral("    ns.d_date"),
    QStringLiteral("   FROM accounts_dep.v_nom_s ns,"),
    QStringLiteral("    cmn_classifier.item i,"),
    QStringLiteral("    accounts_dep.person p"),
    QStringLiteral("  WHERE i.id::numeric = ns.id_nom::numeric AND p.id = ns.id_p and "
                   "ns.d_date<:data4 and ns.d_date>=:data3 "),
    QStringLiteral("  GROUP BY i.id, i.s_caption, p.fio, ns.d_date) slct  group by slct.fio, "
                   "slct.s_caption, slct.id order by slct.s_caption, slct.fio;"),
};

void bindPayrollQuery(Dataset& q, const Month& m) {
    // data1 and data3 take the month's first day, the lower bound of each half of the union; data2
    // and data4 take the next month's first day, the exclusive upper bound.
    q.close();
    q.setParam(QStringLiteral("data1"), m.first());
    q.setParam(QStringLiteral("data3"), m.first());
    q.setParam(QStringLiteral("data2"), m.next());
    q.setParam(QStringLiteral("data4"), m.next());
}

// Columns 3 and 4 hold sum_all and sum_all_12, the sum divided by 1.2 (1200.00 gives 1000.00). The
// group and grand totals are added up in kopecks from the rows' values, not taken from the query.
bool writePayrollTimesheet(Dataset& q, const Month& m, SpreadsheetWriter& writer,
                           const SheetRowsDone& rowDone) {
    if (!openGroupedSheet(q, m, QStringLiteral("Общий табель ЗП"), QStringLiteral("Общая ЗП"),
                          writer, rowDone))
        return false;
    const QChar mark = writer.decimalMark();
    writer.WriteCell(1, 3, 2, QStringLiteral("Сумма (р.)"), true, true, true);
    writer.WriteCell(1, 4, 2, QStringLiteral("Сумма без РК (р.)"), true, true, true);

    // sum and sum12 run per group and are cleared in closeGroup; grand and grand12 collect every
    // group.
    qlonglong sum = 0, sum12 = 0, grand = 0, grand12 = 0;
    const int totals = writeGroupedRows(
        q, writer, rowDone,
        [&](int r) {
            writer.WriteCell(1, 3, r, cellText(q, QStringLiteral("sum_all"), mark), false, true,
                             false);
            writer.WriteCell(1, 4, r, cellText(q, QStringLiteral("sum_all_12"), mark), false, true,
                             false);
            sum += kopecks(q.asDouble(QStringLiteral("sum_all")));
            sum12 += kopecks(q.asDouble(QStringLiteral("sum_all_12")));
        },
        [&](int r) {
            writer.WriteCell(1, 3, r, money(sum, mark), false, true, true);
            writer.WriteCell(1, 4, r, money(sum12, mark), false, true, true);
            grand += sum;
            grand12 += sum12;
            sum = sum12 = 0;
        });
    writer.WriteCell(1, 3, totals, money(grand, mark), false, true, true);
    writer.WriteCell(1, 4, totals, money(grand12, mark), false, true, true);
    writer.SetVisible(true);
    return true;
}

}  // namespace korvet::timesheets
