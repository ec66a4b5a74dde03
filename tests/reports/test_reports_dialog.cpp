// The summary reports dialog: the preset period, the roles, a report through the preview, and
// the summary by products written into a workbook.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QProgressDialog>
#include <QPushButton>

#include "reports/report.h"
#include "reports/summary.h"
#include "reports/tform16.h"
#include "reports/tform17.h"
#include "reports/tform18.h"
#include "reports/tform20.h"
#include "reports/tform21.h"
#include "tests/reports/report_fixture.h"
#include "tests/reports/workbook_reader.h"
#include "tests/support/appwindows.h"
#include "tests/support/modal.h"
#include "tests/support/widgets.h"

using namespace korvet;
using korvet::test::child;
using korvet::test::click;
using korvet::test::hasLine;
using korvet::test::ModalScripts;
using korvet::test::pdfPages;
using korvet::test::squeezedLines;

namespace {

// The preset period is the whole previous month as a half-open pair: its first day and the first
// day of today's month. The day of the month does not matter (1 and 31 January give the same
// pair), and January goes back into the previous year.
TEST(ReportsPeriod, IsThePreviousCalendarMonth) {
    struct Case {
        QDate today, first, second;
    };
    const Case cases[] = {
        {{2025, 1, 1}, {2024, 12, 1}, {2025, 1, 1}},
        {{2025, 1, 31}, {2024, 12, 1}, {2025, 1, 1}},
        {{2025, 3, 15}, {2025, 2, 1}, {2025, 3, 1}},
        {{2024, 12, 31}, {2024, 11, 1}, {2024, 12, 1}},
    };
    for (const Case& c : cases) {
        const auto [first, second] = summary::previousMonth(c.today);
        EXPECT_EQ(first, c.first) << c.today.toString().toStdString();
        EXPECT_EQ(second, c.second) << c.today.toString().toStdString();
    }
}

// Layout titles start with three spaces. In the export, colour 1 becomes primer, other non-zero
// colours become "цвет: N" (the layouts print "RAL: N"), and colour 0 leaves the operation name
// unchanged.
TEST(ReportsTitles, ShowTheFirstDateAndTheDayAfterThePeriod) {
    EXPECT_EQ(summary::title(summary::kByWorkersTitle, QDate(2024, 6, 1), QDate(2024, 7, 1)),
              QStringLiteral("   Отчет по рабочим за период с 01.06.2024 по 01.07.2024"));
    EXPECT_EQ(summary::exportedOperation(QStringLiteral("ПОКРАСКА"), 1),
              QStringLiteral("ПОКРАСКА (грунт)"));
    EXPECT_EQ(summary::exportedOperation(QStringLiteral("ПОКРАСКА"), 7),
              QStringLiteral("ПОКРАСКА (цвет: 7)"));
    EXPECT_EQ(summary::exportedOperation(QStringLiteral("СВАРКА"), 0), QStringLiteral("СВАРКА"));
}

class ReportsDialogTest : public korvet::test::ReportMonthTest {
protected:
    void SetUp() override {
        // The base fixture runs first, because the windows are built on its *dm.
        ReportMonthTest::SetUp();
        app = std::make_unique<korvet::test::AppWindows>(*dm);
        f16 = app->forms.Form16;
        f17 = app->forms.Form17;
        f20 = app->forms.Form20;
        f21 = app->forms.Form21;
        f18 = app->forms.Form18;
    }
    void TearDown() override {
        // Clearing the handler stops a later test's preview from calling a lambda that captured
        // this test's locals.
        report::setPreviewHandler({});
        // The windows are destroyed before the base fixture tears down what they were built on.
        app.reset();
        ReportMonthTest::TearDown();
    }
    static RadioGroup* productKind(TForm18& f) { return child<RadioGroup>(f, "RadioGroup1"); }
    static QPushButton* button(TForm18& f, const char* name) { return child<QPushButton>(f, name); }

    // Opens the dialog on 15 July 2024 (June preset) with the role's access and runs script.
    void open(const ReportsAccess& access, std::function<void(TForm18&)> script) {
        // The script runs once the dialog is shown modally.
        scripts.expect<TForm18>(std::move(script));
        // A fixed date of 15 July 2024 makes the preset June.
        f18->run(nullptr, QDate(2024, 7, 15), access);
        // Fails if the dialog never appeared, i.e. the script never ran.
        EXPECT_TRUE(scripts.allShown());
    }

