// The month rebuilds of the hours rows: they leave exactly the rows that the day-by-day
// statements (count, then update or insert, per worker and day) leave, they agree with the
// upkeep that follows each save and delete, they are all or nothing, and they report progress.
#include <gtest/gtest.h>

#include <QStringList>
#include <QThread>
#include <atomic>
#include <thread>

#include "data/datamodule.h"
#include "data/hours.h"
#include "data/sqltext.h"
#include "tests/support/hourscheck.h"
#include "tests/support/testdb.h"
#include "timesheets/timesheets.h"

using namespace korvet;
using korvet::test::DbTest;
using timesheets::Month;

namespace {

// The month that most tests rebuild and compare.
const Month kJune{6, 2026};

// Fixture with four workers. Worker 99 is the one whose hours rows the failure test refuses to
// write.
class RebuildTest : public DbTest {
public:
    void SetUp() override {
        DbTest::SetUp();
        exec(
            QStringLiteral("insert into accounts_dep.person(id, fio) values (11,'Акимов'),"
                           "(12,'Белов'),(13,'Веткин'),(99,'Сбойный')"));
    }
    // Inserts a production record for a worker and shift on a DD.MM.YYYY date, with the hours in
    // `time`. Product and operation are both 7777, the price is 10 and the quantity is 1.
    void record(int w, int shift, const QString& date, int hours) {
        exec(QStringLiteral("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, "
                            "brak, data, smena, time) values (%1, 7777, 7777, 10, 1, 0, "
                            "to_date('%2','DD.MM.YYYY'), %3, %4)")
                 .arg(w)
                 .arg(date)
                 .arg(shift)
                 .arg(hours));
    }
    // Inserts a maintenance record. The server derives i_mnth and i_year from the date. The hours
    // go into cnt, the group into id_nom, the kind into id_o and the night flag into i_night.
    void work(int w, int kind, int night, int group, const QString& date, int hours) {
        exec(QStringLiteral("insert into accounts_dep.fatigue(id_nom, id_o, id_p, d_date, "
                            "i_mnth, i_year, cnt, price, i_night) values (%1, %2, %3, "
                            "to_date('%4','DD.MM.YYYY'), extract(month from to_date('%4',"
                            "'DD.MM.YYYY')), extract(year from to_date('%4','DD.MM.YYYY')), %5, "
                            "150, %6)")
                 .arg(group)
                 .arg(kind)
                 .arg(w)
                 .arg(date)
                 .arg(hours)
                 .arg(night));
    }
    // Inserts an hours row directly, bypassing any rebuild. The fixture uses it for stale rows and
    // rows of other months.
    void hoursRow(const QString& columns, const QString& values) {
        exec(QStringLiteral("insert into accounts_dep.h_tabel(%1) values (%2)")
                 .arg(columns, values));
    }

