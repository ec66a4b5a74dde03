// The timesheet windows as the user sees them: the grid of the timesheets by nomenclature group
// within the screen with its group column hidden, and the month's rows shown again after a
// rebuild that a lost connection cut off.
#include <gtest/gtest.h>

#include <QScreen>
#include <QTableView>
#include <QTimer>

#include "data/database.h"
#include "data/datamodule.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"
#include "tests/timesheets/timesheets_fixture.h"
#include "timesheets/tform19.h"
#include "timesheets/tform27.h"
#include "timesheets/tform31.h"
#include "timesheets/timesheets.h"
#include "ui/groupgrid.h"

using namespace korvet;
using korvet::test::child;
using korvet::test::click;
using korvet::test::TimesheetDbTest;

namespace {

class SheetWindowsTest : public TimesheetDbTest {
protected:
    void SetUp() override {
        TimesheetDbTest::SetUp();
        exec(
            QStringLiteral("insert into accounts_dep.person(id, fio) values "
                           "(11,'Акимов Андрей Андреевич'), (12,'Белов Борис Борисович')"));
        exec(
            QStringLiteral("insert into cmn_classifier.item(id, id_level, s_caption, b_excluded) "
                           "values (501, 2, 'Шкафы', 0)"));
    }
    void record(int w, int shift, const QDate& d, int hours) {
        exec(QStringLiteral("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, "
                            "brak, data, smena, time) values (%1, 7777, 7777, 10, 1, 0, '%2', "
                            "%3, %4)")
                 .arg(w)
                 .arg(d.toString(Qt::ISODate))
                 .arg(shift)
                 .arg(hours));
    }
    int hoursRows() {
        return scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel")).toInt();
    }
    // Ends the client's server session at the first moment the user interface is updated, that
    // is from within the rebuild, after its first step and before the rows are written anew.
    void killSessionDuringTheRebuild() {
        const qlonglong pid =
            dm->ADO_DB.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
        QTimer::singleShot(0, [this, pid] {
            ++kills;
            otherConnection()->scalar(
                QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(pid));
        });
    }
    int kills = 0;
    QDate today{2026, 6, 17};
};

// ---------------------------------------------------------------------------------------------

TEST_F(SheetWindowsTest, TheTimesheetsByGroupFitTheScreenWithTheGroupColumnHidden) {
    work(11, 7777, 501, 0, {2026, 6, 3}, 2, 100);
    work(11, 7778, 501, 1, {2026, 6, 4}, 3, 200);
    timesheets::rebuildTimePaidHours(dm->ADO_DB, {6, 2026});
    TForm31& f = *forms().Form31;
    f.today = [this] { return today; };
    for (const int kind : {7777, 7778}) {
        SCOPED_TRACE(kind);
        scripts.expect<TForm31>([&](TForm31& w) {
            auto* grid = child<GroupGrid>(w, "DBGridEh1");
            EXPECT_TRUE(grid->isColumnHidden(0));  // the group key
            EXPECT_EQ(grid->columnWidth(TForm31::kNightColumn), 50);
            for (int d = 0; d < 31; ++d) {
                EXPECT_GE(grid->columnWidth(TForm31::kFirstDayColumn + d), 20) << d + 1;
                EXPECT_LE(grid->columnWidth(TForm31::kFirstDayColumn + d), 30) << d + 1;
            }
            // The names whole, and the totals within the grid: nothing to scroll sideways.
            const QFontMetrics fm(grid->font());
            EXPECT_GE(grid->columnWidth(1),
                      fm.horizontalAdvance(QStringLiteral("Акимов Андрей Андреевич")));
            // Everything fits a 1366 pixels wide screen, the totals included; the window is no
            // wider than the screen it is on.
            EXPECT_LE(grid->contentWidth(), 1366 - 48);
            EXPECT_LE(w.frameGeometry().width(), grid->screen()->availableGeometry().width());
            EXPECT_LE(w.frameGeometry().height(), 768);
            click(w, "Button1");
        });
        f.run(nullptr, kind);
    }
}

// A rebuild whose connection is lost half way changes nothing, and the grid shows the month's
// rows again at once instead of staying empty until "Обновить".
TEST_F(SheetWindowsTest, AfterARebuildCutOffTheHoursTimesheetShowsTheMonthAgain) {
    record(11, 1, {2026, 6, 1}, 8);
    record(12, 1, {2026, 6, 2}, 4);
    record(12, 2, {2026, 6, 3}, 6);
    timesheets::rebuildShiftHours(dm->ADO_DB, {6, 2026});
    const int rows = hoursRows();
    ASSERT_EQ(rows, 3);
    scripts.expect<TForm19>([&](TForm19& w) {
        auto* shift1 = child<QTableView>(w, "DBGrid1");
        auto* shift2 = child<QTableView>(w, "DBGrid2");
        ASSERT_EQ(shift1->model()->rowCount(), 2);
        ASSERT_EQ(shift2->model()->rowCount(), 1);
        killSessionDuringTheRebuild();
        click(w, "Button1");  // "Перестроить"
        EXPECT_EQ(kills, 1);
        EXPECT_EQ(messages.takeTexts(), std::vector<QString>{kConnectionLostMessage});
        EXPECT_TRUE(w.isEnabled());
        EXPECT_EQ(shift1->model()->rowCount(), 2);
        EXPECT_EQ(shift2->model()->rowCount(), 1);
        EXPECT_EQ(shift1->model()->index(0, 0).data().toString(),
                  QStringLiteral("Акимов Андрей Андреевич"));
        click(w, "Button4");
    });
    forms().Form19->run(nullptr, {2026, 6, 17});
    EXPECT_EQ(hoursRows(), rows);
}

TEST_F(SheetWindowsTest, AfterARebuildCutOffTheTimesheetByPeopleShowsTheMonthAgain) {
    work(11, 7777, 501, 0, {2026, 6, 3}, 2, 100);
    work(12, 7777, 501, 1, {2026, 6, 4}, 3, 200);
    timesheets::rebuildTimePaidHours(dm->ADO_DB, {6, 2026});
    const int rows = hoursRows();
    ASSERT_EQ(rows, 2);
    TForm27& f = *forms().Form27;
    f.today = [this] { return today; };
    scripts.expect<TForm27>([&](TForm27& w) {
        auto* grid = child<QTableView>(w, "DBGrid");
        ASSERT_EQ(grid->model()->rowCount(), 2);
        killSessionDuringTheRebuild();
        click(w, "Button3");  // "Перестроить"
        EXPECT_EQ(kills, 1);
        EXPECT_EQ(messages.takeTexts(), std::vector<QString>{kConnectionLostMessage});
        EXPECT_TRUE(w.currentQuery().isOpen());
        EXPECT_EQ(grid->model()->rowCount(), 2);
        click(w, "Button1");
    });
    f.run(nullptr, timesheets::kMaintenance);
    EXPECT_EQ(hoursRows(), rows);
}

}  // namespace
