// The maintenance journal of the busiest day of the large data set, opened through the data
// layer with every cell read as text, and "Расчитать ср.сд." for that day's month (rolled back
// each time), against the same statements run by one psql process whose whole output is read;
// and the prices' statement against the one it replaced, both through psql.
#include <QApplication>
#include <QDate>
#include <cstdio>

#include "bench/benchutil.h"
#include "data/sqltext.h"
#include "maintenance/fatigue.h"
#include "tests/timesheets/reference_statements.h"

using namespace korvet;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TDataModule6 dm;
    bench::connect(dm);
    const QDate day =
        dm.ADO_DB
            .scalar(QStringLiteral("select d_date from accounts_dep.fatigue group by d_date "
                                   "order by count(*) desc, d_date desc limit 1"))
            .toDate();

    // The day's list.
    constexpr int kRounds = 20;
    Dataset list(&dm.ADO_DB, fatigue::kJournalSql);
    bench::Counts client;
    auto dataLayer = [&] {
        client = {};
        for (int r = 0; r < kRounds; ++r) {
            list.close();
            list.setParam(QStringLiteral("d_date"), day);
            list.open();
            const bench::Counts n = bench::readAll(list);
            client.rows += n.rows;
            client.cells += n.cells;
        }
    };
    QString listSql = list.sql();
    listSql.replace(QStringLiteral(":d_date"),
                    QStringLiteral("to_date('%1', 'DD.MM.YYYY')").arg(sql::date(day)));
    QString listScript;
    for (int r = 0; r < kRounds; ++r)
        listScript += listSql + QStringLiteral(";\n");
    bench::Psql psqlProcess;
    bench::Counts psql;
    std::vector<double> t = bench::interleavedMedians({
        dataLayer,
        [&] { psql = psqlProcess.run(listScript); },
    });
    bench::compareCounts("maintenance_list", client, psql);
    std::fprintf(stderr,
                 "maintenance list of %s: %ld rows per round; data layer %.2f ms, psql "
                 "%.2f ms per round\n",
                 qPrintable(sql::date(day)), client.rows / kRounds, t[0] * 1000 / kRounds,
                 t[1] * 1000 / kRounds);
    bench::report("maintenance_list", t[0] / t[1], 1.3);

    // The average piece-rate prices of the month, rolled back after each run: the client
    // against psql sending the same text, and that text against the one joining each worker's
    // month with every product, both through psql.
    auto average = [&] {
        Transaction tx(dm.ADO_DB);  // never committed: the prices stay as they were
        fatigue::computeAveragePrices(dm.ADO_DB, day);
    };
    auto rolledBack = [](const QString& statement) {
        return QStringLiteral("begin;\n") + statement + QStringLiteral(";\nrollback;\n");
    };
    const QString averageScript = rolledBack(fatigue::averagePriceSql(day));
    const QString crossJoinScript = rolledBack(reference::crossJoinAveragePriceSql(day));
    t = bench::interleavedMedians({average, [&] { psqlProcess.run(averageScript); },
                                   [&] { psqlProcess.run(crossJoinScript); }},
                                  3);
    std::fprintf(stderr,
                 "average piece-rate prices of %d.%d: data layer %.3f s, psql %.3f s, psql with "
                 "every product %.2f s\n",
                 day.month(), day.year(), t[0], t[1], t[2]);
    bench::report("average_price", t[0] / t[1], 1.3);
    bench::report("average_price_set_based", t[1] / t[2], 0.05);
    return 0;
}
