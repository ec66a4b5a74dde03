// Upkeep of the production rows of the monthly hours timesheet after a record is saved or
// deleted, including deletes that leave other days of the month, and two workstations saving
// the first record of a month at once.
#include <gtest/gtest.h>

#include <QDate>
#include <atomic>
#include <barrier>
#include <thread>

#include "data/hours.h"
#include "data/sqltext.h"
#include "tests/support/hourscheck.h"
#include "tests/support/testdb.h"

using namespace korvet;
using korvet::test::DbTest;

class HoursTest : public DbTest {
protected:
    // A production record of worker w in shift s on date d with the given hours.
    int addRecord(int w, int s, const QDate& d, int hours) {
        return scalar(QStringLiteral(
                          "insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, "
                          "data, smena, color, time, vvod, ok, prize, id_doc, id_doc_item, "
                          "f_gds_qty_use, id_gds_use, id_cons_use) values(%1, 7780, 7780, 1, 1, 0, "
                          "to_date('%2', 'DD.MM.YYYY'), %3, 0, %4, current_date, 'no', 0, 0, 0, 0, "
                          "0, 0) returning id")
                          .arg(w)
                          .arg(sql::date(d))
                          .arg(s)
                          .arg(hours))
            .toInt();
    }
    void removeRecord(int id) {
        exec(QStringLiteral("delete from accounts_dep.smena where id=%1").arg(id));
    }
    // The day column (invalid when empty or when there is no row), and the number of rows.
    QVariant day(int w, int s, const QDate& d) {
        return scalar(QStringLiteral("select d%1 from accounts_dep.h_tabel where w_id=%2 and "
                                     "smena=%3 and month=%4 and year=%5")
                          .arg(d.day())
                          .arg(w)
                          .arg(s)
                          .arg(d.month())
                          .arg(d.year()));
    }
    int rows(int w, int s, const QDate& d) {
        return scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel where w_id=%1 and "
                                     "smena=%2 and month=%3 and year=%4")
                          .arg(w)
                          .arg(s)
                          .arg(d.month())
                          .arg(d.year()))
            .toInt();
    }
    void expectRowsMatchRecords(const QDate& anyDay) {
        EXPECT_EQ(korvet::test::hoursRowsDiffer(dm->ADO_DB, anyDay), QString());
    }
};

TEST_F(HoursTest, SaveCreatesTheRowThenUpdatesTheDay) {
    HoursUpkeep hours(dm->ADO_DB);
    const QDate d(2024, 7, 22);
    addRecord(5004, 1, d, 3);
    hours.recomputeOnSave(5004, 1, d);
    EXPECT_EQ(day(5004, 1, d).toInt(), 3);
    EXPECT_TRUE(day(5004, 1, d.addDays(1)).isNull());  // only that day's column is set
    EXPECT_EQ(
        scalar(QStringLiteral("select i_type from accounts_dep.h_tabel where w_id=5004")).toInt(),
        0);

    addRecord(5004, 1, d, 5);
    hours.recomputeOnSave(5004, 1, d);
    EXPECT_EQ(day(5004, 1, d).toInt(), 8);
    EXPECT_EQ(rows(5004, 1, d), 1);

    // Another shift of the same day has its own row.
    addRecord(5004, 2, d, 4);
    hours.recomputeOnSave(5004, 2, d);
    EXPECT_EQ(day(5004, 2, d).toInt(), 4);
    EXPECT_EQ(day(5004, 1, d).toInt(), 8);

    // Zero hours write 0, and the row stays.
    const QDate z(2024, 7, 31);
    addRecord(5005, 3, z, 0);
    hours.recomputeOnSave(5005, 3, z);
    EXPECT_EQ(rows(5005, 3, z), 1);
    EXPECT_TRUE(day(5005, 3, z).isValid() && !day(5005, 3, z).isNull());
    EXPECT_EQ(day(5005, 3, z).toInt(), 0);  // day 31 writes d31
    expectRowsMatchRecords(d);
}

