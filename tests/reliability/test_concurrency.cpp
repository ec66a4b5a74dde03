// Eight workstations on one database at once, each a process of its own running a few hundred
// operations through the logic the windows call: production records saved, changed, copied,
// deleted and accepted, auxiliary workers and painting operators paid, time-paid records saved,
// changed and deleted, on the same few workers, shifts and days around a month's turn.
// Afterwards nothing is written twice (no two records break the duplicate rule, no key has two
// hours rows, no working row is paid twice) and every hours row is what the monthly rebuilds
// write from the records.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "data/datamodule.h"
#include "data/hours.h"
#include "data/locks.h"
#include "data/retry.h"
#include "journal/auxiliary.h"
#include "journal/painting.h"
#include "journal/records.h"
#include "maintenance/fatigue.h"
#include "tests/journal/entries.h"
#include "tests/reliability/workload.h"
#include "tests/support/hourscheck.h"
#include "tests/support/testdb.h"
#include "timesheets/timesheets.h"

using namespace korvet;
using korvet::test::DemoDbTest;

namespace {

// Each of the eight processes is told to run kOperations operations within kSeconds; the parent
// then waits up to kSeconds + 60, that is 100 seconds, for each one.
constexpr int kWorkstations = 8;
constexpr int kOperations = 400;
constexpr int kSeconds = 40;

// Builds "d1, d2, …, d31", the day columns of an hours row in order, so that any differing day
// shows in the rebuild comparison.
QString dayColumns() {
    QStringList cols;
    for (int d = 1; d <= 31; ++d)
        cols << QStringLiteral("d%1").arg(d);
    return cols.join(QStringLiteral(", "));
}

// Joins the months into one condition, e.g. July and August 2024 give "((month=7 and year=2024) or
// (month=8 and year=2024))".
QString monthsWhere(const QList<QDate>& months) {
    QStringList parts;
    for (const QDate& m : months)
        parts << QStringLiteral("(month=%1 and year=%2)").arg(m.month()).arg(m.year());
    return QStringLiteral("(") + parts.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

// E.g. {3, 5} gives "array[3,5]::int[]", ready for = any().
QString intArray(const QList<int>& values) {
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return QStringLiteral("array[") + parts.join(QLatin1Char(',')) + QStringLiteral("]::int[]");
}

}  // namespace

// All checks run on the demo fixture's own connection, dm->ADO_DB.
class ConcurrencyTest : public DemoDbTest {
protected:
    Database& database() { return dm->ADO_DB; }
    qlonglong count(const QString& sql) { return scalar(sql).toLongLong(); }

    // Records that break the duplicate rule of the entry dialog (worker, operation, product,
    // date, shift and colour), and hours rows that share a key.
    qlonglong duplicateRecords() {
        // Groups production records by the six fields of the rule and counts the groups with more
        // than one record; records with o_id 7779 or 7780 are left out here and checked separately
        // by the test below.
        return count(QStringLiteral(
            "select count(*) from (select 1 from accounts_dep.smena where o_id<>7779 and "
            "o_id<>7780 group by w_id, o_id, i_id, data, smena, color having count(*)>1) x"));
    }
    // Rows with smena above 0 are keyed by w_id, smena and month; rows with smena 0 also by
    // i_type, i_night and id_nom. Each key held by more than one row adds one.
    qlonglong doubledHoursKeys() {
        return count(QStringLiteral(
                   "select count(*) from (select 1 from accounts_dep.h_tabel where smena>0 "
                   "group by w_id, smena, month, year having count(*)>1) x")) +
               count(QStringLiteral(
                   "select count(*) from (select 1 from accounts_dep.h_tabel where smena=0 "
                   "group by w_id, i_type, i_night, id_nom, month, year having count(*)>1) x"));
    }

