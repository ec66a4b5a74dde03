// Saving a production record on the large data set: from "Запись" to the journal refreshed and
// the hours recomputed (the record lock, the duplicate check, the insert, the hours upkeep with
// its month's and its row's locks, in one transaction, then the journal query of the shift with
// every cell read as text), against the same statements fed to one psql process, whose output
// (the values the save reads and the journal) is read whole. The bare ODBC driver running the
// same statements is the floor.
#include <QApplication>
#include <QDate>
#include <algorithm>
#include <cstdio>

#include "bench/benchutil.h"
#include "data/hours.h"
#include "data/sqltext.h"
#include "journal/records.h"

using namespace korvet;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TDataModule6 dm;
    constexpr int kSaves = 40;
    constexpr int kColourBase = 900000;  // colours no real record has, removed afterwards

    records::Entry e;
    auto pickRecord = [&](Database& db) {
        Dataset pick(&db,
                     QStringLiteral("select s.w_id, s.o_id, s.i_id, s.data from accounts_dep.smena "
                                    "s where s.smena=1 order by s.data desc, s.id limit 1"));
        pick.open();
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
    };
    auto cleanUp = [&](Database& db) {
        db.exec(QStringLiteral("delete from accounts_dep.smena where color>=%1").arg(kColourBase));
        HoursUpkeep(db).recomputeOnSave(e.workerId, e.shift, e.date);
    };
    auto openJournal = [&](Dataset& shiftJournal) {
        shiftJournal.setParam(QStringLiteral("data"), e.date);
        shiftJournal.setParam(QStringLiteral("ok"), QStringLiteral("ta"));
        shiftJournal.open();
    };
    // One run: kSaves saves of colours no record has (so that none finds a duplicate; the
    // clean-up before every run removes them), each followed by the journal query of the shift
    // read again.
    auto saveRun = [&](Database& db, Dataset& shiftJournal, bench::Counts* read) {
        for (int i = 0; i < kSaves; ++i) {
            e.colour = QString::number(kColourBase + i);
            int id = 0;
            if (records::save(db, e, &id) != records::SaveResult::Saved)
                std::abort();
            shiftJournal.reopenKeepingPosition();
            if (read) {
                const bench::Counts n = bench::readAll(shiftJournal);
                read->rows += n.rows;
                read->cells += n.cells;
            }
        }
    };

    // What a run really sends, read from the driver's log of one run (made first, before the
    // driver is loaded for anything else): the baselines send the same texts in the same order,
    // and the rows the save reads (lock results, the duplicate count, the new id, the hours row
    // count and the day's sum) are counted from what the server answered.
    std::vector<bench::Sent> sent = bench::statementsSent([&](Database& db) {
        pickRecord(db);
        cleanUp(db);
        Dataset probeJournal(&db, dm.Smena1.sql());
        openJournal(probeJournal);
        saveRun(db, probeJournal, nullptr);
        cleanUp(db);
    });
    bench::connect(dm);
    Dataset& journal = dm.Smena1;
    const QString journalSql = bench::withLiterals(journal.sql(), e.date, QStringLiteral("ta"));
    // The run lies between the journal opened before it and the clean-up after it.
    auto first = std::find_if(sent.begin(), sent.end(),
                              [&](const bench::Sent& s) { return s.text == journalSql; });
    if (first == sent.end()) {
        std::fprintf(stderr, "bench record_save: the journal query is not the client's text\n");
        return 2;
    }
    sent.erase(sent.begin(), first + 1);
    auto last = std::find_if(sent.rbegin(), sent.rend(),
                             [&](const bench::Sent& s) { return s.text == journalSql; });
    sent.erase(last.base(), sent.end());
    bench::Counts saveReads;
    long journalQueries = 0;
    QStringList statements;
    for (const bench::Sent& s : sent) {
        statements << s.text;
        if (s.text == journalSql) {
            ++journalQueries;
            continue;
        }
        saveReads.rows += s.rows;
        saveReads.cells += s.rows * s.fields;
    }
    if (journalQueries != kSaves) {
        std::fprintf(stderr, "bench record_save: %ld journal queries in a run of %d saves\n",
                     journalQueries, kSaves);
        return 2;
    }
    std::fprintf(stderr, "record save: %lld statements sent per save; the first save's:\n",
                 static_cast<long long>(statements.size() / kSaves));
    for (qsizetype i = 0; i < statements.size() / kSaves; ++i)
        std::fprintf(stderr, "  %s\n", qPrintable(statements[i].left(160)));

    cleanUp(dm.ADO_DB);
    openJournal(journal);
    bench::Counts client;
    auto ours = [&] {
        client = saveReads;
        saveRun(dm.ADO_DB, journal, &client);
    };
    const QString script = statements.join(QStringLiteral(";\n")) + QStringLiteral(";\n");
    const std::vector<std::string> bare = bench::floorStatements(statements);

    bench::Psql psqlProcess;
    bench::OdbcFloor odbc(bench::clientConnectionString().toStdString());
    bench::Counts psql, floor;
    constexpr int kRuns = 3;
    const std::vector<double> t =
        bench::interleavedMedians({
                                      ours,
                                      [&] { psql = psqlProcess.run(script); },
                                      [&] { floor = odbc.run(bare); },
                                  },
                                  kRuns, [&] {
                                      cleanUp(dm.ADO_DB);
                                      journal.reopenKeepingPosition();
                                  });
    cleanUp(dm.ADO_DB);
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