    // Every kind of record and row: several records of a day, two shifts on one day, 0 hours,
    // overtime, the first and last day of the month, records of the neighbouring months,
    // stale rows (a worker without records, a key's second row), the other kind of rows, and
    // rows of other months.
    void fixture() {
        // Two records on one day for the same worker and shift, so d1 must become 3+5=8.
        record(11, 1, QStringLiteral("01.06.2026"), 3);
        record(11, 1, QStringLiteral("01.06.2026"), 5);
        record(11, 1, QStringLiteral("02.06.2026"), 10);
        // A zero-hour record on the month's last day.
        record(11, 1, QStringLiteral("30.06.2026"), 0);
        // Shift 4 (overtime) gets a row of its own.
        record(11, 4, QStringLiteral("06.06.2026"), 4);
        // Worker 12 has two shifts on the same day, which means two rows.
        record(12, 2, QStringLiteral("15.06.2026"), 8);
        record(12, 3, QStringLiteral("15.06.2026"), 2);
        record(12, 1, QStringLiteral("30.06.2026"), 8);
        // These dates fall just outside June and must not reach its rows.
        record(13, 1, QStringLiteral("31.05.2026"), 7);
        record(13, 1, QStringLiteral("01.07.2026"), 6);
        // A stale row for worker 13, who has no June records. It is removed because each rebuild
        // starts by deleting the month's rows of its kind.
        hoursRow(QStringLiteral("w_id, smena, month, year, d3"),
                 QStringLiteral("13, 1, 6, 2026, 9"));
        // These are two rows with the same key (11, shift 1, June). Both are deleted and one fresh
        // row is written.
        hoursRow(QStringLiteral("w_id, smena, month, year, d1, d9"),
                 QStringLiteral("11, 1, 6, 2026, 1, 2"));
        hoursRow(QStringLiteral("w_id, smena, month, year, d1"),
                 QStringLiteral("11, 1, 6, 2026, 4"));
        // A May row, which the June rebuilds must leave alone.
        hoursRow(QStringLiteral("w_id, smena, month, year, d31"),
                 QStringLiteral("13, 1, 5, 2026, 7"));

        // Two maintenance records with the same key on the same day sum to 7 hours.
        work(11, 7777, 0, 501, QStringLiteral("01.06.2026"), 4);
        work(11, 7777, 0, 501, QStringLiteral("01.06.2026"), 3);
        // The night flag and the group are both part of the key, so these records form separate
        // rows.
        work(11, 7777, 1, 501, QStringLiteral("02.06.2026"), 5);
        work(11, 7777, 0, 502, QStringLiteral("02.06.2026"), 1);
        work(11, 7778, 0, 502, QStringLiteral("30.06.2026"), 8);
        work(12, 7777, 0, 502, QStringLiteral("31.05.2026"), 2);
        work(12, 7777, 0, 502, QStringLiteral("01.07.2026"), 2);
        // A stale time-paid row for worker 13. No smena is given here, and the tests later count
        // it among the smena=0 rows.
        hoursRow(QStringLiteral("w_id, i_type, i_night, id_nom, month, year, d4"),
                 QStringLiteral("13, 7777, 0, 501, 6, 2026, 6"));
        hoursRow(QStringLiteral("w_id, i_type, i_night, id_nom, month, year, d1"),
                 QStringLiteral("11, 7777, 0, 501, 6, 2026, 1"));
        // A July time-paid row, outside the month being rebuilt.
        hoursRow(QStringLiteral("w_id, i_type, i_night, id_nom, month, year, d2"),
                 QStringLiteral("12, 7777, 0, 502, 7, 2026, 2"));
    }

    // All rows of the hours table, without their ids, in one order.
    QStringList rows() {
        // Each row is rendered as its key columns and d1..d31 joined by '/', with NULL days shown
        // as '-'. Sorting by that text makes the list independent of ids and insertion order.
        QStringList days;
        for (int d = 1; d <= 31; ++d)
            days << QStringLiteral("coalesce(d%1::text,'-')").arg(d);
        QSqlQuery q = dm->ADO_DB.query(
            QStringLiteral("select concat_ws('/', w_id, smena, month, year, i_type, i_night, "
                           "coalesce(id_nom::text,'-'), %1) as r from accounts_dep.h_tabel "
                           "order by 1")
                .arg(days.join(QLatin1Char(','))));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // The production rebuild as the hours timesheet's window sends it, one statement per
    // worker, shift and day.
    void rebuildShiftsByDays(const Month& m) {
        // Reference rebuild. It first deletes the month's shift rows (smena>0). Then, for each
        // day, it sums hours per shift and worker and writes them into that day's column. For
        // example, worker 11 shift 1 gets a new row with d1=8 on day 1, and on day 2 that same row
        // is updated to d2=10.
        Database& db = dm->ADO_DB;
        const QString M = QString::number(m.month), Y = QString::number(m.year);
        db.exec(QStringLiteral("delete from accounts_dep.h_tabel where smena>0 and month=") + M +
                QStringLiteral(" and year=") + Y);
        for (int i = 1; i <= m.days(); ++i) {
            QSqlQuery dt =
                db.query(QStringLiteral(
                             " select smena, w_id, sum(time) as tim from accounts_dep.smena where "
                             "data=:data group by smena,w_id;"),
                         {{QStringLiteral("data"), QDate(m.year, m.month, i)}}, false);
            // The day's groups are read in full before any of the count, update or insert
            // statements run on the same database.
            QList<QStringList> pairs;
            while (dt.next())
                pairs << QStringList{dt.value(0).toString(), dt.value(1).toString(),
                                     dt.value(2).toString()};
            for (const QStringList& p : pairs) {
                const QString s = p[0], w = p[1], tim = p[2];
                const int cnt =
                    db.scalar(QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel "
                                             "h_tabel where w_id=") +
                              w + QStringLiteral(" and smena=") + s +
                              QStringLiteral(" and month=") + M + QStringLiteral(" and year=") + Y)
                        .toInt();
                // An existing row for the key is updated in that day's column. If there were
                // duplicate rows, all of them would get the value. With no row, a new one is
                // inserted.
                if (cnt != 0)
                    db.exec(QStringLiteral("update accounts_dep.h_tabel set d%1='").arg(i) + tim +
                            QStringLiteral("' where w_id=") + w + QStringLiteral(" and smena=") +
                            s + QStringLiteral(" and month=") + M + QStringLiteral(" and year=") +
                            Y);
                else
                    db.exec(QStringLiteral("insert into accounts_dep.h_tabel(smena, w_id, month, "
                                           "year, d%1) values(")
                                .arg(i) +
                            s + QStringLiteral(", ") + w + QStringLiteral(", ") + M +
                            QStringLiteral(", ") + Y + QStringLiteral(", ") + tim +
                            QStringLiteral(")"));
            }
        }
    }

