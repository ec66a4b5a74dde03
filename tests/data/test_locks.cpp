// The advisory locks of the workstations: a lock held keeps out the same lock of another
// workstation and nothing else, neither another key nor the same key of another class; the month
// of the hours timesheet is shared by the upkeeps and held alone by a rebuild.
#include <gtest/gtest.h>

#include <QDate>

#include "data/hours.h"
#include "data/locks.h"
#include "tests/support/testdb.h"

using namespace korvet;
using korvet::test::DbTest;

namespace {

// Whether another session could take the lock a statement takes, asked without waiting for it.
bool isFree(Database& other, const QString& lockSql) {
    QString attempt = lockSql;
    attempt.replace(QStringLiteral("select pg_advisory_xact_lock"),
                    QStringLiteral("select pg_try_advisory_xact_lock"));
    return other.scalar(attempt).toBool();
}

struct LockCase {
    std::string what;
    QString held;
    QString tried;
    bool free;
};

}  // namespace

class LocksTest : public DbTest {
protected:
    void expectCases(const std::vector<LockCase>& cases) {
        auto other = otherConnection();
        for (const LockCase& c : cases) {
            Transaction tx(dm->ADO_DB);
            locks::take(dm->ADO_DB, c.held);
            EXPECT_EQ(isFree(*other, c.tried), c.free) << c.what;
        }
        // Held to the end of the transaction only.
        for (const LockCase& c : cases)
            EXPECT_TRUE(isFree(*other, c.tried)) << c.what;
    }
};

TEST_F(LocksTest, AKeyOfAClassKeepsOutThatKeyOfThatClassOnly) {
    using locks::Class;
    const Class classes[] = {Class::Record, Class::MaintenanceRow, Class::PaintingOperator,
                             Class::AuxiliaryRecord, Class::HoursMonth};
    std::vector<LockCase> cases;
    for (const Class a : classes) {
        for (const Class b : classes)
            cases.push_back(
                {"class " + std::to_string(int(a)) + " against " + std::to_string(int(b)),
                 locks::sql(a, 5), locks::sql(b, 5), a != b});
        cases.push_back({"class " + std::to_string(int(a)) + ", another key", locks::sql(a, 5),
                         locks::sql(a, 6), true});
        // The single-number keys of the hours rows are a space of their own.
        cases.push_back({"class " + std::to_string(int(a)) + " against a single-number key",
                         locks::sql(a, 5), locks::sql(qlonglong(5)), true});
    }
    const QString text = QStringLiteral("h_tabel/1/2/0/3/7/2024 'Цех' \\");
    cases.push_back({"the same text key", locks::sql(Class::MaintenanceRow, text),
                     locks::sql(Class::MaintenanceRow, text), false});
    cases.push_back({"another text key", locks::sql(Class::MaintenanceRow, text),
                     locks::sql(Class::MaintenanceRow, text + QStringLiteral("1")), true});
    expectCases(cases);
}

TEST_F(LocksTest, TheUpkeepsShareTheMonthWhichARebuildHoldsAlone) {
    const QString upkeep = hoursMonthLockSql(7, 2024, false);
    const QString rebuild = hoursMonthLockSql(7, 2024, true);
    expectCases({
        {"two upkeeps of a month", upkeep, upkeep, true},
        {"a rebuild while an upkeep runs", upkeep, rebuild, false},
        {"an upkeep while a rebuild runs", rebuild, upkeep, false},
        {"two rebuilds of a month", rebuild, rebuild, false},
        {"a rebuild of another month", rebuild, hoursMonthLockSql(8, 2024, true), true},
        {"the same month of another year", rebuild, hoursMonthLockSql(7, 2025, false), true},
    });
}

TEST_F(LocksTest, AnHoursRowIsLockedByItsWholeKey) {
    const QString row = HoursUpkeep::lockSql(11, 1, 7, 2024);
    const MaintenanceKey key{11, 7777, 0, 3};
    const QDate d(2024, 7, 22);
    const QString maintenance = MaintenanceHoursUpkeep::lockSql(key, d);
    expectCases({
        {"the same row", row, HoursUpkeep::lockSql(11, 1, 7, 2024), false},
        {"another worker", row, HoursUpkeep::lockSql(12, 1, 7, 2024), true},
        {"another shift", row, HoursUpkeep::lockSql(11, 2, 7, 2024), true},
        {"another month", row, HoursUpkeep::lockSql(11, 1, 8, 2024), true},
        {"another year", row, HoursUpkeep::lockSql(11, 1, 7, 2025), true},
        {"the same maintenance row, another day", maintenance,
         MaintenanceHoursUpkeep::lockSql(key, d.addDays(3)), false},
        {"another kind", maintenance, MaintenanceHoursUpkeep::lockSql({11, 7778, 0, 3}, d), true},
        {"another night flag", maintenance, MaintenanceHoursUpkeep::lockSql({11, 7777, 1, 3}, d),
         true},
        {"another group", maintenance, MaintenanceHoursUpkeep::lockSql({11, 7777, 0, 4}, d), true},
        {"another month", maintenance, MaintenanceHoursUpkeep::lockSql(key, d.addMonths(1)), true},
    });
}
