// Maintenance and average piece-rate work: prices of a record, the refusals, the hours rows kept
// in line with the records (also after random edits), one transaction per save and delete, the
// average piece-rate prices of a month, and the journal and its entry dialog as the user works
// them: the day-off box, add, change and delete, and the list's row kept across its rereads.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QRandomGenerator>
#include <atomic>
#include <barrier>
#include <map>
#include <string>
#include <thread>
#include <tuple>

#include "data/datamodule.h"
#include "data/hours.h"
#include "maintenance/fatigue.h"
#include "maintenance/tform24.h"
#include "maintenance/tform25.h"
#include "reference/tform26.h"
#include "reference/tform5.h"
#include "tests/support/appwindows.h"
#include "tests/support/modal.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"

using namespace korvet;
using korvet::test::child;
using korvet::test::click;
using korvet::test::DbTest;
using korvet::test::setText;
using korvet::test::text;

namespace {

class MaintenanceTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The journal lists records by these names, and the dialogs show them once a worker or
        // group is picked.
        exec(
            QStringLiteral("insert into accounts_dep.person(id, fio) values (21,'Гусев Олег'),"
                           "(22,'Дронова Ирина'),(23,'Ершов Пётр')"));
        exec(
            QStringLiteral("insert into cmn_classifier.item(id, s_caption) values "
                           "(501,'Тележки'),(502,'Ящики')"));
    }
    // Builds an entry for a new record. Hours go in as text, as the dialog's field holds them, so
    // the tests can also feed empty or out-of-range text. The norm price is 150 for maintenance
    // and 100 for any other kind, and every price the tests expect derives from these two.
    fatigue::Entry entry(int worker, int kind, int group, int hours, const QDate& d,
                         bool dayOff = false, bool night = false) {
        fatigue::Entry e;
        e.worker = worker;
        e.kind = kind;
        e.group = group;
        e.hours = QString::number(hours);
        e.normPrice = kind == fatigue::kMaintenance ? 150 : 100;
        e.dayOff = dayOff;
        e.night = night;
        e.date = d;
        return e;
    }
    // Saves and expects success, then takes the new record to be the one with the highest id. This
    // holds only while no other connection inserts records at the same time.
    int add(const fatigue::Entry& e) {
        EXPECT_EQ(fatigue::save(dm->ADO_DB, e), fatigue::SaveResult::Saved);
        return scalar(QStringLiteral("select max(id) from accounts_dep.fatigue")).toInt();
    }
    int fatigueRows() {
        return scalar(QStringLiteral("select count(*) from accounts_dep.fatigue")).toInt();
    }
    // The maintenance hours rows as they are, and as the rebuild of the month writes them from
    // the records: key and month -> the 31 day values ("" for an empty day), as plain text so
    // that a difference reads in the test's output.
    using Rows = std::map<std::string, std::string>;
    Rows hoursRows() {
        // concat_ws leaves out NULLs, so each day is coalesced to '' to keep all 31 positions in
        // place. Only rows whose smena is 0 are taken.
        return rows(QStringLiteral(
            "select concat_ws('/', w_id, i_type, i_night, id_nom, month, year), concat_ws(',', "
            "coalesce(d1::text,''),coalesce(d2::text,''),coalesce(d3::text,''),"
            "coalesce(d4::text,''),coalesce(d5::text,''),coalesce(d6::text,''),"
            "coalesce(d7::text,''),coalesce(d8::text,''),coalesce(d9::text,''),"
            "coalesce(d10::text,''),coalesce(d11::text,''),coalesce(d12::text,''),"
            "coalesce(d13::text,''),coalesce(d14::text,''),coalesce(d15::text,''),"
            "coalesce(d16::text,''),coalesce(d17::text,''),coalesce(d18::text,''),"
            "coalesce(d19::text,''),coalesce(d20::text,''),coalesce(d21::text,''),"
            "coalesce(d22::text,''),coalesce(d23::text,''),coalesce(d24::text,''),"
            "coalesce(d25::text,''),coalesce(d26::text,''),coalesce(d27::text,''),"
            "coalesce(d28::text,''),coalesce(d29::text,''),coalesce(d30::text,''),"
            "coalesce(d31::text,'')) from accounts_dep.h_tabel where smena=0"));
    }
    Rows rebuiltRows() {
        // Builds 31 filtered sums, one per day. A day without records sums to NULL and so gives
        // '', as in hoursRows. Records of 3 and 5 hours on the 14th give 8 at position 14.
        QString days;
        for (int d = 1; d <= 31; ++d)
            days += QStringLiteral(
                        "%1coalesce(sum(cnt) filter (where extract(day from d_date)=%2)"
                        "::text,'')")
                        .arg(d == 1 ? QString() : QStringLiteral(","))
                        .arg(d);
        // Groups the records by the same six parts as hoursRows' key, in the same order. Equal
        // maps then mean each hours row matches its records, and no row lacks records or is left
        // over.
        return rows(QStringLiteral("select concat_ws('/', id_p, id_o, i_night, id_nom, "
                                   "extract(month from d_date), extract(year from d_date)), "
                                   "concat_ws(',', ") +
                    days +
                    QStringLiteral(") from accounts_dep.fatigue group by id_p, id_o, i_night, "
                                   "id_nom, extract(month from d_date), extract(year from "
                                   "d_date)"));
    }
    // The map keeps one value per key; a key read twice keeps the last value.
    Rows rows(const QString& sql) {
        Rows out;
        QSqlQuery q = dm->ADO_DB.query(sql);
        while (q.next())
            out[q.value(0).toString().toStdString()] = q.value(1).toString().toStdString();
        return out;
    }
    // Reads one day's cell of a key's hours row. The value is null both when the day is empty and
    // when the row does not exist, so isNull checks either case.
    QVariant day(int worker, int kind, int group, const QDate& d) {
        return scalar(QStringLiteral("select d%1 from accounts_dep.h_tabel where w_id=%2 and "
                                     "i_type=%3 and id_nom=%4 and month=%5 and year=%6")
                          .arg(d.day())
                          .arg(worker)
                          .arg(kind)
                          .arg(group)
                          .arg(d.month())
                          .arg(d.year()));
    }
    // fatigue::remove needs the record's key and date to recompute the hours row the record
    // counted in, so both are read before the record goes. The key is worker, kind, night flag,
    // group, the same order as oldKey.
    void removeRecord(int id) {
        Dataset r(&dm->ADO_DB,
                  QStringLiteral("select * from accounts_dep.fatigue where id=%1").arg(id));
        r.open();
        fatigue::remove(dm->ADO_DB, id,
                        {r.asInt(QStringLiteral("id_p")), r.asInt(QStringLiteral("id_o")),
                         r.asInt(QStringLiteral("i_night")), r.asInt(QStringLiteral("id_nom"))},
                        r.asDate(QStringLiteral("d_date")));
    }
};