    // The time-paid rebuild as the piece-work timesheet's window sends it.
    void rebuildTimePaidByDays(const Month& m) {
        // Reference time-paid rebuild. It follows the same pattern, but deletes smena=0 rows and
        // keys them by worker, kind, night flag and group.
        Database& db = dm->ADO_DB;
        const QString M = QString::number(m.month), Y = QString::number(m.year);
        db.exec(QStringLiteral("delete from accounts_dep.h_tabel where smena=0 and month=") + M +
                QStringLiteral(" and year=") + Y);
        for (int i = 1; i <= m.days(); ++i) {
            QSqlQuery dt = db.query(
                QStringLiteral(" select f.id_p, f.id_o, f.i_night, sum(f.cnt) as tim, f.id_nom "
                               "from accounts_dep.fatigue f where f.d_date =:data group by "
                               "f.id_p, f.id_o, f.i_night, f.id_nom order by id_p;"),
                {{QStringLiteral("data"), QDate(m.year, m.month, i)}}, false);
            QList<QStringList> rows;
            while (dt.next())
                rows << QStringList{dt.value(0).toString(), dt.value(1).toString(),
                                    dt.value(2).toString(), dt.value(3).toString(),
                                    dt.value(4).toString()};
            for (const QStringList& r : rows) {
                // The same WHERE clause serves both the count and the update, so they always match
                // the same rows.
                const QString key =
                    QStringLiteral(" where w_id=") + r[0] + QStringLiteral(" and i_type=") + r[1] +
                    QStringLiteral(" and i_night=") + r[2] + QStringLiteral(" and month=") + M +
                    QStringLiteral(" and year=") + Y + QStringLiteral(" and id_nom=") + r[4];
                const int cnt = db.scalar(QStringLiteral("select count(w_id) as cnt from "
                                                         "accounts_dep.h_tabel h_tabel") +
                                          key)
                                    .toInt();
                if (cnt != 0)
                    db.exec(QStringLiteral("update accounts_dep.h_tabel set d%1=").arg(i) + r[3] +
                            key);
                else
                    db.exec(QStringLiteral("insert into accounts_dep.h_tabel(i_type, w_id, "
                                           "i_night, month, year, d%1, id_nom) values(")
                                .arg(i) +
                            r[1] + QStringLiteral(", ") + r[0] + QStringLiteral(", ") + r[2] +
                            QStringLiteral(", ") + M + QStringLiteral(", ") + Y +
                            QStringLiteral(", ") + r[3] + QStringLiteral(",") + r[4] +
                            QStringLiteral(")"));
            }
        }
    }