    // The hours rows of the months that differ from what the two monthly rebuilds write (the
    // rebuilds run inside a transaction that is rolled back). `shown` gets a few of them.
    qlonglong rebuildDifferences(const QList<QDate>& months, QString* shown) {
        const QString cols =
            QStringLiteral("smena, w_id, month, year, i_type, i_night, id_nom, ") + dayColumns();
        const QString where = monthsWhere(months);
        // Nothing here is committed: tx is never committed, so the snapshot table, both rebuilds
        // and their writes are undone when it goes out of scope, and the next call can create
        // `kept` again.
        Transaction tx(database());
        database().exec(QStringLiteral("create temp table kept as select ") + cols +
                        QStringLiteral(" from accounts_dep.h_tabel where ") + where);
        for (const QDate& m : months) {
            const timesheets::Month month{m.month(), m.year()};
            timesheets::rebuildShiftHours(dm->ADO_DB, month);
            timesheets::rebuildTimePaidHours(dm->ADO_DB, month);
        }
        // A two-way difference: rows kept but missing after the rebuilds, tagged 'kept', plus rows
        // present after the rebuilds but not kept, tagged 'rebuilt'; except all keeps
        // multiplicity, so a row twice on one side and once on the other counts once.
        const QString diff = QStringLiteral("(select 'kept' as side, ") + cols +
                             QStringLiteral(" from kept except all select 'kept', ") + cols +
                             QStringLiteral(" from accounts_dep.h_tabel where ") + where +
                             QStringLiteral(") union all (select 'rebuilt', ") + cols +
                             QStringLiteral(" from accounts_dep.h_tabel where ") + where +
                             QStringLiteral(" except all select 'rebuilt', ") + cols +
                             QStringLiteral(" from kept)");
        const qlonglong n =
            database().scalar(QStringLiteral("select count(*) from (") + diff + ")x").toLongLong();
        // At most 12 differing rows, one per line in row text form, for the failure message.
        if (shown)
            *shown = database()
                         .scalar(QStringLiteral("select string_agg(x::text, E'\\n') from (select "
                                                "* from (") +
                                 diff + QStringLiteral(") y limit 12) x"))
                         .toString();
        return n;  // rolled back
    }

    // Hours of the painting operators' records, by operator.
    std::map<int, qlonglong> operatorHours() {
        // Sums of time over records with o_id 7780, keyed by w_id; an operator without such
        // records is absent, and callers read that as 0.
        std::map<int, qlonglong> out;
        QSqlQuery q = database().query(QStringLiteral(
            "select w_id, sum(time) from accounts_dep.smena where o_id=7780 group by w_id"));
        while (q.next())
            out[q.value(0).toInt()] = q.value(1).toLongLong();
        return out;
    }
};

TEST_F(ConcurrencyTest, EightWorkstationsWriteNothingTwiceAndKeepEveryHoursRowAsTheRebuildsDo) {
    const workload::Plan plan = workload::planFor(database());
    // The demo data is in step to begin with.
    QString shown;
    // Checked first, so that any later difference comes from the workstations rather than from the
    // demo data.
    ASSERT_EQ(rebuildDifferences(plan.months, &shown), 0) << shown.toStdString();
    ASSERT_EQ(duplicateRecords(), 0);
    const std::map<int, qlonglong> paidBefore = operatorHours();

    // KORVET_CONCURRENCY_SEED replays a run; each workstation gets the seed plus its index, so
    // their choices differ yet repeat exactly.
    const QByteArray seedText = qgetenv("KORVET_CONCURRENCY_SEED");
    const quint32 seed = seedText.isEmpty() ? 20261213u : seedText.toUInt();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/reliability_workstation");
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int i = 0; i < kWorkstations; ++i) {
        auto p = std::make_unique<QProcess>();
        // Each process writes to files of its own, read after it ends, so no pipe can fill up and
        // stall a workstation.
        p->setStandardOutputFile(dir.filePath(QStringLiteral("out%1").arg(i)));
        p->setStandardErrorFile(dir.filePath(QStringLiteral("err%1").arg(i)));
        // Arguments, in order: database name, workstation index, seed, number of operations,
        // seconds.
        p->start(program, {db->name(), QString::number(i), QString::number(seed + quint32(i)),
                           QString::number(kOperations), QString::number(kSeconds)});
        ASSERT_TRUE(p->waitForStarted()) << program.toStdString();
        stations.push_back(std::move(p));
    }

