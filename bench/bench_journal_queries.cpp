// The four journal queries of one day on the large data set, opened through the data layer with
// every cell of every row read as text, against the very texts the data layer sends (the values
// written in as it writes them) run by one psql process whose whole output is read, runs taken
// in turn and the medians compared. The bare ODBC driver running the same texts is the floor.
#include <QApplication>
#include <QDate>
#include <cstdio>

#include "bench/benchutil.h"

using namespace korvet;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TDataModule6 dm;
    bench::connect(dm);
    const QDate day = bench::lastDay(dm.ADO_DB);
    const QString ok = QStringLiteral("ta");
    constexpr int kRounds = 20;

    Dataset* queries[] = {&dm.Smena1, &dm.Smena2, &dm.Smena3, &dm.Smena4};
    bench::Counts client;
    auto dataLayer = [&] {
        client = {};
        for (int r = 0; r < kRounds; ++r)
            for (Dataset* q : queries) {
                q->close();
                q->setParam(QStringLiteral("data"), day);
                q->setParam(QStringLiteral("ok"), ok);
                q->open();
                const bench::Counts n = bench::readAll(*q);
                client.rows += n.rows;
                client.cells += n.cells;
            }
    };
    QString script;
    QStringList statements;
    for (int r = 0; r < kRounds; ++r)
        for (Dataset* q : queries) {
            statements << bench::withLiterals(q->sql(), day, ok);
            script += statements.last() + QStringLiteral(";\n");
        }
    bench::Psql psqlProcess;
    bench::OdbcFloor odbc(bench::clientConnectionString().toStdString());
    const std::vector<std::string> bareStatements = bench::toStd(statements);
    bench::Counts psql, floor;
    const std::vector<double> t = bench::interleavedMedians({
        dataLayer,
        [&] { psql = psqlProcess.run(script); },
        [&] { floor = odbc.run(bareStatements); },
    });
    const double ours = t[0], theirs = t[1], bare = t[2];
    bench::compareCounts("journal_queries", client, psql);
    bench::compareCounts("journal_queries floor", floor, psql);

    std::fprintf(stderr,
                 "journal queries: %ld rows, %ld cells per round of four; data layer %.2f ms, "
                 "psql %.2f ms, bare ODBC %.2f ms per round\n",
                 client.rows / kRounds, client.cells / kRounds, ours * 1000 / kRounds,
                 theirs * 1000 / kRounds, bare * 1000 / kRounds);
    bench::report("journal_queries", ours / theirs, 1.3);
    bench::reportFloor("journal_queries", bare / theirs);
    return 0;
}