    // The rows the day-by-day statements leave (undone afterwards).
    QStringList rowsByDays(void (RebuildTest::*rebuild)(const Month&), const Month& m) {
        // The transaction is never committed, so the reference rows are rolled back and the test's
        // own rebuild starts from the fixture.
        Transaction undo(dm->ADO_DB);
        (this->*rebuild)(m);
        return rows();
    }
};

TEST_F(RebuildTest, TheShiftRebuildLeavesTheRowsOfTheDayByDayStatements) {
    fixture();
    const QStringList expected = rowsByDays(&RebuildTest::rebuildShiftsByDays, kJune);
    // The reference result must differ from the fixture; otherwise the comparison below would not
    // show that stale rows get mended.
    ASSERT_NE(expected, rows());  // the fixture's stale rows are there to be mended
    timesheets::rebuildShiftHours(dm->ADO_DB, kJune);
    EXPECT_EQ(rows(), expected);
    // The hours-row check for June must report nothing, as an empty string.
    EXPECT_EQ(test::hoursRowsDiffer(dm->ADO_DB, kJune.first()), QString());
    // Overtime (shift 4) rows are written, maintenance rows and other months stay.
    EXPECT_EQ(scalar(QStringLiteral("select d6 from accounts_dep.h_tabel where w_id=11 and "
                                    "smena=4 and month=6"))
                  .toInt(),
              4);
    // Both smena=0 June rows from the fixture are kept.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel where smena=0 "
                                    "and month=6"))
                  .toInt(),
              2);
    // The May row keeps its d31=7.
    EXPECT_EQ(scalar(QStringLiteral("select d31 from accounts_dep.h_tabel where w_id=13 and "
                                    "smena=1 and month=5"))
                  .toInt(),
              7);
}

TEST_F(RebuildTest, TheTimePaidRebuildLeavesTheRowsOfTheDayByDayStatements) {
    fixture();
    const QStringList expected = rowsByDays(&RebuildTest::rebuildTimePaidByDays, kJune);
    // The three shift rows of June from the fixture remain, including the stale one and the
    // duplicate key.
    ASSERT_NE(expected, rows());
    timesheets::rebuildTimePaidHours(dm->ADO_DB, kJune);
    EXPECT_EQ(rows(), expected);
    // Production rows stay as they were (the stale ones too: they are the other rebuild's).
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel where smena>0 "
                                    "and month=6"))
                  .toInt(),
              3);
}

// The records of 31 December count toward December, and those of 1 January do not. This leaves one
// shift row (d31=6) and one time-paid row (d31=3).
TEST_F(RebuildTest, TheRebuildsOfDecemberTakeTheRecordsUpToTheNewYear) {
    record(11, 1, QStringLiteral("31.12.2026"), 6);
    record(11, 1, QStringLiteral("01.01.2027"), 5);
    work(11, 7777, 0, 501, QStringLiteral("31.12.2026"), 3);
    work(11, 7777, 0, 501, QStringLiteral("01.01.2027"), 2);
    const Month december{12, 2026};
    const QStringList expectedShifts = rowsByDays(&RebuildTest::rebuildShiftsByDays, december);
    timesheets::rebuildShiftHours(dm->ADO_DB, december);
    EXPECT_EQ(rows(), expectedShifts);
    const QStringList expectedPaid = rowsByDays(&RebuildTest::rebuildTimePaidByDays, december);
    timesheets::rebuildTimePaidHours(dm->ADO_DB, december);
    EXPECT_EQ(rows(), expectedPaid);
    EXPECT_EQ(rows().size(), 2);
}

// April has rows but no records. Each rebuild removes only its own kind of row, so the time-paid
// row survives the shift rebuild and goes only with the time-paid rebuild.
TEST_F(RebuildTest, AMonthWithoutRecordsLosesItsRowsOfThatKindOnly) {
    fixture();
    const Month april{4, 2026};
    hoursRow(QStringLiteral("w_id, smena, month, year, d1"), QStringLiteral("11, 2, 4, 2026, 8"));
    hoursRow(QStringLiteral("w_id, i_type, i_night, id_nom, month, year, d1"),
             QStringLiteral("11, 7778, 0, 501, 4, 2026, 8"));
    const auto count = [&](const QString& kind) {
        return scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel where month=4 "
                                     "and %1")
                          .arg(kind))
            .toInt();
    };
    timesheets::rebuildShiftHours(dm->ADO_DB, april);
    EXPECT_EQ(count(QStringLiteral("smena>0")), 0);
    EXPECT_EQ(count(QStringLiteral("smena=0")), 1);
    timesheets::rebuildTimePaidHours(dm->ADO_DB, april);
    EXPECT_EQ(count(QStringLiteral("true")), 0);
}

