// Every window of the client on a 1366×768 screen, over the demo data: each opens within the
// screen, and the columns of names and of day or night work show their texts whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <functional>
#include <vector>

#include "app/tform23.h"
#include "data/access.h"
#include "data/datamodule.h"
#include "journal/tform1.h"
#include "journal/tform11.h"
#include "journal/tform134.h"
#include "journal/tform33.h"
#include "maintenance/tform24.h"
#include "maintenance/tform25.h"
#include "reference/tform10.h"
#include "reference/tform132.h"
#include "reference/tform2.h"
#include "reference/tform22.h"
#include "reference/tform26.h"
#include "reference/tform29.h"
#include "reference/tform3.h"
#include "reference/tform4.h"
#include "reference/tform40.h"
#include "reference/tform41.h"
#include "reference/tform5.h"
#include "reference/tform7.h"
#include "reference/tform8.h"
#include "reference/tform9.h"
#include "reports/tform18.h"
#include "tests/support/appwindows.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"
#include "timesheets/tform19.h"
#include "timesheets/tform27.h"
#include "timesheets/tform30.h"
#include "timesheets/tform31.h"
#include "ui/grid.h"

using namespace korvet;
using korvet::test::child;

namespace {

const QSize kScreen(1366, 768);

class ScreenFitTest : public korvet::test::DemoDbTest {
protected:
    void SetUp() override {
        DemoDbTest::SetUp();
        app = std::make_unique<korvet::test::AppWindows>(*dm);
        // The demo data lies in the month of its last record and the month before.
        last = scalar(QStringLiteral("select max(data) from accounts_dep.smena")).toDate();
        previousHandler = setModalHandler([this](Form& f) {
            // What the event loop would do first: lay the window out anew for its content.
            QApplication::processEvents();
            if (look)
                look(f);
            shown.push_back(&f);
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override {
        setModalHandler(previousHandler);
        app.reset();
        DemoDbTest::TearDown();
    }
    Forms& forms() { return app->forms; }

    // Opens a window as `open` does and checks, while it is shown, that its frame lies within
    // the screen.
    void expectFits(const char* what, const std::function<void()>& open,
                    std::function<void(Form&)> more = {}) {
        SCOPED_TRACE(what);
        shown.clear();
        look = [&](Form& f) {
            const QRect frame = f.frameGeometry();
            EXPECT_LE(frame.width(), kScreen.width()) << f.windowTitle().toStdString();
            EXPECT_LE(frame.height(), kScreen.height()) << f.windowTitle().toStdString();
            if (more)
                more(f);
        };
        open();
        EXPECT_EQ(shown.size(), 1u);
        look = nullptr;
    }

    // The width a text needs in a grid cell: its own and the cell's margins on both sides (a
    // narrower cell cuts it to "н…").
    static int textWidth(const QTableView* grid, const QString& text) {
        const int margin =
            grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        return QFontMetrics(grid->font()).horizontalAdvance(text) + 2 * margin;
    }
    // The widest text a column shows, and the column's width.
    static std::pair<int, int> widestCell(const QTableView* grid, int column) {
        int widest = 0;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            widest = std::max(
                widest,
                textWidth(grid, grid->model()->index(r, column).data(Qt::DisplayRole).toString()));
        return {widest, grid->columnWidth(column)};
    }

    std::unique_ptr<korvet::test::AppWindows> app;
    QDate last;
    std::function<void(Form&)> look;
    std::vector<Form*> shown;
    ModalHandler previousHandler;
};

TEST_F(ScreenFitTest, TheTestScreenIsThe1366x768One) {
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
}

TEST_F(ScreenFitTest, EveryWindowOpensWithinTheScreen) {
    const records::JournalDay day{last, 1, false, last};
    forms().Form1->enter(QStringLiteral("3846"), Role::Administrator);  // as after the login
    expectFits("journal", [&] { forms().Form1->run(); });
    expectFits("record entry", [&] { forms().Form11->run(nullptr, EditMode::Add, day); });
    expectFits("painting operator", [&] { forms().Form33->run(nullptr, day); });
    expectFits("painting groups",
               [&] { forms().Form134->run(nullptr, day, 11, QStringLiteral("Оператор")); });
    expectFits("maintenance entry", [&] {
        forms().Form24->run(nullptr, EditMode::Add, TForm24::Context{last, false, {}});
    });
    expectFits("maintenance journal", [&] { forms().Form25->run(nullptr, last); });
    expectFits("workers", [&] { forms().Form5->run(nullptr, TForm5::kListMode); });
    expectFits("worker", [&] { forms().Form2->run(nullptr, EditMode::Add); });
    expectFits("products", [&] { forms().Form3->run(nullptr, TForm3::kListMode); });
    expectFits("product", [&] { forms().Form7->run(nullptr, EditMode::Add); });
    expectFits("operation kinds", [&] { forms().Form8->run(nullptr, TForm8::kListMode); });
    expectFits("operation kind", [&] { forms().Form9->run(nullptr, EditMode::Add); });
    expectFits("prices", [&] { forms().Form4->run(nullptr, TForm4::kListMode); });
    expectFits("operation", [&] { forms().Form10->run(nullptr, EditMode::Add); });
    expectFits("norms", [&] {
        forms().Form22->run(nullptr,
                            scalar(QStringLiteral("select min(id) from accounts_dep.oper where "
                                                  "id in (select o_id from accounts_dep.norm)"))
                                .toInt());
    });
    expectFits("nomenclature groups", [&] { forms().Form26->run(nullptr, TForm26::kListMode); });
    expectFits("nomenclature group", [&] { forms().Form29->run(nullptr, EditMode::Add); });
    expectFits("factor", [&] { forms().Form132->run(nullptr, QStringLiteral("Стол")); });
    expectFits("reports", [&] { forms().Form18->run(nullptr, last, ReportsAccess{}); });
    // The timesheets show every column of the month without scrolling sideways.
    const auto allColumnsInSight = [](Form& f) {
        auto* tabs = f.findChild<QTabWidget*>();
        for (int page = 0; page < (tabs ? tabs->count() : 1); ++page) {
            if (tabs) {
                tabs->setCurrentIndex(page);  // a grid is laid out when its page shows
                QApplication::processEvents();
            }
            for (const QTableView* grid : f.findChildren<QTableView*>())
                if (grid->isVisible()) {
                    EXPECT_LE(grid->horizontalScrollBar()->maximum(), 0)
                        << f.windowTitle().toStdString() << " " << grid->objectName().toStdString();
                }
        }
    };
    expectFits(
        "hours timesheet", [&] { forms().Form19->run(nullptr, last); }, allColumnsInSight);
    for (const timesheets::Variant v : {timesheets::kPiece, timesheets::kGeneral,
                                        timesheets::kAverage, timesheets::kMaintenance}) {
        forms().Form27->today = [this] { return last; };
        expectFits(
            "timesheet by people", [&] { forms().Form27->run(nullptr, v); }, allColumnsInSight);
    }
    forms().Form30->today = [this] { return last; };
    expectFits(
        "payroll timesheet", [&] { forms().Form30->run(nullptr); }, allColumnsInSight);
    forms().Form31->today = [this] { return last; };
    for (const int kind : {7777, 7778})
        expectFits(
            "timesheet by nomenclature group", [&] { forms().Form31->run(nullptr, kind); },
            allColumnsInSight);

    // The journal of changes and a row's history: the changes of the day the demo was made,
    // every column in sight.
    const QDate changed =
        scalar(QStringLiteral("select max(at)::date from accounts_dep.history")).toDate();
    forms().Form40->today = [changed] { return changed; };
    expectFits(
        "journal of changes", [&] { forms().Form40->run(nullptr); }, allColumnsInSight);
    {
        // Opened from a window on screen, as from the journal, it is sized the same way.
        Form parent;
        parent.resize(300, 200);
        parent.show();
        QApplication::processEvents();
        expectFits(
            "journal of changes from a window", [&] { forms().Form40->run(&parent); },
            allColumnsInSight);
    }
    const int worker =
        scalar(QStringLiteral("select max(row_id) from accounts_dep.history where tbl='person'"))
            .toInt();
    expectFits(
        "history", [&] { forms().Form41->run(nullptr, QStringLiteral("person"), worker); },
        allColumnsInSight);

    // The login window is on screen from the start, not shown modally.
    TForm23& login = *forms().Form23;
    login.show();
    QApplication::processEvents();
    EXPECT_LE(login.frameGeometry().width(), kScreen.width());
    EXPECT_LE(login.frameGeometry().height(), kScreen.height());
}

TEST_F(ScreenFitTest, NamesAndDayOrNightMarksAreShownWhole) {
    // The hours timesheet: every name of every shift, the longest of them included.
    expectFits(
        "hours timesheet", [&] { forms().Form19->run(nullptr, last); },
        [&](Form& f) {
            bool vasiliev = false;
            for (const char* name : {"DBGrid1", "DBGrid2", "DBGrid3"}) {
                const auto* grid = child<QTableView>(f, name);
                const auto [widest, width] = widestCell(grid, 0);
                EXPECT_GE(width, widest) << name;
                for (int r = 0; r < grid->model()->rowCount(); ++r)
                    vasiliev |= grid->model()->index(r, 0).data().toString() ==
                                QStringLiteral("Васильев Игорь Владимирович");
            }
            EXPECT_TRUE(vasiliev);
        });
    // The time-paid timesheets by people: "дн." and "ноч." in full.
    forms().Form27->today = [this] { return last; };
    for (const timesheets::Variant v : {timesheets::kAverage, timesheets::kMaintenance}) {
        expectFits(
            "timesheet by people", [&] { forms().Form27->run(nullptr, v); },
            [&](Form& f) {
                const auto* grid = child<QTableView>(f, "DBGrid");
                ASSERT_FALSE(grid->isColumnHidden(1));
                bool night = false;
                for (int r = 0; r < grid->model()->rowCount(); ++r)
                    night |= grid->model()->index(r, 1).data().toString() == QStringLiteral("ноч.");
                EXPECT_TRUE(night);
                EXPECT_GE(grid->columnWidth(1), textWidth(grid, QStringLiteral("ноч.")));
                const auto [widest, width] = widestCell(grid, 0);
                EXPECT_GE(width, widest);
            });
    }
}

}  // namespace