// kDay.addDays(-1) is a Sunday, which the tests use as the day the user picks as a day off.
const QDate kDay(2026, 12, 14);  // a Monday

}  // namespace

TEST_F(MaintenanceTest, ThePriceOfAnHourFollowsTheDayOffAndTheNight) {
    const struct {
        int kind;
        bool dayOff, night;
        double price;
        int holiday;
    } cases[] = {
        {fatigue::kAveragePiece, true, false, 200, 1},
        {fatigue::kMaintenance, false, true, 180, 0},
        {fatigue::kMaintenance, true, true, 360, 1},
        {fatigue::kMaintenance, false, false, 150, 0},
    };
    for (const auto& c : cases) {
        const int id = add(entry(21, c.kind, 501, 4, kDay, c.dayOff, c.night));
        Dataset r(&dm->ADO_DB,
                  QStringLiteral("select * from accounts_dep.fatigue where id=%1").arg(id));
        r.open();
        EXPECT_DOUBLE_EQ(r.asDouble(QStringLiteral("price")), c.price) << c.kind << c.night;
        EXPECT_EQ(r.asInt(QStringLiteral("i_holiday")), c.holiday);
        EXPECT_EQ(r.asInt(QStringLiteral("i_night")), c.night ? 1 : 0);
        // Save fills the date, the month column and the shift column itself; none of them is set
        // in the entry.
        EXPECT_EQ(r.asDate(QStringLiteral("d_date")), kDay);
        EXPECT_EQ(r.asInt(QStringLiteral("i_mnth")), 12);
        EXPECT_EQ(r.asInt(QStringLiteral("i_smena")), 1);
    }
}

