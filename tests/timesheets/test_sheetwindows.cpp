// The timesheet windows as the user sees them: the grid of the timesheets by nomenclature group
// within the screen with its group column hidden.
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

}  // namespace