TEST_F(HoursTest, DeleteLowersTheDayEmptiesItOrRemovesTheRowWhenTheMonthIsEmpty) {
    HoursUpkeep hours(dm->ADO_DB);
    const QDate d1(2024, 2, 5), d2(2024, 2, 29);
    const int a = addRecord(7, 1, d1, 3);
    hours.recomputeOnSave(7, 1, d1);
    const int b = addRecord(7, 1, d1, 5);
    hours.recomputeOnSave(7, 1, d1);
    const int c = addRecord(7, 1, d2, 6);
    hours.recomputeOnSave(7, 1, d2);

    removeRecord(b);
    hours.recomputeOnDelete(7, 1, d1);
    EXPECT_EQ(day(7, 1, d1).toInt(), 3);

    // The last record of a day goes: the day is emptied, the other days keep their hours.
    removeRecord(a);
    hours.recomputeOnDelete(7, 1, d1);
    EXPECT_EQ(rows(7, 1, d1), 1);
    EXPECT_TRUE(day(7, 1, d1).isNull());
    EXPECT_EQ(day(7, 1, d2).toInt(), 6);
    expectRowsMatchRecords(d1);

    // The last record of the month goes: so does the row.
    removeRecord(c);
    hours.recomputeOnDelete(7, 1, d2);
    EXPECT_EQ(rows(7, 1, d2), 0);
}

TEST_F(HoursTest, DeleteOfARecordWithoutHoursKeepsTheOtherRecordsOfTheDay) {
    // Records of 0 hours, and records whose hours were never given: the day still has records.
    HoursUpkeep hours(dm->ADO_DB);
    const QDate d(2024, 3, 1);
    for (const bool given : {true, false}) {
        const int w = given ? 8 : 18;
        addRecord(w, 4, d, 0);
        const int x = addRecord(w, 4, d, 0);
        if (!given)
            exec(QStringLiteral("update accounts_dep.smena set time=null where w_id=%1").arg(w));
        hours.recomputeOnSave(w, 4, d);
        removeRecord(x);
        hours.recomputeOnDelete(w, 4, d);
        EXPECT_EQ(rows(w, 4, d), 1) << w;
        EXPECT_EQ(day(w, 4, d).toInt(), 0) << w;
        EXPECT_FALSE(day(w, 4, d).isNull()) << w;
    }
}

TEST_F(HoursTest, MaintenanceRowsAreNeverTouched) {
    HoursUpkeep hours(dm->ADO_DB);
    const QDate d(2024, 7, 22);
    exec(
        QStringLiteral("insert into accounts_dep.h_tabel(w_id, month, year, i_type, i_night, d22) "
                       "values(9, 7, 2024, 7777, 0, 11)"));
    const int r = addRecord(9, 1, d, 2);
    hours.recomputeOnSave(9, 1, d);
    removeRecord(r);
    hours.recomputeOnDelete(9, 1, d);
    EXPECT_EQ(
        scalar(QStringLiteral("select d22 from accounts_dep.h_tabel where w_id=9 and smena=0"))
            .toInt(),
        11);
}

TEST_F(HoursTest, TwoWorkstationsSavingTheFirstRecordAtOnceMakeOneRow) {
    constexpr int kMonths = 12;
    for (int m = 1; m <= kMonths; ++m)
        addRecord(77, 1, QDate(2023, m, 10), 4);

    std::barrier sync(2);
    std::atomic<int> failures{0};
    auto workstation = [&](int n) {
        try {
            TDataModule6 other(QStringLiteral("race_%1_%2").arg(db->name()).arg(n));
            other.ADO_DB.setConnectionString(db->connectionString());
            other.ADO_DB.open();
            HoursUpkeep hours(other.ADO_DB);
            for (int m = 1; m <= kMonths; ++m) {
                sync.arrive_and_wait();
                hours.recomputeOnSave(77, 1, QDate(2023, m, 10));
            }
        } catch (const std::exception& e) {
            ++failures;
            ADD_FAILURE() << e.what();
        }
    };
    std::thread t1(workstation, 1), t2(workstation, 2);
    t1.join();
    t2.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel where w_id=77")).toInt(),
        kMonths);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel where w_id=77 and "
                                    "d10=4"))
                  .toInt(),
              kMonths);
}

TEST_F(HoursTest, TheUpkeepJoinsTheCallersTransactionAndGoesWithItsRollback) {
    HoursUpkeep hours(dm->ADO_DB);
    const QDate d(2024, 7, 22);
    addRecord(10, 1, d, 3);
    hours.recomputeOnSave(10, 1, d);
    // The caller writes a record, keeps the hours up to date, then fails: nothing of it stays.
    try {
        Transaction tx(dm->ADO_DB);
        addRecord(10, 1, d, 5);
        hours.recomputeOnSave(10, 1, d);
        hours.recomputeOnSave(10, 1, d.addDays(1));
        dm->ADO_DB.exec(QStringLiteral("insert into accounts_dep.smena(w_id) values('x')"));
        tx.commit();
        FAIL() << "committed";
    } catch (const DbError&) {
    }
    EXPECT_EQ(day(10, 1, d).toInt(), 3);
    EXPECT_TRUE(day(10, 1, d.addDays(1)).isNull());
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from accounts_dep.smena where w_id=10")).toInt(), 1);
}
