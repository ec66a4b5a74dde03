/*
 * Builds the SQL that rewrites one month of hours rows in accounts_dep.h_tabel from the daily
 * records, and runs it. Production rows come from accounts_dep.smena and time-paid rows from
 * accounts_dep.fatigue. Each pair of statements deletes the month's rows of one kind and inserts
 * them anew, and both run inside one transaction after the month's lock is taken. The month is
 * bounded as the half-open range [first day, next month's first day).
 */
#include "timesheets/rebuild.h"

#include "data/hours.h"
#include "data/retry.h"
#include "data/sqltext.h"

namespace korvet::timesheets {

namespace {

// "to_date('DD.MM.YYYY','DD.MM.YYYY')": a date the server reads the same under any DateStyle.
QString dateLiteral(const QDate& d) {
    return QStringLiteral("to_date('") + sql::date(d) + QStringLiteral("','DD.MM.YYYY')");
}

// "d1, d2, ..., d31", in the same order as daySums so each insert column gets its own day's value.
QString dayColumns() {
    QStringList c;
    for (int d = 1; d <= 31; ++d)
        c << QStringLiteral("d%1").arg(d);
    return c.join(QStringLiteral(", "));
}

// The 31 day values of a group: the day sums `tim` of its days `dd`, empty on other days.
QString daySums() {
    QStringList c;
    for (int d = 1; d <= 31; ++d)
        c << QStringLiteral("sum(tim) filter (where dd=%1)").arg(d);
    return c.join(QStringLiteral(", "));
}

}  // namespace

QString shiftRowsDeleteSql(const Month& m) {
    // Only the rows with smena > 0 go, so the time-paid rows (smena 0) of the same month stay.
    return QStringLiteral("delete from accounts_dep.h_tabel where smena>0 and month=") +
           sql::num(m.month) + QStringLiteral(" and year=") + sql::num(m.year);
}

QString shiftRowsInsertSql(const Month& m) {
    // The inner query sums each worker's hours per shift and day; the outer one turns the 31 day
    // sums into the 31 columns. A day without records has no row to sum, so its column gets NULL
    // and not 0.
    return QStringLiteral("insert into accounts_dep.h_tabel(smena, w_id, month, year, ") +
           dayColumns() + QStringLiteral(") select smena, w_id, ") + sql::num(m.month) +
           QStringLiteral(", ") + sql::num(m.year) + QStringLiteral(", ") + daySums() +
           QStringLiteral(
               " from (select smena, w_id, extract(day from data)::integer as dd, sum(time) as "
               "tim from accounts_dep.smena where data>=") +
           dateLiteral(m.first()) + QStringLiteral(" and data<") + dateLiteral(m.next()) +
           QStringLiteral(" group by smena, w_id, dd) x group by smena, w_id");
}

QString timePaidRowsDeleteSql(const Month& m) {
    // Only the smena 0 rows go; the production rows stay.
    return QStringLiteral("delete from accounts_dep.h_tabel where smena=0 and month=") +
           sql::num(m.month) + QStringLiteral(" and year=") + sql::num(m.year);
}

QString timePaidRowsInsertSql(const Month& m) {
    // fatigue's id_o is written to i_type and id_p to w_id; smena is not listed, so these rows
    // take the column's default.
    return QStringLiteral(
               "insert into accounts_dep.h_tabel(i_type, w_id, i_night, month, year, id_nom, ") +
           dayColumns() + QStringLiteral(") select id_o, id_p, i_night, ") + sql::num(m.month) +
           QStringLiteral(", ") + sql::num(m.year) + QStringLiteral(", id_nom, ") + daySums() +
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
void rebuild(Database& db, const Month& m, const QString& deleteSql, const QString& insertSql,
             const Progress& progress) {
    constexpr int kSteps = 2;
    // The lock is taken first inside the transaction, so the delete and the insert both run while
    // it is held, and a failure rolls back the delete together with the lock.
    inTransaction(db, [&] {
        db.exec(hoursMonthLockSql(m.month, m.year, true));
        db.exec(deleteSql);
        // Step 1 is reported between the delete and the insert, while the transaction is still
        // open; step 2 only once inTransaction has returned.
        if (progress)
            progress(1, kSteps);
        db.exec(insertSql);
    });
    if (progress)
        progress(2, kSteps);
}

}  // namespace

void rebuildShiftHours(Database& db, const Month& m, const Progress& progress) {
    rebuild(db, m, shiftRowsDeleteSql(m), shiftRowsInsertSql(m), progress);
}

void rebuildTimePaidHours(Database& db, const Month& m, const Progress& progress) {
    rebuild(db, m, timePaidRowsDeleteSql(m), timePaidRowsInsertSql(m), progress);
}

}  // namespace korvet::timesheets