    workload::Counts total;
    QList<int> auxiliaryRows;
    std::map<int, qlonglong> paintingAdded;
    for (int i = 0; i < kWorkstations; ++i) {
        QProcess& p = *stations[size_t(i)];
        // These are EXPECTs, so every workstation's output is still read and summed after one
        // fails.
        EXPECT_TRUE(p.waitForFinished((kSeconds + 60) * 1000)) << "workstation " << i;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "workstation " << i;
        EXPECT_EQ(p.exitCode(), 0) << "workstation " << i;
        QFile err(dir.filePath(QStringLiteral("err%1").arg(i)));
        ASSERT_TRUE(err.open(QIODevice::ReadOnly));
        const QString errors = QString::fromUtf8(err.readAll());
        // Anything on stderr fails the test; only its first 2000 characters go into the message.
        EXPECT_EQ(errors.left(2000).toStdString(), "") << "workstation " << i;
        QFile out(dir.filePath(QStringLiteral("out%1").arg(i)));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        bool counted = false;
        // Lines that parse as counts are echoed with the workstation index and summed; "aux-row
        // <id>" lines collect auxiliary working rows, "paint-row <operator> <hours>" lines add
        // hours per operator, and any other line is ignored.
        for (const QString& line : QString::fromUtf8(out.readAll()).split(QLatin1Char('\n'))) {
            const QStringList w = line.split(QLatin1Char(' '));
            if (const auto c = workload::Counts::parse(line)) {
                std::printf("%d %s\n", i, qPrintable(line));
                total += *c;
                counted = true;
            } else if (w.size() == 2 && w[0] == QLatin1String("aux-row")) {
                auxiliaryRows << w[1].toInt();
            } else if (w.size() == 3 && w[0] == QLatin1String("paint-row")) {
                paintingAdded[w[1].toInt()] += w[2].toInt();
            }
        }
        EXPECT_TRUE(counted) << "workstation " << i << " told no counts";
    }
    EXPECT_EQ(total.errors, 0);
    // The workstations met: the duplicate rule refused something, and everything was done.
    EXPECT_GT(total.duplicates, 0);
    EXPECT_GT(total.removed, 0);
    EXPECT_GT(total.auxiliary, 0);
    EXPECT_GT(total.painting, 0);
    EXPECT_GT(total.timePaid, 0);

    // Working rows: each auxiliary worker's row is paid once at most, and no longer waits once
    // paid; no painting operator is paid more hours than his rows had.
    qlonglong paidTwice = 0;
    // Auxiliary pay records (o_id 7779) are matched to the reported rows through their time
    // column: two records for one row id mean it was paid twice, and a row still waiting in
    // person_temp whose id already has a record was paid yet left waiting.
    if (!auxiliaryRows.isEmpty()) {
        const QString rows = intArray(auxiliaryRows);
        paidTwice += count(QStringLiteral("select count(*) from (select 1 from accounts_dep.smena "
                                          "where o_id=7779 and time=any(%1) group by time having "
                                          "count(*)>1) x")
                               .arg(rows));
        paidTwice += count(QStringLiteral("select count(*) from accounts_dep.person_temp t where "
                                          "f_time=any(%1) and exists (select 1 from "
                                          "accounts_dep.smena s where s.o_id=7779 and "
                                          "s.time=t.f_time)")
                               .arg(rows));
    }
    const std::map<int, qlonglong> paidAfter = operatorHours();
    // For each operator the rise in paid hours plus hours still waiting may not exceed the hours
    // reported added: 12 added, 8 paid and 4 waiting pass, while 8 paid and 5 waiting make 13 and
    // add one to paidTwice.
    for (const auto& [op, added] : paintingAdded) {
        const qlonglong paid = paidAfter.count(op) ? paidAfter.at(op) : 0;
        const qlonglong before = paidBefore.count(op) ? paidBefore.at(op) : 0;
        const qlonglong waiting = count(
            QStringLiteral("select coalesce(sum(f_time),0)::bigint from accounts_dep.painting_temp "
                           "where id_p=%1")
                .arg(op));
        EXPECT_LE(paid - before + waiting, added) << "painting operator " << op;
        if (paid - before + waiting > added)
            ++paidTwice;
    }
    EXPECT_EQ(paidTwice, 0) << "working rows paid twice";

