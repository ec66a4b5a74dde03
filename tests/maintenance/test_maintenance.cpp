// Maintenance and average piece-rate work: prices of a record, the refusals, the hours rows kept
// in line with the records (also after random edits), one transaction per save and delete, the
// average piece-rate prices of a month, and the journal window's day-off box.
#include <gtest/gtest.h>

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
#include "tests/support/modal.h"
#include "tests/support/testdb.h"

using namespace korvet;
using korvet::test::DbTest;

namespace {

class MaintenanceTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(
            QStringLiteral("insert into accounts_dep.person(id, fio) values (21,'Гусев Олег'),"
                           "(22,'Дронова Ирина'),(23,'Ершов Пётр')"));
        exec(
            QStringLiteral("insert into cmn_classifier.item(id, s_caption) values "
                           "(501,'Тележки'),(502,'Ящики')"));
    }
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
        QString days;
        for (int d = 1; d <= 31; ++d)
            days += QStringLiteral(
                        "%1coalesce(sum(cnt) filter (where extract(day from d_date)=%2)"
                        "::text,'')")
                        .arg(d == 1 ? QString() : QStringLiteral(","))
                        .arg(d);
        return rows(QStringLiteral("select concat_ws('/', id_p, id_o, i_night, id_nom, "
                                   "extract(month from d_date), extract(year from d_date)), "
                                   "concat_ws(',', ") +
                    days +
                    QStringLiteral(") from accounts_dep.fatigue group by id_p, id_o, i_night, "
                                   "id_nom, extract(month from d_date), extract(year from "
                                   "d_date)"));
    }
    Rows rows(const QString& sql) {
        Rows out;
        QSqlQuery q = dm->ADO_DB.query(sql);
        while (q.next())
            out[q.value(0).toString().toStdString()] = q.value(1).toString().toStdString();
        return out;
    }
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
        EXPECT_EQ(r.asDate(QStringLiteral("d_date")), kDay);
        EXPECT_EQ(r.asInt(QStringLiteral("i_mnth")), 12);
        EXPECT_EQ(r.asInt(QStringLiteral("i_smena")), 1);
    }
}

TEST_F(MaintenanceTest, IncompleteOrImpossibleHoursAreRefusedAndNothingIsWritten) {
    const struct {
        int worker, group;
        const char* hours;
        fatigue::SaveResult result;
    } cases[] = {
        {0, 501, "4", fatigue::SaveResult::Incomplete},
        {21, 0, "4", fatigue::SaveResult::Incomplete},
        {21, 501, "0", fatigue::SaveResult::NoHours},
        {21, 501, "", fatigue::SaveResult::HoursNotANumber},
        {21, 501, "999999999999", fatigue::SaveResult::HoursNotANumber},
    };
    for (const auto& c : cases) {
        auto e = entry(c.worker, fatigue::kMaintenance, c.group, 1, kDay);
        e.hours = QString::fromLatin1(c.hours);
        EXPECT_EQ(fatigue::save(dm->ADO_DB, e), c.result) << c.hours;
    }
    EXPECT_EQ(fatigueRows(), 0);
    EXPECT_TRUE(hoursRows().empty());
}

TEST_F(MaintenanceTest, TheHoursRowOfAKeyFollowsItsRecords) {
    // The first record of a key makes the row, the second raises the day.
    const int a = add(entry(21, fatigue::kMaintenance, 501, 3, kDay));
    EXPECT_EQ(day(21, fatigue::kMaintenance, 501, kDay).toInt(), 3);
    const int b = add(entry(21, fatigue::kMaintenance, 501, 5, kDay));
    EXPECT_EQ(day(21, fatigue::kMaintenance, 501, kDay).toInt(), 8);
    const int c = add(entry(21, fatigue::kMaintenance, 501, 2, kDay.addDays(1)));
    // Another group of the same worker has its own row.
    add(entry(21, fatigue::kMaintenance, 502, 6, kDay));
    EXPECT_EQ(day(21, fatigue::kMaintenance, 502, kDay).toInt(), 6);

    removeRecord(a);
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
    EXPECT_EQ(hoursRows(), rebuiltRows());
}