    std::unique_ptr<korvet::test::AppWindows> app;
    TForm16* f16 = nullptr;
    TForm17* f17 = nullptr;
    TForm20* f20 = nullptr;
    TForm21* f21 = nullptr;
    TForm18* f18 = nullptr;
    ModalScripts scripts;
};

// This role turns off four report flags and fixes the product kind at 1 with the choice locked.
// Only Button3 and Button5 stay usable.
TEST_F(ReportsDialogTest, OpensWithThePreviousMonthAndWhatTheRoleLeavesUsable) {
    ReportsAccess warehouse;
    warehouse.detailedByWorkers = warehouse.byProducts = warehouse.byWorkers = warehouse.excel =
        false;
    warehouse.productKind = 1;
    warehouse.productKindEnabled = false;
    open(warehouse, [](TForm18& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Отчеты (8)"));
        EXPECT_EQ(child<QDateEdit>(f, "DTPicker1")->date(), QDate(2024, 6, 1));
        EXPECT_EQ(child<QDateEdit>(f, "DTPicker2")->date(), QDate(2024, 7, 1));
        for (const char* off : {"Button1", "Button2", "Button4", "Button6"})
            EXPECT_FALSE(button(f, off)->isEnabled()) << off;
        for (const char* on : {"Button3", "Button5"})
            EXPECT_TRUE(button(f, on)->isEnabled()) << on;
        EXPECT_EQ(productKind(f)->itemIndex(), 1);
        EXPECT_FALSE(productKind(f)->isEnabled());
        // Before any export the counter reads zero of zero.
        EXPECT_EQ(button(f, "Button6")->text(), QStringLiteral("Excel (0 из 0)"));
    });
}

// The same TForm18 instance is shown twice, so a product kind chosen in the first opening must
// survive into the second.
TEST_F(ReportsDialogTest, AnAdministratorKeepsTheChosenProductKindBetweenOpenings) {
    open(ReportsAccess{}, [](TForm18& f) {
        EXPECT_TRUE(productKind(f)->isEnabled());
        EXPECT_EQ(productKind(f)->itemIndex(), 0);
        for (const char* on : {"Button1", "Button2", "Button4", "Button6"})
            EXPECT_TRUE(button(f, on)->isEnabled()) << on;
        productKind(f)->setItemIndex(2);
    });
    open(ReportsAccess{}, [](TForm18& f) { EXPECT_EQ(productKind(f)->itemIndex(), 2); });
}

TEST_F(ReportsDialogTest, AReportButtonShowsTheReportInAMaximisedPreviewThatSavesAPdf) {
    korvet::test::OpenedWorkbooks folder;
    int previews = 0;
    // The handler replaces the modal preview loop. Triggering the PDF action saves the file into
    // the folder the OpenedWorkbooks guard watches.
    report::setPreviewHandler([&](report::PreviewDialog& d) {
        ++previews;
        EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(d.zoomMode(), report::PreviewDialog::FitToWidth);
        QAction* pdf = d.findChild<QAction*>(QStringLiteral("pdfAction"));
        EXPECT_TRUE(pdf && pdf->text() == QStringLiteral("PDF"));
        if (pdf)
            pdf->trigger();
        return 0;
    });
    open(ReportsAccess{}, [](TForm18& f) { click(f, "Button4"); });
    EXPECT_EQ(previews, 1);
    const auto shown = messages.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("PDF"));
    const QStringList files = folder.files();
    ASSERT_EQ(files.size(), 1);
    // The caption starts with three spaces but the file name starts at "Отчет", so the leading
    // spaces are dropped from the name.
    EXPECT_TRUE(files[0].startsWith(
        QStringLiteral("Отчет по рабочим за период с 01.06.2024 по 01.07.2024")));
    EXPECT_TRUE(files[0].endsWith(QStringLiteral(".pdf")));
    // The message shown after saving names the saved file.
    EXPECT_TRUE(shown[0].text.contains(files[0]));
    const QStringList pages = pdfPages(QDir(folder.folder()).filePath(files[0]));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(hasLine(squeezedLines(pages[0]), {"Итого:", "895,00", "745,83"}));
    EXPECT_EQ(f16->QRLabel1.Caption,
              QStringLiteral("   Отчет по рабочим за период с 01.06.2024 по 01.07.2024"));
    EXPECT_FALSE(f16->t_Report.isOpen());  // closed after the preview
}