    // Gathered for the summary line; the same conditions are asserted one by one right after.
    const qlonglong duplicates = duplicateRecords() + doubledHoursKeys() + paidTwice;
    // Each month of the plan is checked with the shared hours comparison and again against both
    // rebuilds in a rolled-back transaction.
    for (const QDate& m : plan.months)
        EXPECT_EQ(korvet::test::hoursRowsDiffer(database(), m).toStdString(), "")
            << m.toString().toStdString();
    const qlonglong differences = rebuildDifferences(plan.months, &shown);
    EXPECT_EQ(duplicateRecords(), 0);
    EXPECT_EQ(doubledHoursKeys(), 0);
    EXPECT_EQ(differences, 0) << shown.toStdString();
    std::printf(
        "reliability concurrency: %d workstations, %d operations, duplicates %lld, differences "
        "%lld, retries %d\n",
        kWorkstations, total.operations, duplicates, differences, total.retries);
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------
// What another workstation did since this one read its journal, one case at a time, on days of
// their own without demo data.

namespace {

// Each stale case works on kJuly plus its index, July 1 to 4, so the cases never share a day.
const QDate kJuly(2024, 7, 1);

struct StaleCase {
    const char* what;
    bool otherDeletes;  // else the other workstation moved the record to another worker
    bool thisDeletes;   // else this one changes it (to a third worker)
};
const StaleCase kStaleCases[] = {
    {"moved, then changed", false, false},
    {"moved, then deleted", false, true},
    {"deleted, then changed", true, false},
    {"deleted, then deleted", true, true},
};

}  // namespace

// Each case saves a record for w1, lets the other workstation move it to w2 or delete it, then
// acts with w1 still as the old worker. A change of a deleted record must be refused as Gone, the
// record must survive only when moved then changed, and the day's hours must match the records in
// every case.
TEST_F(ConcurrencyTest, ARecordChangedOrDeletedFromAnOutdatedJournalKeepsTheHoursInStep) {
    const workload::Plan plan = workload::planFor(database());
    const workload::Plan::Operation& op = plan.operations.first();
    const int w1 = plan.workers[0], w2 = plan.workers[1], w3 = plan.workers[2];
    // Every entry uses the plan's first operation with its product and price, pieces 10 and 0,
    // shift 1, and an entry date equal to the work date.
    auto entry = [&](int worker, const QDate& d, int hours) -> records::Entry {
        return korvet::test::entry(worker, op.id, op.product)
            .price(op.price)
            .pieces(QStringLiteral("10"), QStringLiteral("0"))
            .hours(hours)
            .on(d, 1)
            .enteredOn(d);
    };
    // A Change entry carrying the record id and the old worker, shift 1 and date as this
    // workstation still believes them.
    auto change = [&](int id, records::Entry e, int oldWorker, const QDate& oldDate) {
        e.mode = EditMode::Change;
        e.recordId = id;
        e.oldWorkerId = oldWorker;
        e.oldShift = 1;
        e.oldDate = oldDate;
        return records::save(dm->ADO_DB, e, nullptr);
    };
    int day = 0;
    for (const StaleCase& c : kStaleCases) {
        const QDate d = kJuly.addDays(day++);
        int id = 0;
        ASSERT_EQ(records::save(dm->ADO_DB, entry(w1, d, 4), &id), records::SaveResult::Saved);
        // The record goes to another worker or is deleted, on another workstation.
        if (c.otherDeletes)
            records::remove(dm->ADO_DB, id, w1, 1, d);
        else
            ASSERT_EQ(change(id, entry(w2, d, 4), w1, d), records::SaveResult::Saved);
        // This workstation still shows it with its first worker.
        if (c.thisDeletes) {
            records::remove(dm->ADO_DB, id, w1, 1, d);
        } else {
            EXPECT_EQ(change(id, entry(w3, d, 6), w1, d),
                      c.otherDeletes ? records::SaveResult::Gone : records::SaveResult::Saved)
                << c.what;
        }
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from accounts_dep.smena where id=%1").arg(id)),
            c.otherDeletes || c.thisDeletes ? 0 : 1)
            << c.what;
        EXPECT_EQ(korvet::test::hoursRowsDiffer(database(), d).toStdString(), "") << c.what;
    }
    // Gone must come with a text, so the user sees why the change was refused.
    EXPECT_FALSE(records::refusalText(records::SaveResult::Gone).isEmpty());
}