// Hours and amounts a month of the timesheets could not sum are refused: at most 24 hours and
// an amount (hours × the hour's price) of 999999,99.
TEST_F(MaintenanceTest, IncompleteOrImpossibleHoursAreRefusedAndNothingIsWritten) {
    // The cases cover a missing worker or group (0), zero hours, and hours text that is empty,
    // above 24 or beyond int's range. They also cover amounts above the limit on a workday and on
    // a day off.
    const struct {
        int worker, group;
        const char* hours;
        double normPrice;
        bool dayOff;
        fatigue::SaveResult result;
    } cases[] = {
        {0, 501, "4", 150, false, fatigue::SaveResult::Incomplete},
        {21, 0, "4", 150, false, fatigue::SaveResult::Incomplete},
        {21, 501, "0", 150, false, fatigue::SaveResult::NoHours},
        {21, 501, "", 150, false, fatigue::SaveResult::HoursNotANumber},
        {21, 501, "25", 150, false, fatigue::SaveResult::HoursNotANumber},
        {21, 501, "2147483647", 150, false, fatigue::SaveResult::HoursNotANumber},
        {21, 501, "999999999999", 150, false, fatigue::SaveResult::HoursNotANumber},
        {21, 501, "24", 41666.67, false, fatigue::SaveResult::AmountTooLarge},  // 1000000,08
        {21, 501, "1", 500000, true, fatigue::SaveResult::AmountTooLarge},      // × 2 on a day off
    };
    // The case's hours text and price replace the entry's after it is built, so the 1 passed to
    // entry plays no part. 24 × 41666.67 = 1000000.08 and 1 × 500000 × 2 = 1000000 both exceed
    // 999999.99.
    for (const auto& c : cases) {
        auto e = entry(c.worker, fatigue::kMaintenance, c.group, 1, kDay, c.dayOff);
        e.hours = QString::fromLatin1(c.hours);
        e.normPrice = c.normPrice;
        EXPECT_EQ(fatigue::save(dm->ADO_DB, e), c.result) << c.hours << " " << c.normPrice;
    }
    // No refused save may leave a record or an hours row behind.
    EXPECT_EQ(fatigueRows(), 0);
    EXPECT_TRUE(hoursRows().empty());
    // At the limits: 24 hours at 41666,66 is 999999,84.
    auto e = entry(21, fatigue::kMaintenance, 501, 24, kDay);
    e.normPrice = 41666.66;
    // 24 × 41666.66 = 999999.84 is within the limit, so this save passes and writes 24 to the day.
    EXPECT_EQ(fatigue::save(dm->ADO_DB, e), fatigue::SaveResult::Saved);
    EXPECT_EQ(fatigueRows(), 1);
    EXPECT_EQ(day(21, fatigue::kMaintenance, 501, kDay).toInt(), 24);
}

TEST_F(MaintenanceTest, TheHoursRowOfAKeyFollowsItsRecords) {
    // The first record of a key makes the row, the second raises the day.
    const int a = add(entry(21, fatigue::kMaintenance, 501, 3, kDay));
    EXPECT_EQ(day(21, fatigue::kMaintenance, 501, kDay).toInt(), 3);
    const int b = add(entry(21, fatigue::kMaintenance, 501, 5, kDay));
    EXPECT_EQ(day(21, fatigue::kMaintenance, 501, kDay).toInt(), 8);
    // c falls on the next day, so the row still has a filled day after b goes.
    const int c = add(entry(21, fatigue::kMaintenance, 501, 2, kDay.addDays(1)));
    // Another group of the same worker has its own row.
    add(entry(21, fatigue::kMaintenance, 502, 6, kDay));
    EXPECT_EQ(day(21, fatigue::kMaintenance, 502, kDay).toInt(), 6);

    removeRecord(a);
    // Removing a takes its 3 hours off the day: 8 − 3 = 5.
    EXPECT_EQ(day(21, fatigue::kMaintenance, 501, kDay).toInt(), 5);
    // The day's last record goes: the day empties, the row stays for the other day.
    removeRecord(b);
    EXPECT_TRUE(day(21, fatigue::kMaintenance, 501, kDay).isNull());
    EXPECT_EQ(day(21, fatigue::kMaintenance, 501, kDay.addDays(1)).toInt(), 2);
    // The month's last record of the key goes: so does the row; other groups stay.
    removeRecord(c);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel where id_nom=501"))
                  .toInt(),
              0);
    EXPECT_EQ(day(21, fatigue::kMaintenance, 502, kDay).toInt(), 6);
    // A closing check that the step-by-step upkeep left exactly the rows a full rebuild writes.
    EXPECT_EQ(hoursRows(), rebuiltRows());
}

// The change moves the record to another worker, kind and group. The old key's row must lose its 3
// hours, and with no record left it disappears, so the day reads null.
TEST_F(MaintenanceTest, AChangeToAnotherKeyRecomputesTheOldKeyToo) {
    const int id = add(entry(21, fatigue::kMaintenance, 501, 3, kDay));
    auto e = entry(22, fatigue::kAveragePiece, 502, 7, kDay);
    e.mode = EditMode::Change;
    e.recordId = id;
    // Night 0 matches the record as saved, so oldKey names the row that holds its hours.
    e.oldKey = {21, fatigue::kMaintenance, 0, 501};
    e.oldDate = kDay;
    EXPECT_EQ(fatigue::save(dm->ADO_DB, e), fatigue::SaveResult::Saved);
    EXPECT_TRUE(day(21, fatigue::kMaintenance, 501, kDay).isNull());
    EXPECT_EQ(day(22, fatigue::kAveragePiece, 502, kDay).toInt(), 7);
    EXPECT_EQ(hoursRows(), rebuiltRows());
}

