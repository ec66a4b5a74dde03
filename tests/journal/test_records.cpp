// Production records: the statements of the entry dialog, the duplicate rule (also between two
// workstations), the hours upkeep of saves, changes and deletes, and the acceptance toggle.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <barrier>
#include <functional>
#include <thread>

#include "data/datamodule.h"
#include "data/hours.h"
#include "journal/auxiliary.h"
#include "journal/painting.h"
#include "journal/records.h"
#include "tests/journal/journal_fixture.h"
#include "tests/support/hourscheck.h"

using namespace korvet;
using korvet::test::entry;
using korvet::test::JournalDbTest;

// Prices are stored as text with a dot and shown with a comma, rounded to four places, ties to the
// even digit, with trailing zeros dropped. For example, 1.03125 sits exactly between 1.0312 and
// 1.0313 and goes to the even 1.0312, and 12.0 gives "12". The case 0.85 * 1.2 checks that the
// double's tiny error does not leak into the text.
TEST(RecordPrices, AreRoundedToFourPlacesHalfToEven) {
    const struct {
        double price;
        const char* sql;
        const char* shown;
    } cases[] = {{0.123456, "0.1235", "0,1235"},
                 {1.03125, "1.0312", "1,0312"},
                 {2.4, "2.4", "2,4"},
                 {0.85 * 1.2, "1.02", "1,02"},
                 {0.0, "0", "0"},
                 {12.0, "12", "12"}};
    for (const auto& c : cases) {
        EXPECT_EQ(records::priceText(c.price), QString::fromLatin1(c.sql)) << c.price;
        EXPECT_EQ(records::shownPrice(c.price), QString::fromLatin1(c.shown)) << c.price;
    }
    // shownSum rounds the product, not the price first: 3 × 0.123456 = 0.370368 gives "0,3704",
    // whereas rounding the price to 0.1235 first would give 0,3705.
    EXPECT_EQ(records::shownSum(10, 1.25), QStringLiteral("12,5"));
    EXPECT_EQ(records::shownSum(3, 0.123456), QStringLiteral("0,3704"));
}

// Only the exact lower-case "ok" and the lower-case Cyrillic word turn into "no". Every other
// value becomes "ok", including an empty one and the upper-case forms.
TEST(RecordRules, AcceptanceToggleAndPaintingAndSpecialOperations) {
    const struct {
        const char* before;
        const char* after;
    } toggles[] = {{"no", "ok"}, {"ok", "no"}, {"да", "no"},
                   {"", "ok"},   {"OK", "ok"}, {"Да", "ok"}};
    for (const auto& t : toggles)
        EXPECT_EQ(records::toggledAcceptance(QString::fromUtf8(t.before)),
                  QString::fromUtf8(t.after))
            << t.before;
    // The painting check looks at the word in the middle part of the operation text, regardless of
    // case, and the second painting word also counts. The welding word does not.
    EXPECT_TRUE(records::isPainting(QStringLiteral("КМ-1; Покраска порошковая; Заготовки")));
    EXPECT_TRUE(records::isPainting(QStringLiteral("x; ПОДКРАСКА; y")));
    EXPECT_FALSE(records::isPainting(QStringLiteral("КМ-1; СВАРКА; Заготовки")));
    // Only the two codes shown are special here; the neighbouring 7778 is not.
    EXPECT_TRUE(records::isSpecialOperation(7779));
    EXPECT_TRUE(records::isSpecialOperation(7780));
    EXPECT_FALSE(records::isSpecialOperation(7778));
    // With a third argument of 1, operationText joins the product caption, the operation kind and
    // the fixed third part with "; ".
    EXPECT_EQ(records::operationText(QStringLiteral("КМ-2"), QStringLiteral("СВАРКА"), 1),
              QStringLiteral("КМ-2; СВАРКА; Заготовки"));
}

// Each case starts from a complete entry and blanks one field. A field holding only spaces counts
// as empty, and a painting operation also needs a colour.
TEST(RecordRules, EveryRequiredFieldMustBeFilled) {
    struct Case {
        const char* what;
        std::function<void(records::Entry&)> change;
        bool filled;
    };
    const Case cases[] = {
        {"all filled", [](records::Entry&) {}, true},
        {"no worker", [](records::Entry& e) { e.worker = QStringLiteral("  "); }, false},
        {"no operation", [](records::Entry& e) { e.operation.clear(); }, false},
        {"no quantity", [](records::Entry& e) { e.quantity.clear(); }, false},
        {"no rejects", [](records::Entry& e) { e.rejects = QStringLiteral(" "); }, false},
        {"no hours", [](records::Entry& e) { e.hours.clear(); }, false},
        {"painting without colour",
         [](records::Entry& e) { e.operation = QStringLiteral("КМ-2; покраска; Заготовки"); },
         false},
        {"painting with colour",
         [](records::Entry& e) {
             e.operation = QStringLiteral("КМ-2; покраска; Заготовки");
             e.colour = QStringLiteral("3020");
         },
         true},
    };
    for (const auto& c : cases) {
        records::Entry e = entry(11, 301, 101);
        c.change(e);
        EXPECT_EQ(records::requiredFilled(e), c.filled) << c.what;
    }
}

