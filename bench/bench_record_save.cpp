// Saving a production record on the large data set: from "Запись" to the journal refreshed and
// the hours recomputed (the record lock, the duplicate check, the insert, the hours upkeep with
// its month's and its row's locks, in one transaction, then the journal query of the shift with
// every cell read as text), against the same statements fed to one psql process, whose output
// (the values the save reads and the journal) is read whole. The bare ODBC driver running the
// same statements is the floor.
#include <QApplication>
#include <QDate>
#include <cstdio>

#include "bench/benchutil.h"
#include "data/hours.h"
#include "data/sqltext.h"
#include "journal/records.h"

using namespace korvet;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TDataModule6 dm;
    bench::connect(dm);
    constexpr int kSaves = 40;
    constexpr int kColourBase = 900000;  // colours no real record has, removed afterwards

    Dataset pick(&dm.ADO_DB,
                 QStringLiteral("select s.w_id, s.o_id, s.i_id, s.data from accounts_dep.smena s "
                                "where s.smena=1 order by s.data desc, s.id limit 1"));
    pick.open();
    records::Entry e;
    e.mode = EditMode::Add;
    e.workerId = pick.asInt(QStringLiteral("w_id"));
    e.operationId = pick.asInt(QStringLiteral("o_id"));
    e.productId = pick.asInt(QStringLiteral("i_id"));
    e.date = pick.asDate(QStringLiteral("data"));
    e.shift = 1;
    e.finalPrice = 1.2345;
    e.worker = QStringLiteral("x");
    e.operation = QStringLiteral("x; ПОКРАСКА; x");
    e.quantity = QStringLiteral("10");
    e.rejects = QStringLiteral("0");
    e.hours = QStringLiteral("1");
    e.today = QDate::currentDate();

    auto cleanUp = [&] {
        dm.ADO_DB.exec(
            QStringLiteral("delete from accounts_dep.smena where color>=%1").arg(kColourBase));
        HoursUpkeep(dm.ADO_DB).recomputeOnSave(e.workerId, e.shift, e.date);
    };
    cleanUp();

    Dataset& journal = dm.Smena1;
    journal.setParam(QStringLiteral("data"), e.date);
    journal.setParam(QStringLiteral("ok"), QStringLiteral("ta"));
    journal.open();

    // Every run saves records of colours of its own, so that no save finds a duplicate.
    constexpr int kRuns = 3;
    int colour = kColourBase;
    bench::Counts client;
    auto ours = [&] {
        client = {};
        for (int i = 0; i < kSaves; ++i) {
            e.colour = QString::number(colour++);
            int id = 0;
            if (records::save(dm.ADO_DB, e, &id) != records::SaveResult::Saved)
                std::abort();
            // What the save reads: three lock results (the record's, the month's and the hours
            // row's), the duplicate count, the new id, the hours row count and the day's sum.
            client.rows += 7;
            client.cells += 7;
            journal.reopenKeepingPosition();
            const bench::Counts n = bench::readAll(journal);
            client.rows += n.rows;
            client.cells += n.cells;
        }
    };

    // The same statements, one transaction per save, with the journal query after it.
    const QString journalSql = bench::withLiterals(journal.sql(), e.date, QStringLiteral("ta"));
    auto statementsOfRun = [&] {
        QStringList s;
        for (int i = 0; i < kSaves; ++i) {
            const int c = colour++;
            s << QStringLiteral("begin") << records::recordLockSql(e, c)
              << records::duplicateCountSql(e, c) << records::insertSql(e, c)
              << hoursMonthLockSql(e.date.month(), e.date.year(), false)
              << HoursUpkeep::lockSql(e.workerId, e.shift, e.date.month(), e.date.year())
              << HoursUpkeep::rowCountSql(e.workerId, e.shift, e.date.month(), e.date.year())
              << HoursUpkeep::daySumSql(e.workerId, e.shift, e.date)
              << HoursUpkeep::updateSql(e.workerId, e.shift, e.date, 1) << QStringLiteral("commit")
              << journalSql;
        }
        return s;
    };
    std::vector<QString> scripts;
    std::vector<std::vector<std::string>> bare;
    for (int r = 0; r <= kRuns; ++r) {
        const QStringList s = statementsOfRun();
        scripts.push_back(s.join(QStringLiteral(";\n")) + QStringLiteral(";\n"));
    }
    for (int r = 0; r <= kRuns; ++r)
        bare.push_back(bench::toStd(statementsOfRun()));

    bench::Psql psqlProcess;
    bench::OdbcFloor odbc(bench::clientConnectionString().toStdString());
    bench::Counts psql, floor;
    size_t psqlRun = 0, bareRun = 0;
    const std::vector<double> t =
        bench::interleavedMedians({
                                      ours,
                                      [&] { psql = psqlProcess.run(scripts.at(psqlRun++)); },
                                      [&] { floor = odbc.run(bare.at(bareRun++)); },
                                  },
                                  kRuns, [&] {
                                      cleanUp();
                                      journal.reopenKeepingPosition();
                                  });
    cleanUp();
    bench::compareCounts("record_save", client, psql);
    bench::compareCounts("record_save floor", floor, psql);

    std::fprintf(stderr,
                 "record save: %ld journal rows; data layer %.2f ms, psql %.2f ms, bare ODBC "
                 "%.2f ms per save\n",
                 long(journal.recordCount()), t[0] * 1000 / kSaves, t[1] * 1000 / kSaves,
                 t[2] * 1000 / kSaves);
    bench::report("record_save", t[0] / t[1], 1.5);
    bench::reportFloor("record_save", t[2] / t[1]);
    return 0;
}