TEST_F(MaintenanceTest, AfterRandomEditsTheHoursRowsAreWhatTheRebuildWrites) {
    // The seed is fixed, so a failing step repeats on every run.
    QRandomGenerator rnd(20261213);
    std::vector<int> ids;
    const int workers[] = {21, 22, 23};
    const int groups[] = {501, 502};
    const int kinds[] = {fatigue::kMaintenance, fatigue::kAveragePiece};
    for (int step = 0; step < 120; ++step) {
        // With no records left only an add can happen; otherwise add, change and remove are
        // equally likely.
        const int what = ids.empty() ? 0 : rnd.bounded(3);
        // Dates fall on the 27th to the 30th of November or December. Edits therefore cross two
        // months, and three workers, two groups and two kinds make keys collide often.
        auto e = entry(workers[rnd.bounded(3)], kinds[rnd.bounded(2)], groups[rnd.bounded(2)],
                       1 + rnd.bounded(8), QDate(2026, 11 + rnd.bounded(2), 27 + rnd.bounded(4)),
                       rnd.bounded(2) == 1, rnd.bounded(2) == 1);
        if (what == 0) {
            ids.push_back(add(e));
        } else if (what == 1) {
            const int id = ids[rnd.bounded(int(ids.size()))];
            Dataset r(&dm->ADO_DB,
                      QStringLiteral("select * from accounts_dep.fatigue where id=%1").arg(id));
            r.open();
            e.mode = EditMode::Change;
            e.recordId = id;
            e.night = r.asInt(QStringLiteral("i_night")) != 0;  // fixed in change mode
            e.oldKey = {r.asInt(QStringLiteral("id_p")), r.asInt(QStringLiteral("id_o")),
                        r.asInt(QStringLiteral("i_night")), r.asInt(QStringLiteral("id_nom"))};
            // The date is kept as well, so a change moves only worker, kind, group, hours and the
            // day-off flag.
            e.oldDate = e.date = r.asDate(QStringLiteral("d_date"));
            ASSERT_EQ(fatigue::save(dm->ADO_DB, e), fatigue::SaveResult::Saved);
        } else {
            const size_t k = size_t(rnd.bounded(int(ids.size())));
            removeRecord(ids[k]);
            // Erasing the id keeps the list in step with the table, so no later step picks a
            // removed record.
            ids.erase(ids.begin() + long(k));
        }
        // Comparing after each step points at the first edit that left the rows out of line.
        ASSERT_EQ(hoursRows(), rebuiltRows()) << "step " << step;
    }
}

TEST_F(MaintenanceTest, ASaveOrDeleteWhoseHoursFailWritesNothing) {
    // The record is saved before the trigger exists, so it and its hours row are in place.
    const int id = add(entry(21, fatigue::kMaintenance, 501, 3, kDay));
    // The hours table refuses worker 22 and any change of worker 21's rows from now on.
    exec(QStringLiteral(
        "create function public.refuse() returns trigger language plpgsql as $$ begin raise "
        "exception 'hours refused'; end $$"));
    // The trigger fires before every insert, update or delete of any hours row. Every save or
    // delete that touches hours therefore fails inside the database.
    exec(
        QStringLiteral("create trigger refuse before insert or update or delete on "
                       "accounts_dep.h_tabel for each row execute function public.refuse()"));
    auto cntOf = [&](int record) {
        return scalar(
            QStringLiteral("select cnt from accounts_dep.fatigue where id=%1").arg(record));
    };
    // A new record of worker 22 throws. The count staying at 1 shows that its insert was undone
    // along with the failed hours write.
    EXPECT_THROW(fatigue::save(dm->ADO_DB, entry(22, fatigue::kMaintenance, 501, 4, kDay)),
                 DbError);
    EXPECT_EQ(fatigueRows(), 1);
    auto change = entry(21, fatigue::kMaintenance, 501, 7, kDay);
    change.mode = EditMode::Change;
    change.recordId = id;
    change.oldKey = {21, fatigue::kMaintenance, 0, 501};
    change.oldDate = kDay;
    // Changing 3 hours to 7 throws, and the record still holds 3.
    EXPECT_THROW(fatigue::save(dm->ADO_DB, change), DbError);
    EXPECT_EQ(cntOf(id).toInt(), 3);
    // The removal throws and the record stays, so record and hours go together or not at all.
    EXPECT_THROW(removeRecord(id), DbError);
    EXPECT_EQ(cntOf(id).toInt(), 3);
    EXPECT_EQ(fatigueRows(), 1);
}

TEST_F(MaintenanceTest, TwoWorkstationsSavingTheFirstRecordsOfAKeyAtOnceMakeOneRow) {
    // Each round saves the first record of a new key and month, the 5th of January through
    // October. Both threads thus race to create the same row.
    constexpr int kDays = 10;
    // The barrier releases both threads together at the start of each round, so their saves
    // overlap.
    std::barrier sync(2);
    std::atomic<int> failures{0};
    // Each thread opens its own connection, named after the test database and the thread number.
    // Exceptions are caught and counted, because one escaping a std::thread would end the process.
    auto workstation = [&](int n) {
        try {
            Database other(QStringLiteral("race_%1_%2").arg(db->name()).arg(n));
            other.setConnectionString(db->connectionString());
            other.open();
            for (int d = 0; d < kDays; ++d) {
                sync.arrive_and_wait();
                // Thread n saves n hours, so 3 in d5 means both saves landed in one row.
                fatigue::save(other,
                              entry(21, fatigue::kMaintenance, 501, n, QDate(2026, 1 + d, 5)));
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
    // Exactly ten rows hold 3 on the 5th: one per month, none split into separate rows of 1 and 2.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel where w_id=21 and "
                                    "d5=3"))
                  .toInt(),
              kDays);
    EXPECT_EQ(hoursRows(), rebuiltRows());
}