TEST_F(ConcurrencyTest, ATimePaidRecordChangedOrDeletedFromAnOutdatedJournalKeepsTheHoursInStep) {
    const workload::Plan plan = workload::planFor(database());
    const int w1 = plan.workers[0], w2 = plan.workers[1], w3 = plan.workers[2];
    const int group = plan.groups.first();
    auto entry = [&](int worker, const QDate& d, int hours) {
        fatigue::Entry e;
        e.group = group;
        e.kind = fatigue::kMaintenance;
        e.worker = worker;
        e.hours = QString::number(hours);
        e.normPrice = 100;
        e.date = d;
        return e;
    };
    auto change = [&](int id, fatigue::Entry e, int oldWorker) {
        e.mode = EditMode::Change;
        e.recordId = id;
        // The key w1's maintenance hours in the group were kept under before the change.
        e.oldKey = {oldWorker, fatigue::kMaintenance, 0, group};
        e.oldDate = e.date;
        return fatigue::save(dm->ADO_DB, e);
    };
    int day = 0;
    QString shown;
    for (const StaleCase& c : kStaleCases) {
        const QDate d = kJuly.addDays(day++);
        ASSERT_EQ(fatigue::save(dm->ADO_DB, entry(w1, d, 4)), fatigue::SaveResult::Saved);
        // fatigue::save returns only a result, so the new record's id is read as the highest id
        // right after it.
        const int id = scalar(QStringLiteral("select max(id) from accounts_dep.fatigue")).toInt();
        const MaintenanceKey first{w1, fatigue::kMaintenance, 0, group};
        if (c.otherDeletes)
            fatigue::remove(dm->ADO_DB, id, first, d);
        else
            ASSERT_EQ(change(id, entry(w2, d, 4), w1), fatigue::SaveResult::Saved);
        if (c.thisDeletes)
            fatigue::remove(dm->ADO_DB, id, first, d);
        else
            EXPECT_EQ(change(id, entry(w3, d, 6), w1),
                      c.otherDeletes ? fatigue::SaveResult::Gone : fatigue::SaveResult::Saved)
                << c.what;
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from accounts_dep.fatigue where id=%1").arg(id)),
            c.otherDeletes || c.thisDeletes ? 0 : 1)
            << c.what;
        // Compares the whole of July with both rebuilds, so time-paid hours rows left wrong by any
        // case show here.
        EXPECT_EQ(rebuildDifferences({kJuly}, &shown), 0) << c.what << "\n" << shown.toStdString();
    }
}