// Kind 1 must reach each layout's query as the filter naimen=0. The row count is read inside the
// preview, because the query is closed again once the preview returns.
TEST_F(ReportsDialogTest, EachReportButtonDrivesItsOwnLayoutWithTheProductKindFilter) {
    struct Case {
        const char* button;
        report::Layout* layout;
        const char* title;
    };
    const Case cases[] = {
        {"Button2", f17, "   Отчет по продукции за период с 01.06.2024 по 01.07.2024"},
        {"Button1", f20, "   Детальный отчет по рабочим за период с 01.06.2024 по 01.07.2024"},
        {"Button3", f21, "   Детальный отчет по продукции за период с 01.06.2024 по 01.07.2024"},
    };
    for (const Case& c : cases) {
        int rows = -1;
        // Captures c by reference, so it is reinstalled on each pass to point at that pass's case.
        report::setPreviewHandler([&](report::PreviewDialog& d) {
            EXPECT_EQ(d.document().pageCount(), 1);
            rows = c.layout->query().recordCount();
            return 0;
        });
        open(ReportsAccess{}, [&](TForm18& f) {
            productKind(f)->setItemIndex(1);  // finished products only
            click(f, c.button);
        });
        EXPECT_EQ(c.layout->title().Caption, QString::fromUtf8(c.title));
        EXPECT_GT(rows, 0);
        // The filter is still set after the query is closed.
        EXPECT_EQ(c.layout->query().filter(), QStringLiteral("naimen=0"));
        EXPECT_FALSE(c.layout->query().isOpen());
    }
}

// The export writes a header row, then one row per product, operation and kind. The button caption
// counts rows written out of rows found.
TEST_F(ReportsDialogTest, TheExportWritesTheSummaryByProductsAndCountsItsRows) {
    korvet::test::OpenedWorkbooks opened;
    open(ReportsAccess{}, [](TForm18& f) { click(f, "Button6"); });
    ASSERT_EQ(opened.paths.size(), 1u);
    const auto book = korvet::test::readWorkbook(opened.paths[0]);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.at(QStringLiteral("A1")).value.toString(), QStringLiteral("Наименование"));
    EXPECT_EQ(book.at(QStringLiteral("B1")).value.toString(), QStringLiteral("Операция"));
    EXPECT_EQ(book.at(QStringLiteral("C1")).value.toString(), QStringLiteral("Вид продукции"));
    EXPECT_EQ(book.at(QStringLiteral("D1")).value.toString(), QStringLiteral("Коробки"));
    EXPECT_EQ(book.at(QStringLiteral("E1")).value.toString(), QStringLiteral("Кол-во"));
    // Rows by product name: shelves first, then the cupboards' three operations.
    QStringList operations;
    // Rows 2 to 5 hold all four data rows; only membership of the two painting names is checked,
    // so the cupboards' rows may come in any order.
    for (int r = 2; r <= 5; ++r)
        operations << book.at(QStringLiteral("B%1").arg(r)).value.toString();
    EXPECT_TRUE(operations.contains(QStringLiteral("ПОКРАСКА (грунт)")));
    EXPECT_TRUE(operations.contains(QStringLiteral("ПОКРАСКА (цвет: 7)")));
    EXPECT_EQ(book.at(QStringLiteral("A2")).value.toString(), QStringLiteral("Полки"));
    EXPECT_EQ(book.at(QStringLiteral("D2")).value.toDouble(), 10.0);
    EXPECT_EQ(book.at(QStringLiteral("E2")).value.toDouble(), 10.0);
    EXPECT_EQ(book.at(QStringLiteral("C2")).value.toString(), QStringLiteral("Готовая продукция"));
    // An empty A6 proves there is no fifth data row.
    EXPECT_TRUE(book.at(QStringLiteral("A6")).value.isNull());
    EXPECT_EQ(button(*f18, "Button6")->text(), QStringLiteral("Excel (4 из 4)"));
    // The export query is closed again afterwards.
    EXPECT_FALSE(f18->XLS_Rep.isOpen());
}