TEST_F(MaintenanceTest, TheAveragePieceRateIsTheWorkersEarningsPerHourOfTheMonth) {
    // Worker 21 earned 1000 in 40 production hours in December; nothing in January.
    exec(QStringLiteral(
        "insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "
        "time, vvod, ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) "
        "values (21, 7780, 7780, 10, 60, 0, '2026-12-01', 1, 0, 24, current_date, 'no', 0, 0, 0, "
        "0, 0, 0), (21, 7780, 7780, 10, 45, 5, '2026-12-31', 1, 0, 16, current_date, 'no', 0, "
        "0, 0, 0, 0, 0), (21, 7780, 7780, 99, 10, 0, '2027-01-01', 1, 0, 8, current_date, 'no', "
        "0, 0, 0, 0, 0, 0)"));
    // The two December rows give 24 + 16 = 40 hours, so 1000 / 40 = 25 an hour. Night gives 25 ×
    // 1.2 = 30, a day off 25 × 2 = 50, and both 60. Worker 22 has no production rows and gets 0.
    const struct {
        int worker;
        bool dayOff, night;
        double price;
    } cases[] = {{21, false, false, 25},
                 {21, false, true, 30},
                 {21, true, false, 50},
                 {21, true, true, 60},
                 {22, false, false, 0}};
    std::vector<int> ids;
    for (const auto& c : cases)
        ids.push_back(add(entry(c.worker, fatigue::kAveragePiece, 501, 2, QDate(2026, 12, 31),
                                c.dayOff, c.night)));
    // A maintenance record of the same month and a January record must both keep their norm
    // prices.
    const int maintenance = add(entry(21, fatigue::kMaintenance, 501, 2, QDate(2026, 12, 31)));
    const int january = add(entry(21, fatigue::kAveragePiece, 501, 2, QDate(2027, 1, 4)));

    // Any date in the month selects it; the 15th stands for all of December.
    fatigue::computeAveragePrices(dm->ADO_DB, QDate(2026, 12, 15));
    auto price = [&](int id) {
        return scalar(QStringLiteral("select price from accounts_dep.fatigue where id=%1").arg(id))
            .toDouble();
    };
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_DOUBLE_EQ(price(ids[i]), cases[i].price) << i;
    EXPECT_DOUBLE_EQ(price(maintenance), 150);  // other kinds and months keep their price
    EXPECT_DOUBLE_EQ(price(january), 100);
}

class MaintenanceWindowTest : public MaintenanceTest {
protected:
    void SetUp() override {
        MaintenanceTest::SetUp();
        // The windows work on the fixture's data module, so records made with add() are what they
        // read.
        app = std::make_unique<korvet::test::AppWindows>(*dm);
        journal = app->forms.Form25;
    }
    void TearDown() override {
        // Every queued modal script must have run; one left over means a window the test expected
        // never opened.
        EXPECT_TRUE(scripts.allShown());
        // The windows go before the base tear-down releases the database.
        app.reset();
        MaintenanceTest::TearDown();
    }