TEST_F(ConcurrencyTest, ARecordSavedWhileAnotherWorkstationRebuildsItsMonthKeepsItsHours) {
    const workload::Plan plan = workload::planFor(database());
    const workload::Plan::Operation& op = plan.operations.first();
    const QDate d = kJuly.addDays(20);
    auto entry = [&](int colour, int hours) -> records::Entry {
        return korvet::test::entry(plan.workers[0], op.id, op.product)
            .price(op.price)
            .colour(QString::number(colour))
            .pieces(QStringLiteral("10"), QStringLiteral("0"))
            .hours(hours)
            .on(d, 1)
            .enteredOn(d);
    };
    int id = 0;
    ASSERT_EQ(records::save(dm->ADO_DB, entry(1, 4), &id), records::SaveResult::Saved);
    // This session's backend pid, so the other thread can find this session's lock wait in
    // pg_locks.
    const qlonglong pid = count(QStringLiteral("select pg_backend_pid()"));

    // The other workstation rebuilds the month and keeps its transaction open until this one's
    // save waits for the month's lock, which the rebuild holds alone.
    std::atomic<bool> rebuilt = false, sawWait = false;
    const QString connection = db->connectionString();
    std::thread other([&] {
        TDataModule6 odm(QStringLiteral("rebuilder"));
        odm.ADO_DB.setConnectionString(connection);
        odm.ADO_DB.open();
        Transaction tx(odm.ADO_DB);
        timesheets::rebuildShiftHours(odm.ADO_DB, {d.month(), d.year()});
        rebuilt = true;
        // Polls up to 500 times at 20 ms, about 10 seconds, for an ungranted advisory lock of this
        // session with class HoursMonth and the month key, e.g. July 2024 gives objid 202407;
        // objsubid 2 marks advisory locks taken with two int4 keys. The commit follows either way,
        // so the save is never left blocked.
        for (int i = 0; i < 500 && !sawWait; ++i) {
            sawWait = odm.ADO_DB
                          .scalar(QStringLiteral("select count(*) from pg_locks where pid=%1 and "
                                                 "not granted and locktype='advisory' and "
                                                 "classid=%2 and objid=%3 and objsubid=2")
                                      .arg(pid)
                                      .arg(int(locks::Class::HoursMonth))
                                      .arg(d.year() * 100 + d.month()))
                          .toInt() > 0;
            if (!sawWait)
                QThread::msleep(20);
        }
        tx.commit();
    });
    // The save starts only once the rebuild holds the month, so it has to wait behind it.
    while (!rebuilt)
        QThread::msleep(5);
    // Same worker, day and shift as the first record but another colour, so the duplicate rule
    // lets it through.
    const records::SaveResult saved = records::save(dm->ADO_DB, entry(2, 6), &id);
    other.join();
    EXPECT_EQ(saved, records::SaveResult::Saved);
    EXPECT_TRUE(sawWait);
    EXPECT_EQ(korvet::test::hoursRowsDiffer(database(), d).toStdString(), "");
    // Both records count on the day: 4 hours of the first plus 6 of the second give 10 in the
    // day's column of the worker's shift-1 row, so the waiting save neither lost hours nor had
    // them overwritten by the rebuild.
    EXPECT_EQ(count(QStringLiteral("select d%1 from accounts_dep.h_tabel where w_id=%2 and smena=1 "
                                   "and month=%3 and year=%4")
                        .arg(d.day())
                        .arg(plan.workers[0])
                        .arg(d.month())
                        .arg(d.year())),
              10);
}

namespace {

// Working rows of one kind (a painting operator's, or the auxiliary workers' of a record): what
// the tests below do with them.
struct RowsOfAKind {
    const char* what;
    // Inserts one waiting working row of `hours` through the given module's connection.
    std::function<void(TDataModule6&, int hours)> add;
    std::function<bool(TDataModule6&)> save;  // true when a record was written
    QString paidHoursSql;                     // hours of the records written from them
    QString waitingHoursSql;                  // hours of the rows still waiting
};

}  // namespace