TEST_F(MaintenanceTest, AChangeToAnotherKeyRecomputesTheOldKeyToo) {
    const int id = add(entry(21, fatigue::kMaintenance, 501, 3, kDay));
    auto e = entry(22, fatigue::kAveragePiece, 502, 7, kDay);
    e.mode = EditMode::Change;
    e.recordId = id;
    e.oldKey = {21, fatigue::kMaintenance, 0, 501};
    e.oldDate = kDay;
    EXPECT_EQ(fatigue::save(dm->ADO_DB, e), fatigue::SaveResult::Saved);
    EXPECT_TRUE(day(21, fatigue::kMaintenance, 501, kDay).isNull());
    EXPECT_EQ(day(22, fatigue::kAveragePiece, 502, kDay).toInt(), 7);
    EXPECT_EQ(hoursRows(), rebuiltRows());
}

TEST_F(MaintenanceTest, AfterRandomEditsTheHoursRowsAreWhatTheRebuildWrites) {
    QRandomGenerator rnd(20261213);
    std::vector<int> ids;
    const int workers[] = {21, 22, 23};
    const int groups[] = {501, 502};
    const int kinds[] = {fatigue::kMaintenance, fatigue::kAveragePiece};
    for (int step = 0; step < 120; ++step) {
        const int what = ids.empty() ? 0 : rnd.bounded(3);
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
            e.oldDate = e.date = r.asDate(QStringLiteral("d_date"));
            ASSERT_EQ(fatigue::save(dm->ADO_DB, e), fatigue::SaveResult::Saved);
        } else {
            const size_t k = size_t(rnd.bounded(int(ids.size())));
            removeRecord(ids[k]);
            ids.erase(ids.begin() + long(k));
        }
        ASSERT_EQ(hoursRows(), rebuiltRows()) << "step " << step;
    }
}

TEST_F(MaintenanceTest, ASaveOrDeleteWhoseHoursFailWritesNothing) {
    const int id = add(entry(21, fatigue::kMaintenance, 501, 3, kDay));
    // The hours table refuses worker 22 and any change of worker 21's rows from now on.
    exec(QStringLiteral(
        "create function public.refuse() returns trigger language plpgsql as $$ begin raise "
        "exception 'hours refused'; end $$"));
    exec(
        QStringLiteral("create trigger refuse before insert or update or delete on "
                       "accounts_dep.h_tabel for each row execute function public.refuse()"));
    auto cntOf = [&](int record) {
        return scalar(
            QStringLiteral("select cnt from accounts_dep.fatigue where id=%1").arg(record));
    };
    EXPECT_THROW(fatigue::save(dm->ADO_DB, entry(22, fatigue::kMaintenance, 501, 4, kDay)),
                 DbError);
    EXPECT_EQ(fatigueRows(), 1);
    auto change = entry(21, fatigue::kMaintenance, 501, 7, kDay);
    change.mode = EditMode::Change;
    change.recordId = id;
    change.oldKey = {21, fatigue::kMaintenance, 0, 501};
    change.oldDate = kDay;
    EXPECT_THROW(fatigue::save(dm->ADO_DB, change), DbError);
    EXPECT_EQ(cntOf(id).toInt(), 3);
    EXPECT_THROW(removeRecord(id), DbError);
    EXPECT_EQ(cntOf(id).toInt(), 3);
    EXPECT_EQ(fatigueRows(), 1);
}