    // Presses the button of `window` that shows `caption`, as the user does.
    static void press(QWidget& window, const QString& caption) {
        // Only buttons visible within the window count, so a hidden button with the same caption
        // is passed over. When none matches, the test fails rather than going on silently.
        for (QPushButton* b : window.findChildren<QPushButton*>()) {
            if (b->isVisibleTo(&window) && b->text() == caption) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }
    // The next worker list and group list shown pick these rows.
    void pickWorker(int id) {
        // The script runs when the next worker list opens modally: it moves to the row with that
        // id and picks it. If the id is not listed, ASSERT leaves the script without pressing.
        scripts.expect<TForm5>([id](TForm5& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
            press(f, QStringLiteral("Выбрать"));
        });
    }
    void pickGroup(int id) {
        scripts.expect<TForm26>([id](TForm26& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
            press(f, QStringLiteral("Выбрать"));
        });
    }
    // Shows the journal of `d` and runs `script` on it; the script leaves it open, "Выход"
    // closes it after.
    void inJournal(const QDate& d, const std::function<void(TForm25&)>& script) {
        // The script is queued before run(), so it is waiting when the journal opens modally.
        // Button8 closes the journal and lets run() return. Capturing by reference holds because
        // run() blocks until then.
        scripts.expect<TForm25>([&](TForm25& f) {
            script(f);
            click(f, "Button8");
        });
        journal->run(nullptr, d);
    }
    static QCheckBox* dayOff(TForm25& f) { return child<QCheckBox>(f, "CBox1"); }
    // The colour the box is drawn with, at its top-left corner.
    static QColor drawnBackground(QWidget* w) { return w->grab().toImage().pixelColor(1, 1); }
    static void pickDate(TForm25& f, const QDate& d) {
        child<QDateEdit>(f, "DTPcker1")->setDate(d);
    }

    std::unique_ptr<korvet::test::AppWindows> app;
    TForm25* journal = nullptr;
    korvet::test::ModalScripts scripts;
};

TEST_F(MaintenanceWindowTest, TheJournalListsTheDayAndTicksDaysOffOnlyWhenTheUserPicksThem) {
    // Only the kDay record is listed at first; its summ is 3 hours × 150 = 450.
    add(entry(21, fatigue::kMaintenance, 501, 3, kDay));
    add(entry(22, fatigue::kAveragePiece, 502, 2, kDay.addDays(-1)));
    inJournal(kDay, [&](TForm25& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Хоз. работы (25)"));
        EXPECT_FALSE(dayOff(f)->isChecked());
        EXPECT_EQ(f.fatigue.recordCount(), 1);
        EXPECT_EQ(f.fatigue.asString(QStringLiteral("fio")), QStringLiteral("Гусев Олег"));
        EXPECT_DOUBLE_EQ(f.fatigue.asDouble(QStringLiteral("summ")), 450);
        // Picking a date rereads the list, which now shows Дронова's average piece record of
        // Sunday.
        pickDate(f, kDay.addDays(-1));  // the user picks Sunday
        EXPECT_TRUE(dayOff(f)->isChecked());
        // Bold white on red, as the main window shows a day off.
        EXPECT_TRUE(dayOff(f)->font().bold());
        EXPECT_EQ(drawnBackground(dayOff(f)), QColor(Qt::red));
        EXPECT_EQ(dayOff(f)->palette().color(dayOff(f)->foregroundRole()), QColor(Qt::white));
        EXPECT_EQ(f.fatigue.asString(QStringLiteral("vid")), QStringLiteral("СР. СДЕЛЬНАЯ"));
        pickDate(f, kDay);  // and Monday again
        EXPECT_FALSE(dayOff(f)->isChecked());
        EXPECT_FALSE(dayOff(f)->font().bold());
        EXPECT_NE(drawnBackground(dayOff(f)), QColor(Qt::red));
    });
    // Opened from the main window on a Sunday: the box keeps its state.
    inJournal(kDay.addDays(-1), [&](TForm25& f) {
        EXPECT_FALSE(dayOff(f)->isChecked());
        EXPECT_EQ(f.fatigue.asString(QStringLiteral("fio")), QStringLiteral("Дронова Ирина"));
    });
}

TEST_F(MaintenanceWindowTest, AddingStartsFromAnEmptyDialogAndSavesWhatThePickersChose) {
    const int first = add(entry(21, fatigue::kMaintenance, 501, 3, kDay, false, true));
    inJournal(kDay, [&](TForm25& f) {
        // A change first, so that the dialog holds that record's worker, group and night flag.
        scripts.expect<TForm24>([&](TForm24& d) {
            EXPECT_TRUE(child<QCheckBox>(d, "CBox1")->isChecked());
            click(d, "Button6");  // "Выход"
        });
        // Button6 opens the dialog to change the current record, and Button5 opens it to add one.
        click(f, "Button6");
        // The day-off box is ticked before the add, so the new record's price doubles.
        dayOff(f)->setChecked(true);
        scripts.expect<TForm24>([&](TForm24& d) {
            // Nothing of the change stays: no worker, no group, no hours, maintenance work.
            EXPECT_EQ(text(d, "Edit1"), QString());
            EXPECT_EQ(text(d, "Edit2"), QString());
            EXPECT_EQ(text(d, "Edit6"), QStringLiteral("0"));
            EXPECT_FALSE(child<QCheckBox>(d, "CBox1")->isChecked());
            EXPECT_TRUE(child<QCheckBox>(d, "CBox1")->isEnabled());
            auto* kind = child<QComboBox>(d, "cb_type_work");
            EXPECT_EQ(kind->currentData().toInt(), fatigue::kMaintenance);
            EXPECT_EQ(text(d, "DBEdit1"), QStringLiteral("150"));
            setText(d, "Edit6", QStringLiteral("4"));
            click(d, "Button1");
            // Hours without a worker or group are refused with kIncomplete, and the dialog stays
            // open for the pickers.
            EXPECT_EQ(messages.takeTexts(), std::vector<QString>{fatigue::kIncomplete});

            // Each pick is queued before the button that opens its list.
            pickWorker(22);
            click(d, "Button3");
            EXPECT_EQ(text(d, "Edit1"), QStringLiteral("Дронова Ирина"));
            pickGroup(502);
            click(d, "Button4");
            EXPECT_EQ(text(d, "Edit2"), QStringLiteral("Ящики"));
            kind->setCurrentIndex(kind->findData(fatigue::kAveragePiece));
            // Switching the kind reloads the norm price of 100, and the amount becomes 4 × 100 =
            // 400.
            EXPECT_EQ(text(d, "DBEdit1"), QStringLiteral("100"));
            EXPECT_EQ(text(d, "DBEdit2"), QStringLiteral("400"));
            // In add mode the night box is enabled, so the new record is saved as night work.
            click(d, "CBox1");
            click(d, "Button1");
            // A successful save closes the dialog.
            EXPECT_FALSE(d.isVisible());
        });
        click(f, "Button5");
        // The journal is reread and lists both records of kDay.
        EXPECT_EQ(f.fatigue.recordCount(), 2);
    });
    EXPECT_EQ(fatigueRows(), 2);
    Dataset r(&dm->ADO_DB,
              QStringLiteral("select * from accounts_dep.fatigue where id<>%1").arg(first));
    r.open();
    EXPECT_EQ(r.asInt(QStringLiteral("id_p")), 22);
    EXPECT_EQ(r.asInt(QStringLiteral("id_nom")), 502);
    EXPECT_EQ(r.asInt(QStringLiteral("id_o")), fatigue::kAveragePiece);
    EXPECT_EQ(r.asInt(QStringLiteral("cnt")), 4);
    EXPECT_DOUBLE_EQ(r.asDouble(QStringLiteral("price")), 240);  // 100 × 2 (day off) × 1.2
    EXPECT_EQ(r.asInt(QStringLiteral("i_holiday")), 1);
    EXPECT_EQ(r.asInt(QStringLiteral("i_night")), 1);
    EXPECT_EQ(r.asDate(QStringLiteral("d_date")), kDay);
    EXPECT_EQ(r.asInt(QStringLiteral("i_smena")), 1);
    // Adding leaves the first record's hours as they were.
    EXPECT_EQ(scalar(QStringLiteral("select cnt from accounts_dep.fatigue where id=%1").arg(first))
                  .toInt(),
              3);
    EXPECT_EQ(day(22, fatigue::kAveragePiece, 502, kDay).toInt(), 4);
    EXPECT_EQ(hoursRows(), rebuiltRows());
}

TEST_F(MaintenanceWindowTest, ChangingARecordKeepsItsNightFlagAndRepricesIt) {
    const int id = add(entry(21, fatigue::kMaintenance, 501, 3, kDay, false, true));
    inJournal(kDay, [&](TForm25& f) {
        scripts.expect<TForm24>([&](TForm24& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Хоз. работы/среднесдельная (24)"));
            EXPECT_TRUE(child<QCheckBox>(d, "CBox1")->isChecked());
            // In change mode the night box shows the record's flag and cannot be changed.
            EXPECT_FALSE(child<QCheckBox>(d, "CBox1")->isEnabled());
            EXPECT_EQ(text(d, "Edit1"), QStringLiteral("Гусев Олег"));
            EXPECT_EQ(text(d, "Edit2"), QStringLiteral("Тележки"));
            EXPECT_EQ(text(d, "Edit6"), QStringLiteral("3"));
            EXPECT_EQ(text(d, "DBEdit1"), QStringLiteral("150"));
            setText(d, "Edit6", QStringLiteral("0"));
            click(d, "Button1");
            EXPECT_EQ(messages.takeTexts(), std::vector<QString>{fatigue::kNoHours});
            // int's largest value is refused with the message that names the range 1 to 24.
            setText(d, "Edit6", QStringLiteral("2147483647"));
            click(d, "Button1");
            EXPECT_EQ(messages.takeTexts(),
                      std::vector<QString>{
                          QStringLiteral("Количество часов должно быть целым числом от 1 до 24!")});
            setText(d, "Edit6", QStringLiteral("4"));
            // The dialog shows 4 × 150 = 600, without the day-off or night factors.
            EXPECT_EQ(text(d, "DBEdit2"), QStringLiteral("600"));
            click(d, "Button1");
        });
        // Ticked after the script is queued but before Button6 opens the dialog, so the change is
        // saved as on a day off. With the kept night flag that gives 150 × 2 × 1.2 = 360.
        dayOff(f)->setChecked(true);
        click(f, "Button6");
        EXPECT_EQ(f.fatigue.recordCount(), 1);
        EXPECT_DOUBLE_EQ(f.fatigue.asDouble(QStringLiteral("price")), 360);
    });
    EXPECT_EQ(fatigueRows(), 1);
    EXPECT_EQ(
        scalar(QStringLiteral("select cnt from accounts_dep.fatigue where id=%1").arg(id)).toInt(),
        4);
    // The day holds 4 and not 3 + 4, because the change replaces the record's hours.
    EXPECT_EQ(day(21, fatigue::kMaintenance, 501, kDay).toInt(), 4);
}

TEST_F(MaintenanceWindowTest, AChangeOfARecordDeletedElsewhereWritesNothingAndTheListForgetsIt) {
    const int id = add(entry(21, fatigue::kMaintenance, 501, 3, kDay));
    inJournal(kDay, [&](TForm25& f) {
        scripts.expect<TForm24>([&](TForm24& d) {
            // The removal runs while the dialog is open, as a delete from another workstation
            // would.
            removeRecord(id);  // another workstation
            setText(d, "Edit6", QStringLiteral("5"));
            click(d, "Button1");
            // The save finds the record gone, shows kGone and closes the dialog without writing
            // anything.
            EXPECT_EQ(messages.takeTexts(), std::vector<QString>{fatigue::kGone});
            EXPECT_FALSE(d.isVisible());
        });
        click(f, "Button6");
        // The reread list no longer holds the record.
        EXPECT_TRUE(f.fatigue.isEmpty());
    });
    EXPECT_EQ(fatigueRows(), 0);
    EXPECT_TRUE(hoursRows().empty());
}

TEST_F(MaintenanceWindowTest, DeletingTakesTheCurrentRecordOnYesAndTheListStaysOnItsRow) {
    // Listed by name: Гусев (3 h, 5 h), Дронова, Ершов.
    add(entry(21, fatigue::kMaintenance, 501, 3, kDay));
    const int second = add(entry(21, fatigue::kMaintenance, 501, 5, kDay));
    add(entry(22, fatigue::kMaintenance, 501, 2, kDay));
    add(entry(23, fatigue::kAveragePiece, 502, 6, kDay));
    inJournal(kDay, [&](TForm25& f) {
        // recNo counts from 1, so row 2 is Гусев's second record, the one of 5 hours.
        f.fatigue.setRecNo(2);
        ASSERT_EQ(f.fatigue.asInt(QStringLiteral("id")), second);
        // The answer is queued for the next question; "no" leaves all four records.
        messages.answer(false);
        click(f, "Button7");
        EXPECT_EQ(messages.takeTexts(), std::vector<QString>{fatigue::kAskDelete});
        EXPECT_EQ(fatigueRows(), 4);

        messages.answer(true);
        click(f, "Button7");
        const auto asked = messages.take();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].caption, QStringLiteral("Удаление"));
        EXPECT_EQ(fatigueRows(), 3);
        // Гусев's day now holds only the 3 hours of his remaining record.
        EXPECT_EQ(day(21, fatigue::kMaintenance, 501, kDay).toInt(), 3);
        // Reread, the list stays on the second row: now Дронова's record.
        EXPECT_EQ(f.fatigue.recordCount(), 3);
        EXPECT_EQ(f.fatigue.recNo(), 2);
        EXPECT_EQ(f.fatigue.asInt(QStringLiteral("id_p")), 22);

        // The last row goes: the list stays on what is now its last row.
        f.fatigue.setRecNo(3);
        // Row 3 is Ершов's, the last one. After it is deleted, the list holds on the new last row
        // 2, Дронова's.
        messages.answer(true);
        click(f, "Button7");
        messages.take();
        EXPECT_EQ(f.fatigue.recordCount(), 2);
        EXPECT_EQ(f.fatigue.recNo(), 2);
        EXPECT_EQ(f.fatigue.asInt(QStringLiteral("id_p")), 22);
    });
    // Ершов's day empties together with his only record.
    EXPECT_TRUE(day(23, fatigue::kAveragePiece, 502, kDay).isNull());
    EXPECT_EQ(hoursRows(), rebuiltRows());
}