// Runs `first` on a workstation of its own and holds it inside its first insert of a record,
// then runs `second` on another workstation until it finishes or waits for a lock, and lets the
// first go on. True when the second had to wait.
class WorkingRowsTest : public ConcurrencyTest {
protected:
    bool interleave(const std::function<void(TDataModule6&)>& first,
                    const std::function<void(TDataModule6&)>& second) {
        // Restarting the sequence makes the next insert into smena the one whose trigger blocks.
        exec(QStringLiteral("alter sequence public.inserts restart"));
        auto gate = otherConnection();
        // The gate holds advisory lock 77 for its session, so the shared transaction lock the
        // trigger asks for waits until the gate lets go.
        gate->scalar(QStringLiteral("select pg_advisory_lock(77)"));
        // Slot 0 belongs to the first workstation, slot 1 to the second; each thread writes only
        // its own.
        std::atomic<qlonglong> pids[2] = {0, 0};
        std::atomic<bool> done[2] = {false, false};
        std::string errors[2];
        // Each station opens its own connection, records its pid, runs its work and keeps an
        // exception's message instead of letting it escape the thread; done is set either way, so
        // the polling ends.
        auto station = [&](int n, const std::function<void(TDataModule6&)>& work) {
            try {
                TDataModule6 other(QStringLiteral("rows_%1_%2").arg(db->name()).arg(n));
                other.ADO_DB.setConnectionString(db->connectionString());
                other.ADO_DB.open();
                pids[n] =
                    other.ADO_DB.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
                work(other);
            } catch (const std::exception& e) {
                errors[n] = e.what();
            }
            done[n] = true;
        };
        // A station counts as waiting when its backend holds any ungranted lock; before its pid is
        // known it never does.
        auto waits = [&](int n) {
            return pids[n] != 0 &&
                   gate->scalar(QStringLiteral("select count(*) from pg_locks where pid=%1 and "
                                               "not granted")
                                    .arg(pids[n].load()))
                           .toInt() > 0;
        };
        // Polls every 10 ms up to 1000 times, about 10 seconds, then stops without failing.
        auto until = [&](const std::function<bool()>& condition) {
            for (int i = 0; i < 1000 && !condition(); ++i)
                QThread::msleep(10);
        };
        std::thread a(station, 0, first);
        until([&] { return waits(0) || done[0]; });
        EXPECT_FALSE(done[0]) << "the first workstation was not held";
        std::thread b(station, 1, second);
        until([&] { return waits(1) || done[1]; });
        // The second either finished or is blocked; not finished means it had to wait behind the
        // first.
        const bool secondWaited = !done[1];
        // Releasing the gate lets the held insert go on and the first transaction finish, which
        // frees whatever the second was waiting for.
        gate->scalar(QStringLiteral("select pg_advisory_unlock(77)"));
        a.join();
        b.join();
        EXPECT_EQ(errors[0], "");
        EXPECT_EQ(errors[1], "");
        return secondWaited;
    }
    void SetUp() override {
        ConcurrencyTest::SetUp();
        // The first record inserted after the sequence restarts waits for the gate.
        exec(QStringLiteral("create sequence public.inserts"));
        // Only the insert whose nextval returns 1 takes the shared lock, so one insert per restart
        // waits; returning new lets every insert go ahead unchanged.
        exec(QStringLiteral(
            "create function public.hold_first() returns trigger language plpgsql as $$begin "
            "if nextval('public.inserts') = 1 then perform pg_advisory_xact_lock_shared(77); "
            "end if; return new; end$$"));
        // Fires before each row inserted into smena, so the first record written after a restart
        // is the one held.
        exec(
            QStringLiteral("create trigger hold_first before insert on accounts_dep.smena for "
                           "each row execute function public.hold_first()"));
    }
};