// Seeds four workers, two products, two operation kinds and three operations: 301 welds product
// 101, 302 paints product 101 and 303 welds product 102. The doubled quote in worker 14's name is
// SQL literal escaping.
class RecordsTest : public JournalDbTest {
protected:
    void SetUp() override {
        JournalDbTest::SetUp();
        exec(QStringLiteral(
            "insert into accounts_dep.person(id, fio) values (11,'Иванов Иван'),(12,'Петров Пётр'),"
            "(13,'Сидоров Олег'),(14,'О''Коннор Шон')"));
        exec(
            QStringLiteral("insert into cmn_gds_and_srv.gds_and_srv(id, s_caption) values "
                           "(101,'КМ-2'),(102,'ШР-15')"));
        exec(QStringLiteral(
            "insert into accounts_dep.vid_oper(id, vid) values (201,'СВАРКА'),(202,'ПОКРАСКА')"));
        exec(
            QStringLiteral("insert into accounts_dep.oper(id, vid, naimen, i_id) values "
                           "(301,201,0,101),(302,202,0,101),"
                           "(303,201,1,102)"));
    }
    // A record of the worker on operation 301 or 303 (welding) or 302 (painting), on date d in
    // the shift, with the hours and the colour.
    records::Entry record(int worker, int op, int product, const QDate& d, int shift, int hours,
                          const QString& colour = QString()) {
        // The entry builder is chained, and the colour is set for every operation, though only
        // operation 302 is then marked as painting with it.
        auto e = entry(worker, op, product).on(d, shift).hours(hours).colour(colour);
        if (op == 302)
            e.painting(colour);
        // The entry date is today, so the tests do not depend on a fixed entry date. Only the 13th
        // test overrides it.
        return e.enteredOn(QDate::currentDate());
    }
    // Counts rows of the production records table, by default all of them.
    int count(const QString& where = QStringLiteral("true")) {
        return JournalDbTest::count(QStringLiteral("accounts_dep.smena"), where);
    }
    Database& database() { return dm->ADO_DB; }
};

TEST_F(RecordsTest, AddWritesTheRecordAndItsHoursAndRefusesADuplicate) {
    const QDate d(2024, 7, 22);
    int id = 0;
    // A new record comes back with its id, a price of 1.25, acceptance "no", and its 6 hours in
    // the d22 column of worker 11's shift-1 timesheet row.
    ASSERT_EQ(records::save(database(), record(11, 301, 101, d, 1, 6), &id),
              records::SaveResult::Saved);
    EXPECT_GT(id, 0);
    EXPECT_EQ(scalar(QStringLiteral("select cena from accounts_dep.smena where id=%1").arg(id))
                  .toDouble(),
              1.25);
    EXPECT_EQ(
        scalar(QStringLiteral("select ok from accounts_dep.smena where id=%1").arg(id)).toString(),
        QStringLiteral("no"));
    EXPECT_EQ(
        scalar(QStringLiteral("select d22 from accounts_dep.h_tabel where w_id=11 and smena=1"))
            .toInt(),
        6);

    // The same worker, operation, product, date and shift is a duplicate even with other hours.
    // The out id stays 0, no row is added and d22 keeps 6.
    int again = 0;
    EXPECT_EQ(records::save(database(), record(11, 301, 101, d, 1, 2), &again),
              records::SaveResult::Duplicate);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(
        scalar(QStringLiteral("select d22 from accounts_dep.h_tabel where w_id=11 and smena=1"))
            .toInt(),
        6);

    // Another colour, shift or date is another record.
    EXPECT_EQ(
        records::save(database(), record(11, 302, 101, d, 1, 1, QStringLiteral("3020")), nullptr),
        records::SaveResult::Saved);
    EXPECT_EQ(
        records::save(database(), record(11, 302, 101, d, 1, 1, QStringLiteral("9016")), nullptr),
        records::SaveResult::Saved);
    EXPECT_EQ(records::save(database(), record(11, 301, 101, d, 2, 1), nullptr),
              records::SaveResult::Saved);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(
        scalar(QStringLiteral("select d22 from accounts_dep.h_tabel where w_id=11 and smena=1"))
            .toInt(),
        8);
    // An empty text from hoursRowsDiffer is what these tests take as the timesheet agreeing with
    // the records.
    EXPECT_EQ(korvet::test::hoursRowsDiffer(dm->ADO_DB, d), QString());
}