TEST_F(ReportsDialogTest, WhileTheExportWalksItsRowsTheDialogIsOutOfReach) {
    korvet::test::OpenedWorkbooks opened;
    int previews = 0;
    report::setPreviewHandler([&](report::PreviewDialog&) {
        ++previews;
        return 0;
    });
    struct Seen {
        bool enabled;
        bool waitCursor;
        QString caption;
    };
    std::vector<Seen> seen;
    open(ReportsAccess{}, [&](TForm18& f) {
        // currentChanged also fires while the query opens. Only moves made while the progress
        // dialog is visible belong to the export's walk.
        const QMetaObject::Connection watch =
            QObject::connect(&f.XLS_Rep, &Dataset::currentChanged, [&] {
                // The walk of the export, under its progress (not the opening of the query).
                const auto* progress = f.findChild<QProgressDialog*>();
                if (!progress || !progress->isVisible())
                    return;
                seen.push_back({f.isEnabled(), QApplication::overrideCursor() != nullptr,
                                button(f, "Button6")->text()});
                // A report, another period or another product kind cannot be asked for now.
                click(f, "Button4");
                productKind(f)->item(2)->click();
            });
        click(f, "Button6");
        // Disconnects before the script ends, so later record moves cannot reach the captured
        // locals.
        QObject::disconnect(watch);
        // The dialog must be enabled again once the export returns.
        EXPECT_TRUE(f.isEnabled());
    });
    // Four rows give three moves from one row to the next.
    ASSERT_EQ(seen.size(), 3u);  // the moves from each of the four rows to the next
    for (const Seen& s : seen) {
        EXPECT_FALSE(s.enabled);
        EXPECT_TRUE(s.waitCursor);
        EXPECT_TRUE(s.caption.startsWith(QStringLiteral("Excel ("))) << s.caption.toStdString();
    }
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(productKind(*f18)->itemIndex(), 0);
    ASSERT_EQ(opened.paths.size(), 1u);
    EXPECT_EQ(button(*f18, "Button6")->text(), QStringLiteral("Excel (4 из 4)"));
}

// The second opening keeps kind 2 from the first, since the chosen kind persists between openings.
// With the operation 302 records deleted, no blank rows remain, so the export has zero rows.
TEST_F(ReportsDialogTest, AnExportOfBlanksOnlyFiltersTheRowsAndAnEmptyOneWritesTheHeader) {
    korvet::test::OpenedWorkbooks opened;
    open(ReportsAccess{}, [](TForm18& f) {
        productKind(f)->setItemIndex(2);
        click(f, "Button6");
    });
    // Kind 2 leaves two rows, both blanks.
    EXPECT_EQ(button(*f18, "Button6")->text(), QStringLiteral("Excel (2 из 2)"));
    exec(QStringLiteral("delete from accounts_dep.smena where o_id = 302"));
    open(ReportsAccess{}, [](TForm18& f) { click(f, "Button6"); });
    EXPECT_EQ(button(*f18, "Button6")->text(), QStringLiteral("Excel (0 из 0)"));
    ASSERT_EQ(opened.paths.size(), 2u);
    const auto first = korvet::test::readWorkbook(opened.paths[0]);
    EXPECT_EQ(first.at(QStringLiteral("C2")).value.toString(), QStringLiteral("Заготовки"));
    EXPECT_EQ(first.at(QStringLiteral("C3")).value.toString(), QStringLiteral("Заготовки"));
    // An empty A4 means only those two rows were written.
    EXPECT_TRUE(first.at(QStringLiteral("A4")).value.isNull());
    const auto empty = korvet::test::readWorkbook(opened.paths[1]);
    EXPECT_EQ(empty.at(QStringLiteral("A1")).value.toString(), QStringLiteral("Наименование"));
    // An export with no rows still writes the header row.
    EXPECT_TRUE(empty.at(QStringLiteral("A2")).value.isNull());
}

}  // namespace