// Rows are maintained one save or delete at a time through the two upkeep classes. A full month
// rebuild afterwards must not change any of them.
TEST_F(RebuildTest, TheRebuildsAgreeWithTheUpkeepOfEverySaveAndDelete) {
    // Records come and go through the journal's and the maintenance journal's upkeep.
    HoursUpkeep upkeep(dm->ADO_DB);
    MaintenanceHoursUpkeep paidUpkeep(dm->ADO_DB);
    struct Rec {
        int w, s;
        QDate d;
        int hours;
    };
    // This data includes a zero-hour record on worker 12's shift 3 and two records on one day for
    // worker 11.
    const Rec recs[] = {{11, 1, {2026, 6, 1}, 3},  {11, 1, {2026, 6, 1}, 5},
                        {11, 1, {2026, 6, 2}, 10}, {11, 4, {2026, 6, 6}, 4},
                        {12, 2, {2026, 6, 15}, 8}, {12, 3, {2026, 6, 15}, 0},
                        {13, 1, {2026, 6, 30}, 8}, {13, 1, {2026, 6, 29}, 2}};
    for (const Rec& r : recs) {
        record(r.w, r.s, r.d.toString(QStringLiteral("dd.MM.yyyy")), r.hours);
        upkeep.recomputeOnSave(r.w, r.s, r.d);
    }
    // One of two records of a day, the only record of a day, and a worker's last record.
    exec(
        QStringLiteral("delete from accounts_dep.smena where w_id=11 and data='2026-06-01' "
                       "and time=3"));
    // Three delete cases are covered here: one of the two records of a day, the only record of a
    // day, and the last record of worker 11's shift 4.
    upkeep.recomputeOnDelete(11, 1, {2026, 6, 1});
    exec(QStringLiteral("delete from accounts_dep.smena where w_id=13 and data='2026-06-29'"));
    upkeep.recomputeOnDelete(13, 1, {2026, 6, 29});
    exec(QStringLiteral("delete from accounts_dep.smena where w_id=11 and smena=4"));
    upkeep.recomputeOnDelete(11, 4, {2026, 6, 6});

    // Built from the same four values that are passed to work() for each worker.
    const MaintenanceKey a{11, 7777, 0, 501}, b{12, 7778, 1, 502};
    work(11, 7777, 0, 501, QStringLiteral("01.06.2026"), 4);
    paidUpkeep.recompute(a, {2026, 6, 1});
    work(11, 7777, 0, 501, QStringLiteral("01.06.2026"), 3);
    paidUpkeep.recompute(a, {2026, 6, 1});
    work(11, 7777, 0, 501, QStringLiteral("03.06.2026"), 2);
    paidUpkeep.recompute(a, {2026, 6, 3});
    work(12, 7778, 1, 502, QStringLiteral("10.06.2026"), 6);
    paidUpkeep.recompute(b, {2026, 6, 10});
    exec(QStringLiteral("delete from accounts_dep.fatigue where id_p=11 and d_date='2026-06-03'"));
    // The calls made after a delete pass true as the third argument.
    paidUpkeep.recompute(a, {2026, 6, 3}, true);
    exec(QStringLiteral("delete from accounts_dep.fatigue where id_p=12"));
    paidUpkeep.recompute(b, {2026, 6, 10}, true);

    // Must not be empty, so that the equality below actually tests something.
    const QStringList kept = rows();
    ASSERT_FALSE(kept.isEmpty());
    timesheets::rebuildShiftHours(dm->ADO_DB, kJune);
    timesheets::rebuildTimePaidHours(dm->ADO_DB, kJune);
    EXPECT_EQ(rows(), kept);
}