TEST_F(RecordsTest, IncompleteOrNonNumericEntriesWriteNothing) {
    // The completeness check runs before the numeric one. A painting record without a colour is
    // Incomplete, and once a colour is given, "12a" fails as NotANumber.
    records::Entry e = record(11, 302, 101, QDate(2024, 7, 1), 1, 3);  // painting, no colour
    EXPECT_EQ(records::save(database(), e, nullptr), records::SaveResult::Incomplete);
    e.colour = QStringLiteral("12a");
    EXPECT_EQ(records::save(database(), e, nullptr), records::SaveResult::NotANumber);
    e.colour = QStringLiteral("1");
    // A quantity that is not digits only is refused as NotANumber before any statement runs, so no
    // record is written and the person table keeps its four rows.
    e.quantity = QStringLiteral("1); delete from accounts_dep.person; --");
    EXPECT_EQ(records::save(database(), e, nullptr), records::SaveResult::NotANumber);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.person")).toInt(), 4);
}

// Two records differing only in worker (11 and 12) are set up, so turning one into the other's
// values makes a duplicate.
TEST_F(RecordsTest, ChangeAndCopyFollowTheDuplicateRule) {
    const QDate d(2024, 7, 22);
    int a = 0, b = 0;
    records::save(database(), record(11, 301, 101, d, 1, 4), &a);
    records::save(database(), record(12, 301, 101, d, 1, 4), &b);

    // Changing b into a's values is refused; saving b unchanged is allowed.
    EXPECT_EQ(records::save(database(), changeOf(b, record(11, 301, 101, d, 1, 4)), nullptr),
              records::SaveResult::Duplicate);
    int saved = 0;
    EXPECT_EQ(records::save(database(), changeOf(b, record(12, 301, 101, d, 1, 5)), &saved),
              records::SaveResult::Saved);
    EXPECT_EQ(saved, b);
    EXPECT_EQ(
        scalar(QStringLiteral("select time from accounts_dep.smena where id=%1").arg(b)).toInt(),
        5);

    // A copy with unchanged values is a duplicate; with another date it is a new record.
    records::Entry copy = record(11, 301, 101, d, 1, 4);
    // A copy is checked like a new record: with unchanged values it collides with a, and with the
    // next day it gets an id of its own.
    copy.mode = EditMode::Copy;
    EXPECT_EQ(records::save(database(), copy, nullptr), records::SaveResult::Duplicate);
    copy.date = d.addDays(1);
    EXPECT_EQ(records::save(database(), copy, &saved), records::SaveResult::Saved);
    EXPECT_NE(saved, a);
    EXPECT_EQ(count(), 3);
}

// Worker 11 has the 22nd (record a) and the 23rd in July. Moving a must recompute the day and row
// it left, not only the one it joins.
TEST_F(RecordsTest, ChangingWorkerOrDateRecomputesTheDayTheRecordLeft) {
    const QDate d(2024, 7, 22);
    int a = 0;
    records::save(database(), record(11, 301, 101, d, 1, 4), &a);
    records::save(database(), record(11, 303, 102, d.addDays(1), 1, 3), nullptr);

    // Moved to another worker: worker 11 keeps only the 23rd.
    ASSERT_EQ(records::save(database(), changeOf(a, record(12, 301, 101, d, 1, 4)), nullptr),
              records::SaveResult::Saved);
    EXPECT_EQ(korvet::test::hoursRowsDiffer(dm->ADO_DB, d), QString());
    // The left day's column becomes null, not 0, once no record of that worker, shift and day
    // remains.
    EXPECT_TRUE(
        scalar(QStringLiteral("select d22 from accounts_dep.h_tabel where w_id=11 and smena=1"))
            .isNull());

    // Moved to another month and shift: worker 12's July row goes.
    ASSERT_EQ(records::save(database(), changeOf(a, record(12, 301, 101, QDate(2024, 8, 1), 3, 4)),
                            nullptr),
              records::SaveResult::Saved);
    EXPECT_EQ(scalar(QStringLiteral(
                         "select count(*) from accounts_dep.h_tabel where w_id=12 and month=7"))
                  .toInt(),
              0);
    EXPECT_EQ(korvet::test::hoursRowsDiffer(dm->ADO_DB, d), QString());
    EXPECT_EQ(korvet::test::hoursRowsDiffer(dm->ADO_DB, QDate(2024, 8, 1)), QString());
}