TEST_F(MaintenanceWindowTest, TheAverageButtonPricesTheMonthOfTheJournalsDate) {
    // Worker 22 earned 300 in 10 production hours in December.
    exec(QStringLiteral(
        "insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "
        "time, vvod, ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) "
        "values (22, 7780, 7780, 10, 30, 0, '2026-12-02', 1, 0, 10, current_date, 'no', 0, 0, 0, "
        "0, 0, 0)"));
    add(entry(21, fatigue::kMaintenance, 501, 3, kDay));
    // The record of the next day is not listed in kDay's journal, but it lies in the same month.
    add(entry(22, fatigue::kAveragePiece, 501, 2, kDay.addDays(1)));
    add(entry(22, fatigue::kAveragePiece, 501, 2, kDay));
    inJournal(kDay, [&](TForm25& f) {
        // By name, row 2 is worker 22's kDay record; row 1 is Гусев's maintenance record.
        f.fatigue.setRecNo(2);
        click(f, "Button1");
        // The list keeps its row over the reread the button makes.
        EXPECT_EQ(f.fatigue.recNo(), 2);
        EXPECT_DOUBLE_EQ(f.fatigue.asDouble(QStringLiteral("price")), 30);
        // summ is 30 × 2 hours = 60.
        EXPECT_DOUBLE_EQ(f.fatigue.asDouble(QStringLiteral("summ")), 60);
    });
    // Two records at 30 show that the button also priced the next day's record, outside the day
    // the journal lists.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.fatigue where id_o=7778 "
                                    "and price=30"))
                  .toInt(),
              2);
    // Pricing the month shows no message box.
    EXPECT_TRUE(messages.shown().empty());
}