TEST_F(WorkingRowsTest, RowsBeingPaidOnOneWorkstationAreNeitherPaidAgainNorLostOnAnother) {
    const workload::Plan plan = workload::planFor(database());
    const int op = plan.workers[0];
    const workload::Plan::Operation& paint = plan.operations.last();
    // The record the auxiliary workers helped with.
    const int record =
        scalar(QStringLiteral("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, "
                              "brak, data, smena, color, time) values (%1, %2, %3, 1, 10, 0, "
                              "'2024-07-10', 1, 0, 8) returning id")
                   .arg(plan.workers[1])
                   .arg(paint.product)
                   .arg(paint.id))
            .toInt();
    // The record was inserted directly, so its hours are brought into step here before any check
    // compares hours rows.
    HoursUpkeep(dm->ADO_DB).recomputeOnSave(plan.workers[1], 1, QDate(2024, 7, 10));
    // Painting rows wait in painting_temp and are paid as records with o_id 7780 for the operator;
    // auxiliary rows wait in person_temp for the record and are paid as records with o_id 7779.
    const RowsOfAKind kinds[] = {
        {"painting operator",
         [&](TDataModule6& m, int hours) {
             ASSERT_TRUE(painting::addRow(m.ADO_DB, {paint.product, paint.id, 1, 120, 10}, op, 14.4,
                                          hours));
         },
         [&](TDataModule6& m) {
             return painting::save(m.ADO_DB, op, 1, QDate(2024, 7, 10), kJuly);
         },
         QStringLiteral("select coalesce(sum(time),0) from accounts_dep.smena where o_id=7780 "
                        "and w_id=%1")
             .arg(op),
         QStringLiteral("select coalesce(sum(f_time),0) from accounts_dep.painting_temp where "
                        "id_p=%1")
             .arg(op)},
        {"auxiliary workers",
         [&](TDataModule6& m, int hours) {
             ASSERT_TRUE(auxiliary::addRow(m.ADO_DB, record, plan.workers[2], 1.5, hours));
         },
         [&](TDataModule6& m) {
             return auxiliary::save(m.ADO_DB, {record, paint.product, 0, QDate(2024, 7, 10), 1}) >
                    0;
         },
         QStringLiteral("select coalesce(sum(time),0) from accounts_dep.smena where o_id=7779"),
         QStringLiteral("select coalesce(sum(f_time),0) from accounts_dep.person_temp where "
                        "id_smena=%1")
             .arg(record)},
    };
    for (const RowsOfAKind& k : kinds) {
        // Another workstation saves the same rows while this one is saving them.
        const qlonglong paidBefore = count(k.paidHoursSql);
        // Two waiting rows, of 3 and 5 hours, are added on this connection before the race.
        k.add(*dm, 3);
        k.add(*dm, 5);
        std::atomic<int> written{0};
        // Both stations save the same waiting rows; the first is held inside its first record
        // insert, so the second starts while the first is mid-save.
        EXPECT_TRUE(interleave([&](TDataModule6& m) { written += k.save(m) ? 1 : 0; },
                               [&](TDataModule6& m) { written += k.save(m) ? 1 : 0; }))
            << k.what;
        // Exactly one save writes: paid hours rise by 3 + 5 = 8 and nothing waits, so the rows
        // were neither paid twice nor lost.
        EXPECT_EQ(written.load(), 1) << k.what;
        EXPECT_EQ(count(k.paidHoursSql) - paidBefore, 8) << k.what;
        EXPECT_EQ(count(k.waitingHoursSql), 0) << k.what;

        // Another workstation adds a row while this one is saving the others: it waits.
        k.add(*dm, 2);
        // A 2-hour row waits; the first station saves it while the second adds a 7-hour row, which
        // has to wait, so the total rise becomes 8 + 2 = 10 and the 7-hour row stays waiting
        // instead of being paid or dropped with the others.
        EXPECT_TRUE(
            interleave([&](TDataModule6& m) { k.save(m); }, [&](TDataModule6& m) { k.add(m, 7); }))
            << k.what;
        EXPECT_EQ(count(k.paidHoursSql) - paidBefore, 10) << k.what;
        EXPECT_EQ(count(k.waitingHoursSql), 7) << k.what;
        // July's hours rows must still match the records after both rounds.
        EXPECT_EQ(korvet::test::hoursRowsDiffer(database(), kJuly).toStdString(), "") << k.what;
    }
}