TEST_F(RecordsTest, DeleteRemovesTheRecordWithItsHoursAndAcceptanceToggles) {
    const QDate d(2024, 7, 22);
    int a = 0, b = 0;
    records::save(database(), record(11, 301, 101, d, 1, 4), &a);
    records::save(database(), record(11, 303, 102, d, 1, 3), &b);
    // remove takes the record's worker, shift and date so the hours of that day can be summed
    // again. Removing a leaves b's 3 hours in d22.
    records::remove(database(), a, 11, 1, d);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select d22 from accounts_dep.h_tabel where w_id=11")).toInt(),
              3);
    // With the last record of the row gone, the whole timesheet row of worker 11 is deleted.
    records::remove(database(), b, 11, 1, d);
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel where w_id=11")).toInt(),
        0);

    int c = 0;
    records::save(database(), record(12, 301, 101, d, 1, 4), &c);
    // The stored value is whatever toggledAcceptance returns, so one toggle gives "ok" and a
    // second gives "no" again.
    records::setAcceptance(database(), c, records::toggledAcceptance(QStringLiteral("no")));
    EXPECT_EQ(
        scalar(QStringLiteral("select ok from accounts_dep.smena where id=%1").arg(c)).toString(),
        QStringLiteral("ok"));
    records::setAcceptance(database(), c, records::toggledAcceptance(QStringLiteral("ok")));
    EXPECT_EQ(
        scalar(QStringLiteral("select ok from accounts_dep.smena where id=%1").arg(c)).toString(),
        QStringLiteral("no"));
}

