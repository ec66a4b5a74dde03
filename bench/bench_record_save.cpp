// Saving a production record on the large data set: from "Запись" to the journal refreshed and
// the hours recomputed (the duplicate check, the insert, the hours upkeep and the journal query
// of the shift, in one transaction), against the same statements sent through psql.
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
    e.mode = records::Add;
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
        HoursUpkeep(dm).recomputeOnSave(e.workerId, e.shift, e.date);
    };
    cleanUp();

    Dataset& journal = dm.Smena1;
    journal.setParam(QStringLiteral("data"), e.date);
    journal.setParam(QStringLiteral("ok"), QStringLiteral("ta"));
    journal.open();

    int colour = kColourBase;
    auto ours = [&] {
        for (int i = 0; i < kSaves; ++i) {
            e.colour = QString::number(colour++);
            int id = 0;
            if (records::save(dm, e, &id) != records::SaveResult::Saved)
                std::abort();
            journal.reopenKeepingPosition();
            for (int r = 0; r < std::min(journal.recordCount(), 40); ++r)
                for (int c = 0; c < journal.fieldCount(); ++c)
                    journal.cell(r, c);
        }
    };
    ours();  // warm up
    const double oursSeconds = bench::medianSeconds(ours, 3);
    cleanUp();

    // The same statements through psql, one transaction per save.
    const QString journalSql = [&] {
        QString t = journal.sql();
        t.replace(
            QStringLiteral(":data"),
            QStringLiteral("to_date(%1, 'DD.MM.YYYY')").arg(bench::literal(sql::date(e.date))));
        t.replace(QStringLiteral(":ok"), QStringLiteral("'ta'"));
        return t;
    }();
    QString script;
    for (int i = 0; i < kSaves; ++i) {
        const int c = colour++;
        const QString lock = QStringLiteral("select pg_advisory_xact_lock(3, %1);\n").arg(c);
        script += QStringLiteral("begin;\n") + lock + records::duplicateCountSql(e, c) +
                  QStringLiteral(";\n") + records::insertSql(e, c) + QStringLiteral(";\n") +
                  HoursUpkeep::lockSql(e.workerId, e.shift, e.date.month(), e.date.year()) +
                  QStringLiteral(";\n") +
                  HoursUpkeep::rowCountSql(e.workerId, e.shift, e.date.month(), e.date.year()) +
                  QStringLiteral(";\n") + HoursUpkeep::daySumSql(e.workerId, e.shift, e.date) +
                  QStringLiteral(";\n") + HoursUpkeep::updateSql(e.workerId, e.shift, e.date, 1) +
                  QStringLiteral(";\ncommit;\n") + journalSql + QStringLiteral(";\n");
    }
    const double psqlSeconds = bench::psqlSeconds(script, 3);
    cleanUp();

    std::fprintf(stderr, "record save: data layer %.2f ms, psql %.2f ms per save\n",
                 oursSeconds * 1000 / kSaves, psqlSeconds * 1000 / kSaves);
    bench::report("record_save", oursSeconds / psqlSeconds, 1.5);
    return 0;
}
