/*
 * Checks a month's hours sheet in accounts_dep.h_tabel (one column per day, d1 to d31) against the
 * shift records in accounts_dep.smena with four SQL counts. The result is one text of the
 * differences found, joined with "; ", and empty when every count is zero. Records are summed per
 * worker, shift and day, and sheet rows are spread into the same four columns so that the two
 * sides compare as multisets.
 */
#include "tests/support/hourscheck.h"

#include <QStringList>

#include "data/sqltext.h"

namespace korvet::test {

QString hoursRowsDiffer(Database& db, const QDate& anyDay) {
    // Any day picks its month: 15.02 gives a range from 01.02 up to, but not including, 01.03.
    const QDate first(anyDay.year(), anyDay.month(), 1);
    QStringList cols;
    for (int k = 1; k <= 31; ++k)
        cols << QStringLiteral("d%1").arg(k);
    const QString range =
        QStringLiteral("data >= to_date('%1','DD.MM.YYYY') and data < to_date('%2','DD.MM.YYYY')")
            .arg(sql::date(first), sql::date(first.addMonths(1)));
    // Indexing array[d1..d31] by k turns each sheet row into 31 rows, one per day; empty days give
    // a null tim, which both comparisons drop.
    const QString days = QStringLiteral(
                             "select w_id, smena, k as dd, (array[%1])[k] as tim from "
                             "accounts_dep.h_tabel, generate_series(1,31) k where smena>0 and "
                             "month=%2 and year=%3")
                             .arg(cols.join(QLatin1Char(',')))
                             .arg(first.month())
                             .arg(first.year());
    const QString records =
        QStringLiteral(
            "select w_id, smena, extract(day from data)::int as dd, "
            "sum(time)::int as tim from accounts_dep.smena where %1 group by 1,2,3")
            .arg(range);
    QStringList out;
    // Except all keeps repeats, so two equal record rows against one sheet row still leave one
    // missing.
    const qlonglong missing =
        db.scalar(QStringLiteral("select count(*) from (%1 except all select w_id, smena, dd, tim "
                                 "from (%2) h where tim is not null) x")
                      .arg(records, days))
            .toLongLong();
    if (missing)
        out << QStringLiteral("%1 day(s) of records without their hours").arg(missing);
    const qlonglong extra =
        db.scalar(QStringLiteral("select count(*) from ((select w_id, smena, dd, tim from (%1) h "
                                 "where tim is not null) except all %2) x")
                      .arg(days, records))
            .toLongLong();
    if (extra)
        out << QStringLiteral("%1 day(s) of hours without records").arg(extra);
    // Counts sheet rows whose worker and shift have no record anywhere in that month.
    const qlonglong emptyRows =
        db.scalar(QStringLiteral(
                      "select count(*) from accounts_dep.h_tabel h where smena>0 and month=%1 "
                      "and year=%2 and not exists (select 1 from accounts_dep.smena s where "
                      "s.w_id=h.w_id and s.smena=h.smena and s.%3)")
                      .arg(first.month())
                      .arg(first.year())
                      .arg(range))
            .toLongLong();
    if (emptyRows)
        out << QStringLiteral("%1 row(s) of workers without records").arg(emptyRows);
    // A worker and shift with two sheet rows in the month counts as one key.
    const qlonglong dupRows =
        db.scalar(QStringLiteral(
                      "select count(*) from (select w_id, smena from accounts_dep.h_tabel where "
                      "smena>0 and month=%1 and year=%2 group by 1,2 having count(*)>1) x")
                      .arg(first.month())
                      .arg(first.year()))
            .toLongLong();
    if (dupRows)
        out << QStringLiteral("%1 key(s) with more than one row").arg(dupRows);
    return out.join(QStringLiteral("; "));
}

}  // namespace korvet::test
