// Rebuilding one month of the large data set from the timesheet windows: the hours rows by
// shifts, then the time-paid rows, each in its transaction, through the client's connection;
// against the same month rebuilt set-based by psql (one process for all rounds).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/benchutil.h"
#include "data/datamodule.h"
#include "timesheets/timesheets.h"

using namespace korvet;

namespace {

// The month with the most production records.
timesheets::Month busiestMonth(Database& db) {
    QSqlQuery q = db.query(
        QStringLiteral("select extract(month from data)::int, extract(year from data)::int from "
                       "accounts_dep.smena group by 1, 2 order by count(*) desc limit 1"));
    if (!q.next()) {
        std::fprintf(stderr, "bench rebuild: no production records\n");
        std::exit(1);
    }
    return {q.value(0).toInt(), q.value(1).toInt()};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TDataModule6 dm;
    bench::connect(dm);
    const timesheets::Month m = busiestMonth(dm.ADO_DB);

    const QString script = QStringLiteral("begin;\n") + timesheets::shiftRowsDeleteSql(m) +
                           QStringLiteral(";\n") + timesheets::shiftRowsInsertSql(m) +
                           QStringLiteral(";\ncommit;\nbegin;\n") +
                           timesheets::timePaidRowsDeleteSql(m) + QStringLiteral(";\n") +
                           timesheets::timePaidRowsInsertSql(m) + QStringLiteral(";\ncommit;\n");

    constexpr int kRuns = 7;
    bench::Psql psql;
    std::vector<double> client, baseline;
    try {
        for (int i = 0; i <= kRuns; ++i) {  // the first run of each warms up
            QElapsedTimer t;
            t.start();
            timesheets::rebuildShiftHours(dm.ADO_DB, m);
            timesheets::rebuildTimePaidHours(dm.ADO_DB, m);
            const double c = t.nsecsElapsed() / 1e9;
            t.restart();
            psql.run(script);
            const double b = t.nsecsElapsed() / 1e9;
            if (i > 0) {
                client.push_back(c);
                baseline.push_back(b);
            }
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "bench rebuild: %s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("bench rebuild: %.2fx (goal <= 2)\n",
                bench::median(client) / bench::median(baseline));
    return 0;
}