// A trigger refuses any hours-row insert for worker 99. Worker 12 can still be inserted. The rows
// must be exactly as before even so, which means the delete and worker 12's write are rolled back
// along with the failure.
TEST_F(RebuildTest, ARebuildThatFailsLeavesTheMonthAsItWas) {
    fixture();
    timesheets::rebuildShiftHours(dm->ADO_DB, kJune);
    timesheets::rebuildTimePaidHours(dm->ADO_DB, kJune);
    const QStringList before = rows();
    // The hours rows of worker 99 cannot be written.
    exec(
        QStringLiteral("create function accounts_dep.refuse_worker_99() returns trigger language "
                       "plpgsql as $$ begin if "
                       "new.w_id = 99 then raise exception 'refused'; end if; return new; end $$"));
    exec(
        QStringLiteral("create trigger refuse before insert on accounts_dep.h_tabel for each row "
                       "execute function accounts_dep.refuse_worker_99()"));
    record(99, 1, QStringLiteral("05.06.2026"), 8);
    record(12, 1, QStringLiteral("05.06.2026"), 8);
    work(99, 7777, 0, 501, QStringLiteral("05.06.2026"), 8);
    work(12, 7777, 0, 501, QStringLiteral("05.06.2026"), 8);
    EXPECT_THROW(timesheets::rebuildShiftHours(dm->ADO_DB, kJune), DbError);
    EXPECT_EQ(rows(), before);
    EXPECT_THROW(timesheets::rebuildTimePaidHours(dm->ADO_DB, kJune), DbError);
    EXPECT_EQ(rows(), before);
}

TEST_F(RebuildTest, ARebuildReportsEachStepUpToTheLast) {
    fixture();
    std::vector<std::pair<int, int>> steps;
    // The callback receives (step, total). The steps must increase strictly, and the last one must
    // equal the total.
    timesheets::rebuildShiftHours(dm->ADO_DB, kJune, [&](int s, int n) {
        steps.push_back({s, n});
    });
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().first, steps.back().second);
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_GT(steps[i].first, steps[i - 1].first);
}

TEST_F(RebuildTest, ASaveOfTheMonthWaitsUntilARebuildOnAnotherWorkstationIsDone) {
    // Records of the month without any hours rows yet: the rebuild writes the worker's row.
    record(11, 1, QStringLiteral("01.06.2026"), 3);
    record(11, 1, QStringLiteral("02.06.2026"), 5);
    // The backend pid of this test's connection. The other thread uses it to see whether this
    // connection is waiting on a lock.
    const qlonglong pid = scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
    const QString connection = db->connectionString();

    // The other workstation rebuilds the month and keeps its transaction open until the save
    // here either waits for it or is done.
    std::atomic<bool> rebuilt = false, failed = false, saved = false, sawWait = false;
    // The other workstation opens its own connection and rebuilds inside a transaction it has not
    // committed. It then polls pg_stat_activity until this connection waits on a Lock or the save
    // has finished. The `saved` check lets the thread commit even if no wait ever happens; in that
    // case sawWait stays false and the test fails.
    std::thread other([&] {
        try {
            Database odb{QString()};
            odb.setConnectionString(connection);
            odb.open();
            Transaction tx(odb);
            timesheets::rebuildShiftHours(odb, kJune);
            rebuilt = true;
            while (!sawWait && !saved) {
                sawWait = odb.scalar(QStringLiteral("select count(*) from pg_stat_activity "
                                                    "where pid=%1 and wait_event_type='Lock'")
                                         .arg(pid))
                              .toInt() > 0;
                if (!sawWait)
                    QThread::msleep(5);
            }
            tx.commit();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            failed = true;
        }
    });
    // The save starts only once the rebuild has written its row (or has failed).
    while (!rebuilt && !failed)
        QThread::msleep(5);
    // The worker's next record, saved while the rebuild's row is not committed yet: its upkeep
    // must not write a row of its own beside the rebuild's.
    record(11, 1, QStringLiteral("03.06.2026"), 7);
    // This save has to wait for the other transaction. After the commit, it should update the
    // rebuild's row rather than add a second one, which leaves exactly one row.
    HoursUpkeep(dm->ADO_DB).recomputeOnSave(11, 1, {2026, 6, 3});
    saved = true;
    other.join();

    EXPECT_TRUE(sawWait);
    EXPECT_EQ(test::hoursRowsDiffer(dm->ADO_DB, kJune.first()), QString());
    EXPECT_EQ(rows().size(), 1);
}

}  // namespace