TEST_F(MaintenanceTest, TwoWorkstationsSavingTheFirstRecordsOfAKeyAtOnceMakeOneRow) {
    constexpr int kDays = 10;
    std::barrier sync(2);
    std::atomic<int> failures{0};
    auto workstation = [&](int n) {
        try {
            Database other(QStringLiteral("race_%1_%2").arg(db->name()).arg(n));
            other.setConnectionString(db->connectionString());
            other.open();
            for (int d = 0; d < kDays; ++d) {
                sync.arrive_and_wait();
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
    const int maintenance = add(entry(21, fatigue::kMaintenance, 501, 2, QDate(2026, 12, 31)));
    const int january = add(entry(21, fatigue::kAveragePiece, 501, 2, QDate(2027, 1, 4)));

    fatigue::computeAveragePrices(dm->ADO_DB, QDate(2026, 12, 15));
    auto price = [&](int id) {
        return scalar(QStringLiteral("select price from accounts_dep.fatigue where id=%1").arg(id))
            .toDouble();
    };
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_DOUBLE_EQ(price(ids[i]), cases[i].price) << i;
    EXPECT_DOUBLE_EQ(price(maintenance), 150);  // other kinds and months keep their price
    EXPECT_DOUBLE_EQ(price(january), 100);
    EXPECT_EQ(fatigue::averagePriceSql(QDate(2026, 12, 15)).count(QStringLiteral("'01.1.2027'")),
              1);
}

class MaintenanceWindowTest : public MaintenanceTest {
protected:
    void SetUp() override {
        MaintenanceTest::SetUp();
        forms.DataModule6 = dm.get();
        f24 = std::make_unique<TForm24>(forms);
        forms.Form24 = f24.get();
        f25 = std::make_unique<TForm25>(forms);
        forms.Form25 = f25.get();
    }
    void TearDown() override {
        EXPECT_TRUE(scripts.allShown());
        MaintenanceTest::TearDown();
    }
    Forms forms;
    std::unique_ptr<TForm24> f24;
    std::unique_ptr<TForm25> f25;
    korvet::test::ModalScripts scripts;
};

TEST_F(MaintenanceWindowTest, TheJournalListsTheDayAndTicksDaysOffOnlyWhenTheUserPicksThem) {
    add(entry(21, fatigue::kMaintenance, 501, 3, kDay));
    add(entry(22, fatigue::kAveragePiece, 502, 2, kDay.addDays(-1)));
    scripts.expect<TForm25>([&](TForm25& f) {
        EXPECT_FALSE(f.CBox1->isChecked());
        EXPECT_EQ(f.fatigue.recordCount(), 1);
        EXPECT_EQ(f.fatigue.asString(QStringLiteral("fio")), QStringLiteral("Гусев Олег"));
        EXPECT_DOUBLE_EQ(f.fatigue.asDouble(QStringLiteral("summ")), 450);
        f.DTPcker1->setDate(kDay.addDays(-1));  // the user picks Sunday
        EXPECT_TRUE(f.CBox1->isChecked());
        EXPECT_TRUE(f.CBox1->font().bold());
        EXPECT_EQ(f.fatigue.asString(QStringLiteral("vid")), QStringLiteral("СР. СДЕЛЬНАЯ"));
        f.DTPcker1->setDate(kDay);  // and Monday again
        EXPECT_FALSE(f.CBox1->isChecked());
        f.Button8->click();
    });
    f25->run(nullptr, kDay);
    // Opened from the main window on a Sunday: the box keeps its state.
    scripts.expect<TForm25>([&](TForm25& f) {
        EXPECT_FALSE(f.CBox1->isChecked());
        EXPECT_EQ(f.fatigue.asString(QStringLiteral("fio")), QStringLiteral("Дронова Ирина"));
        f.Button8->click();
    });
    f25->run(nullptr, kDay.addDays(-1));
}

TEST_F(MaintenanceWindowTest, ChangingARecordKeepsItsNightFlagAndRepricesIt) {
    const int id = add(entry(21, fatigue::kMaintenance, 501, 3, kDay, false, true));
    scripts.expect<TForm25>([&](TForm25& f) {
        scripts.expect<TForm24>([&](TForm24& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Хоз. работы/среднесдельная (24)"));
            EXPECT_TRUE(d.CBox1->isChecked());
            EXPECT_FALSE(d.CBox1->isEnabled());
            EXPECT_EQ(d.Edit1->text(), QStringLiteral("Гусев Олег"));
            EXPECT_EQ(d.DBEdit1->text(), QStringLiteral("150"));
            d.Edit6->setText(QStringLiteral("0"));
            d.Button1->click();
            EXPECT_EQ(messages.takeTexts(), std::vector<QString>{fatigue::kNoHours});
            d.Edit6->setText(QStringLiteral("4"));
            EXPECT_EQ(d.DBEdit2->text(), QStringLiteral("600"));
            d.Button1->click();
        });
        f.CBox1->setChecked(true);
        f.Button6->click();
        EXPECT_DOUBLE_EQ(f.fatigue.asDouble(QStringLiteral("price")), 360);
        f.Button8->click();
    });
    f25->run(nullptr, kDay);
    EXPECT_EQ(
        scalar(QStringLiteral("select cnt from accounts_dep.fatigue where id=%1").arg(id)).toInt(),
        4);
    EXPECT_EQ(day(21, fatigue::kMaintenance, 501, kDay).toInt(), 4);
}