// The record put in directly has the largest int as hours and no timesheet row. Adding 5 hours
// overflows the day's sum, the save throws, and the insert is rolled back with it.
TEST_F(RecordsTest, AFailingHoursUpkeepLeavesNoRecordBehind) {
    // The hours row cannot take the day's sum: the insert of the record is undone as well.
    exec(
        QStringLiteral("insert into accounts_dep.smena(w_id, i_id, o_id, data, smena, time) "
                       "values (13, 101, 303, '2024-07-22', 1, 2147483647)"));
    EXPECT_THROW(records::save(database(), record(13, 301, 101, QDate(2024, 7, 22), 1, 5), nullptr),
                 DbError);
    EXPECT_EQ(count(QStringLiteral("w_id=13")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel")).toInt(), 0);
}

// Each thread plays a workstation with its own connection. The barrier starts both saves of a
// phase together, and the second wait keeps the phases apart.
TEST_F(RecordsTest, TwoWorkstationsSavingTheSameRecordAtOnceSaveItOnce) {
    constexpr int kRounds = 10;
    std::barrier sync(2);
    std::atomic<int> saved{0}, duplicates{0}, errors{0};
    auto workstation = [&](int n) {
        // The connection name carries the database name and the thread number, so the two
        // connections do not clash.
        Database other(QStringLiteral("ws_%1_%2").arg(db->name()).arg(n));
        other.setConnectionString(db->connectionString());
        other.open();
        for (int r = 0; r < kRounds; ++r) {
            // First phase: each thread saves a different worker (11 or 12), then a record of
            // worker 14 on the same day and shift in its own colour. Both of those are saved and
            // both add to one timesheet row.
            sync.arrive_and_wait();
            try {
                const auto res = records::save(
                    other, record(11 + n, 301, 101, QDate(2024, 5, 1 + r), 1, 2), nullptr);
                (res == records::SaveResult::Saved ? saved : duplicates)++;
                // Both workstations also save one record of the same worker each round.
                records::save(
                    other,
                    record(14, 303, 102, QDate(2024, 5, 1 + r), 2, 1 + n, QString::number(n)),
                    nullptr);
            } catch (const std::exception& e) {
                ++errors;
                ADD_FAILURE() << e.what();
            }
            // Second phase: both threads save the identical record of worker 13, so exactly one is
            // Saved and the other must see a Duplicate.
            sync.arrive_and_wait();
            try {
                const auto res = records::save(
                    other, record(13, 301, 101, QDate(2024, 6, 1 + r), 1, 2), nullptr);
                (res == records::SaveResult::Saved ? saved : duplicates)++;
            } catch (const std::exception& e) {
                ++errors;
                ADD_FAILURE() << e.what();
            }
        }
    };
    std::thread t1(workstation, 0), t2(workstation, 1);
    t1.join();
    t2.join();
    EXPECT_EQ(errors.load(), 0);
    // One duplicate a round comes only from worker 13. Worker 14 gets two records a round, and the
    // May and June timesheets must still agree with the records.
    EXPECT_EQ(duplicates.load(), kRounds);  // the same record of worker 13, once a round
    EXPECT_EQ(count(QStringLiteral("w_id=13")), kRounds);
    EXPECT_EQ(count(QStringLiteral("w_id=14")), 2 * kRounds);
    EXPECT_EQ(korvet::test::hoursRowsDiffer(dm->ADO_DB, QDate(2024, 5, 1)), QString());
    EXPECT_EQ(korvet::test::hoursRowsDiffer(dm->ADO_DB, QDate(2024, 6, 1)), QString());
}

// Working rows (the auxiliary workers of a record, a painting operator's groups) that two
// workstations pay at the same moment are paid once: the second finds them paid.
TEST_F(RecordsTest, TwoWorkstationsPayingTheSameWorkingRowsPayThemOnce) {
    // Only workstation 0 adds the three rows of a round, then both pay them at once. Exactly one
    // payment may take the rows, so the total paid is 3 a round.
    constexpr int kRounds = 8;
    struct Kind {
        const char* what;
        // Three working rows of the round's owner.
        std::function<void(Database&, int round)> add;
        // Pays the owner's rows; the number of rows paid.
        std::function<int(Database&, int round)> pay;
        // Selects the records a payment writes, by operation code: auxiliary payments write one
        // record per row, a painting payment one per save.
        QString records;  // the records the payments write
        int recordsPerRound;
    };
    const QDate d(2024, 3, 4);
    const Kind kinds[] = {
        {"auxiliary workers",
         [](Database& c, int r) {
             for (int w : {11, 12, 13})
                 ASSERT_TRUE(auxiliary::addRow(c, 5000 + r, w, 1.5, 2));
         },
         [&](Database& c, int r) {
             // The owner key 5000 + r changes each round, so each round pays fresh rows. save
             // returns how many rows it paid.
             return auxiliary::save(c, {5000 + r, 101, 0, d, 1});
         },
         QStringLiteral("o_id=7779"), 3},
        {"painting operator",
         [](Database& c, int) {
             for (int colour : {1, 2, 3})
                 ASSERT_TRUE(painting::addRow(c, {101, 302, colour, 150, 10}, 14, 18, 2));
         },
         [&](Database& c, int) { return painting::save(c, 14, 2, d, d) ? 3 : 0; },
         QStringLiteral("o_id=7780"), 1},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        std::barrier sync(2);
        std::atomic<int> paid{0};
        auto workstation = [&](int n) {
            Database other(QStringLiteral("pay_%1_%2").arg(db->name()).arg(n));
            other.setConnectionString(db->connectionString());
            other.open();
            for (int r = 0; r < kRounds; ++r) {
                if (n == 0)
                    k.add(other, r);
                sync.arrive_and_wait();
                try {
                    paid += k.pay(other, r);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << e.what();
                }
                sync.arrive_and_wait();
            }
        };
        std::thread t1(workstation, 0), t2(workstation, 1);
        t1.join();
        t2.join();
        EXPECT_EQ(paid.load(), 3 * kRounds);
        EXPECT_EQ(count(k.records), k.recordsPerRound * kRounds);
    }
    // After all payments the temporary working tables are empty, so no row was left unpaid or paid
    // twice.
    EXPECT_EQ(JournalDbTest::count(QStringLiteral("accounts_dep.person_temp")), 0);
    EXPECT_EQ(JournalDbTest::count(QStringLiteral("accounts_dep.painting_temp")), 0);
    EXPECT_EQ(korvet::test::hoursRowsDiffer(dm->ADO_DB, d), QString());
}

// A seeded generator makes the 300 mixed steps repeat the same way on each run. Afterwards the
// timesheet must agree with whatever records remain.
TEST_F(RecordsTest, AnySequenceOfRecordsAuxiliaryWorkersAndPaintingOperatorsKeepsTheHoursInStep) {
    QRandomGenerator rng(20240722);
    const int workers[] = {11, 12, 13, 14};
    const struct { int op, product; } ops[] = {{301, 101}, {302, 101}, {303, 102}};
    const QDate first(2024, 2, 1);
    std::vector<int> ids;
    // The records written since the last look (auxiliary workers, painting operators).
    auto takeNewRecords = [&] {
        const int last = ids.empty() ? 0 : *std::max_element(ids.begin(), ids.end());
        Dataset fresh(&dm->ADO_DB,
                      QStringLiteral("select id from accounts_dep.smena where id>%1").arg(last));
        fresh.open();
        for (fresh.first(); !fresh.eof(); fresh.next())
            ids.push_back(fresh.asInt(QStringLiteral("id")));
    };
    for (int step = 0; step < 300; ++step) {
        // Values 0–3 add or copy, 4–6 change, 7–9 delete, 10 pays auxiliary workers and 11 writes
        // a painting operator's record. Any value falls back to an add while no record exists.
        const int what = int(rng.bounded(12));
        if (what == 10 && !ids.empty()) {  // auxiliary workers of a record
            const int id = ids[rng.bounded(quint32(ids.size()))];
            // The auxiliary payment needs the owning record's product, colour, date and shift,
            // read from its stored row.
            Dataset r(&dm->ADO_DB,
                      QStringLiteral("select * from accounts_dep.smena where id=%1").arg(id));
            r.open();
            for (int k = int(rng.bounded(3)); k >= 0; --k)
                auxiliary::addRow(database(), id, workers[rng.bounded(4)], 1.5,
                                  1 + int(rng.bounded(8)));
            auxiliary::save(database(),
                            {id, r.asInt(QStringLiteral("i_id")), r.asInt(QStringLiteral("color")),
                             r.asDate(QStringLiteral("data")), r.asInt(QStringLiteral("smena"))});
            takeNewRecords();
            continue;
        }
        if (what == 11) {  // a painting operator's record
            const int op = workers[rng.bounded(4)];
            for (int k = int(rng.bounded(3)); k >= 0; --k)
                painting::addRow(database(), {101, 302, int(rng.bounded(3)), 150, 10}, op, 18,
                                 1 + int(rng.bounded(8)));
            // Dates are first + 14k + j with k and j in 0..2: 1, 2, 3, 15, 16 and 17 February,
            // then 29 February, 1 and 2 March (2024 being a leap year), so steps cross a month
            // boundary.
            painting::save(database(), op, 1 + int(rng.bounded(4)),
                           first.addDays(int(rng.bounded(3)) * 14 + int(rng.bounded(3))),
                           QDate::currentDate());
            takeNewRecords();
            continue;
        }
        const auto& op = ops[rng.bounded(3)];
        records::Entry e = record(workers[rng.bounded(4)], op.op, op.product,
                                  first.addDays(int(rng.bounded(3)) * 14 + int(rng.bounded(3))),
                                  1 + int(rng.bounded(4)), int(rng.bounded(9)),
                                  op.op == 302 ? QString::number(rng.bounded(3)) : QString());
        if (what < 4 || ids.empty()) {  // add or copy
            e.mode = rng.bounded(2) ? EditMode::Add : EditMode::Copy;
            int id = 0;
            // Only saves that return Saved become candidates; duplicates and refusals are ignored.
            if (records::save(database(), e, &id) == records::SaveResult::Saved)
                ids.push_back(id);
        } else if (what < 7) {  // change
            const int id = ids[rng.bounded(quint32(ids.size()))];
            // A change may be refused as a duplicate; the result is not checked, because only the
            // final timesheet agreement matters.
            records::save(database(), changeOf(id, e), nullptr);
        } else {  // delete, as the journal does: the record's worker, shift and date
            const size_t k = rng.bounded(quint32(ids.size()));
            Dataset r(&dm->ADO_DB,
                      QStringLiteral("select * from accounts_dep.smena where id=%1").arg(ids[k]));
            r.open();
            records::remove(database(), ids[k], r.asInt(QStringLiteral("w_id")),
                            r.asInt(QStringLiteral("smena")), r.asDate(QStringLiteral("data")));
            ids.erase(ids.begin() + long(k));
        }
    }
    // These lower bounds show the sequence really exercised records, auxiliary payments and
    // painting records.
    EXPECT_GT(ids.size(), 10u);
    EXPECT_GT(
        scalar(QStringLiteral("select count(*) from accounts_dep.smena where o_id=7779")).toInt(),
        5);
    EXPECT_GT(
        scalar(QStringLiteral("select count(*) from accounts_dep.smena where o_id=7780")).toInt(),
        5);
    EXPECT_EQ(korvet::test::hoursRowsDiffer(dm->ADO_DB, first), QString());
    // The check itself sees a broken timesheet.
    exec(QStringLiteral("update accounts_dep.h_tabel set d1=coalesce(d1,0)+1 where smena>0"));
    EXPECT_NE(korvet::test::hoursRowsDiffer(dm->ADO_DB, first), QString());
}

TEST_F(RecordsTest, AFailingHoursUpkeepOfADeleteKeepsTheRecord) {
    const QDate d(2024, 7, 22);
    int a = 0;
    records::save(database(), record(11, 301, 101, d, 1, 4), &a);
    // The hours row refuses every change from now on.
    exec(
        QStringLiteral("create function public.refuse() returns trigger language plpgsql as "
                       "$$begin raise exception 'h_tabel is locked'; end$$"));
    exec(
        QStringLiteral("create trigger refuse before insert or update or delete on "
                       "accounts_dep.h_tabel for each statement execute function public.refuse()"));
    // The delete throws and is undone as a whole: the record stays and the timesheet still agrees
    // with it.
    EXPECT_THROW(records::remove(database(), a, 11, 1, d), DbError);
    EXPECT_EQ(count(QStringLiteral("id=%1").arg(a)), 1);
    EXPECT_EQ(korvet::test::hoursRowsDiffer(dm->ADO_DB, d), QString());
}

TEST_F(RecordsTest, AFailingHoursUpkeepOfAChangeLeavesTheRecordAsItWas) {
    const QDate d(2024, 7, 22);
    int a = 0;
    records::save(database(), record(11, 301, 101, d, 1, 4), &a);
    exec(
        QStringLiteral("create function public.refuse() returns trigger language plpgsql as "
                       "$$begin raise exception 'h_tabel is locked'; end$$"));
    exec(
        QStringLiteral("create trigger refuse before insert or update or delete on "
                       "accounts_dep.h_tabel for each statement execute function public.refuse()"));
    // The change to 9 hours fails in its hours upkeep, and the record keeps its 4 hours.
    EXPECT_THROW(records::save(database(), changeOf(a, record(11, 301, 101, d, 1, 9)), nullptr),
                 DbError);
    EXPECT_EQ(count(QStringLiteral("id=%1 and time=4").arg(a)), 1);
}

// One line of the limits table: raw field texts, the final price and the expected result.
struct RangeCase {
    const char* what;
    const char* quantity;
    const char* rejects;
    const char* hours;
    const char* colour;
    double price;
    records::SaveResult result;
};

// A record is refused before any write when a month of such records could not be summed into
// the timesheets' columns: at most 999999 pieces, 24 hours and an amount (quantity × price) of
// 999999,99.
TEST_F(RecordsTest, NumbersAreCheckedAgainstTheLimitsOfARecordBeforeAnyWrite) {
    using R = records::SaveResult;
    // The amount uses the full quantity, not quantity minus rejects: 999999 with 999999 rejects at
    // 2 is refused although nothing would be paid. 999999 × 1.0001 = 1000098.9999 exceeds
    // 999999.99, while 999999 at 0.5 gives 499999.5 and passes. A quantity over the limit is
    // refused even at price 0.
    const RangeCase cases[] = {
        {"rejects above quantity", "10", "11", "1", "", 1, R::RejectsAboveQuantity},
        {"hours of a whole day", "10", "0", "24", "", 1, R::Saved},
        {"hours one above a day", "10", "0", "25", "", 1, R::HoursTooLarge},
        {"hours of 999999999999", "10", "0", "999999999999", "", 1, R::HoursTooLarge},
        {"quantity at the limit", "999999", "0", "1", "", 0.5, R::Saved},
        {"quantity one above the limit", "1000000", "0", "1", "", 0, R::QuantityTooLarge},
        {"quantity of the largest int", "2147483647", "0", "1", "", 0, R::QuantityTooLarge},
        {"rejects one above the limit", "10", "1000000", "1", "", 1, R::RejectsTooLarge},
        {"rejects beyond any integer", "10", "99999999999999999999999", "1", "", 1,
         R::RejectsTooLarge},
        {"colour beyond int", "10", "0", "1", "2147483648", 1, R::ColourTooLarge},
        {"the largest colour", "10", "0", "1", "2147483647", 1, R::Saved},
        {"a sign is not a digit", "-1", "0", "1", "", 1, R::NotANumber},
        {"amount at the limit", "1", "0", "8", "", 999999.99, R::Saved},
        {"amount a kopeck above", "1", "0", "8", "", 1000000, R::AmountTooLarge},
        {"amount of many pieces", "999999", "0", "8", "", 1.0001, R::AmountTooLarge},
        {"rejected pieces count too", "999999", "999999", "8", "", 2, R::AmountTooLarge},
        {"rejects equal to quantity", "3", "3", "1", "", 1, R::Saved},
    };
    // Each case uses its own day, so the accepted cases cannot be duplicates of one another.
    int day = 1, saved = 0;
    for (const auto& c : cases) {
        records::Entry e = record(11, 302, 101, QDate(2024, 7, day++), 1, 0, QStringLiteral("1"));
        e.quantity = QString::fromLatin1(c.quantity);
        e.rejects = QString::fromLatin1(c.rejects);
        e.hours = QString::fromLatin1(c.hours);
        e.finalPrice = c.price;
        if (*c.colour)
            e.colour = QString::fromLatin1(c.colour);
        EXPECT_EQ(records::save(database(), e, nullptr), c.result) << c.what;
        // Every refusal must come with a text to show; an empty text is allowed only for Saved.
        EXPECT_FALSE(records::refusalText(c.result).isEmpty() && c.result != R::Saved) << c.what;
        saved += c.result == R::Saved;
    }
    // Only the accepted cases were written, and their totals still fit a numeric(10,2) column.
    EXPECT_EQ(count(), saved);
    // Whatever was accepted sums into the timesheets' columns.
    EXPECT_EQ(scalar(QStringLiteral("select (sum((kol_vo-brak)*cena)::numeric(10,2) < 1e8 and "
                                    "sum(time)::numeric(10,2) < 1e8)::int from accounts_dep.smena"))
                  .toInt(),
              1);
}

TEST_F(RecordsTest, ASaveOnThe13thIsRightOnAServerThatReadsMonthFirst) {
    // The role setting applies only to new sessions, so a fresh connection is opened to see
    // month-first date parsing.
    exec(QStringLiteral("alter role sys in database %1 set datestyle='ISO, MDY'").arg(db->name()));
    Database fresh(QStringLiteral("mdy_%1").arg(db->name()));
    fresh.setConnectionString(db->connectionString());
    fresh.open();
    const QDate d(2024, 7, 13);
    records::Entry e = record(11, 301, 101, d, 2, 7);
    // The 13th cannot be read as a month, so a day-first text taken month-first would not give 13
    // July.
    e.today = d;  // vvod is written as the text '13.07.2024'
    int id = 0;
    ASSERT_EQ(records::save(fresh, e, &id), records::SaveResult::Saved);
    EXPECT_EQ(
        scalar(QStringLiteral("select vvod::date from accounts_dep.smena where id=%1").arg(id))
            .toDate(),
        d);
    EXPECT_EQ(
        scalar(QStringLiteral("select data from accounts_dep.smena where id=%1").arg(id)).toDate(),
        d);
    // Both the entry date and the work date read back as 13 July, and the 7 hours go to column d13
    // of the July 2024 row.
    EXPECT_EQ(scalar(QStringLiteral("select d13 from accounts_dep.h_tabel where w_id=11 and "
                                    "smena=2 and month=7 and year=2024"))
                  .toInt(),
              7);
    EXPECT_EQ(korvet::test::hoursRowsDiffer(dm->ADO_DB, d), QString());
}

TEST_F(RecordsTest, ADayWhoseHoursWouldNotFitTheTimesheetIsRefusedWithNothingWritten) {
    const QDate d(2024, 7, 22);
    // A record of the day entered before the limits, with its hours row.
    exec(
        QStringLiteral("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, "
                       "data, smena, color, time) values (11, 101, 301, 1.25, 10, 1, "
                       "'2024-07-22', 1, 0, 2147483647)"));
    exec(
        QStringLiteral("insert into accounts_dep.h_tabel(w_id, smena, month, year, d22) values "
                       "(11, 1, 7, 2024, 2147483647)"));
    records::Entry second = record(11, 301, 101, d, 1, 5, QStringLiteral("7"));
    try {
        records::save(database(), second, nullptr);
        FAIL() << "saved";
    } catch (const DbError& e) {
        // The refusal comes as a DbError carrying kDayHoursTooLarge. The record count stays 1 and
        // the cell keeps its value, read as a long long to compare the full figure.
        EXPECT_EQ(e.message(), kDayHoursTooLarge);
    }
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(
        scalar(QStringLiteral("select d22 from accounts_dep.h_tabel where w_id=11 and smena=1"))
            .toLongLong(),
        2147483647LL);
}
