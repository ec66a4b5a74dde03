// The summary reports dialog: the preset period, the roles, a report through the preview, and
// the summary by products written into a workbook.
#include <gtest/gtest.h>

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

#include "reports/report.h"
#include "reports/summary.h"
#include "reports/tform16.h"
#include "reports/tform17.h"
#include "reports/tform18.h"
#include "reports/tform20.h"
#include "reports/tform21.h"
#include "tests/reports/report_fixture.h"
#include "tests/reports/workbook_reader.h"
#include "tests/support/modal.h"

using namespace korvet;
using korvet::test::hasLine;
using korvet::test::ModalScripts;
using korvet::test::pdfPages;
using korvet::test::squeezedLines;

namespace {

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
        ReportMonthTest::SetUp();
        forms.DataModule6 = dm.get();
        f16 = std::make_unique<TForm16>(forms);
        f17 = std::make_unique<TForm17>(forms);
        f20 = std::make_unique<TForm20>(forms);
        f21 = std::make_unique<TForm21>(forms);
        forms.Form16 = f16.get();
        forms.Form17 = f17.get();
        forms.Form20 = f20.get();
        forms.Form21 = f21.get();
        f18 = std::make_unique<TForm18>(forms);
        forms.Form18 = f18.get();
    }
    void TearDown() override {
        report::setPreviewHandler({});
        ReportMonthTest::TearDown();
    }

    // Opens the dialog on 15 July 2024 (June preset) with the role's access and runs script.
    void open(const ReportsAccess& access, std::function<void(TForm18&)> script) {
        scripts.expect<TForm18>(std::move(script));
        f18->run(nullptr, QDate(2024, 7, 15), access);
        EXPECT_TRUE(scripts.allShown());
    }

    Forms forms;
    std::unique_ptr<TForm16> f16;
    std::unique_ptr<TForm17> f17;
    std::unique_ptr<TForm20> f20;
    std::unique_ptr<TForm21> f21;
    std::unique_ptr<TForm18> f18;
    ModalScripts scripts;
};

TEST_F(ReportsDialogTest, OpensWithThePreviousMonthAndWhatTheRoleLeavesUsable) {
    ReportsAccess warehouse;
    warehouse.detailedByWorkers = warehouse.byProducts = warehouse.byWorkers = warehouse.excel =
        false;
    warehouse.productKind = 1;
    warehouse.productKindEnabled = false;
    open(warehouse, [](TForm18& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Отчеты (8)"));
        EXPECT_EQ(f.DTPicker1->date(), QDate(2024, 6, 1));
        EXPECT_EQ(f.DTPicker2->date(), QDate(2024, 7, 1));
        EXPECT_FALSE(f.Button1->isEnabled());
        EXPECT_FALSE(f.Button2->isEnabled());
        EXPECT_FALSE(f.Button4->isEnabled());
        EXPECT_FALSE(f.Button6->isEnabled());
        EXPECT_TRUE(f.Button3->isEnabled());
        EXPECT_TRUE(f.Button5->isEnabled());
        EXPECT_EQ(f.RadioGroup1->itemIndex(), 1);
        EXPECT_FALSE(f.RadioGroup1->isEnabled());
        EXPECT_EQ(f.Button6->text(), QStringLiteral("Excel (0 из 0)"));
    });
}

TEST_F(ReportsDialogTest, AnAdministratorKeepsTheChosenProductKindBetweenOpenings) {
    open(ReportsAccess{}, [](TForm18& f) {
        EXPECT_TRUE(f.RadioGroup1->isEnabled());
        EXPECT_EQ(f.RadioGroup1->itemIndex(), 0);
        EXPECT_TRUE(f.Button1->isEnabled() && f.Button2->isEnabled() && f.Button4->isEnabled() &&
                    f.Button6->isEnabled());
        f.RadioGroup1->setItemIndex(2);
    });
    open(ReportsAccess{}, [](TForm18& f) { EXPECT_EQ(f.RadioGroup1->itemIndex(), 2); });
}

TEST_F(ReportsDialogTest, AReportButtonShowsTheReportInAMaximisedPreviewThatSavesAPdf) {
    korvet::test::OpenedWorkbooks folder;
    int previews = 0;
    report::setPreviewHandler([&](QPrintPreviewDialog& d) {
        ++previews;
        EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
        auto* view = d.findChild<QPrintPreviewWidget*>();
        EXPECT_TRUE(view && view->zoomMode() == QPrintPreviewWidget::FitToWidth);
        QAction* pdf = d.findChild<QAction*>(QStringLiteral("pdfAction"));
        EXPECT_TRUE(pdf && pdf->text() == QStringLiteral("PDF"));
        if (pdf)
            pdf->trigger();
        return 0;
    });
    open(ReportsAccess{}, [](TForm18& f) { f.Button4->click(); });
    EXPECT_EQ(previews, 1);
    const auto shown = messages.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("PDF"));
    const QStringList files = folder.files();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(
        QStringLiteral("Отчет по рабочим за период с 01.06.2024 по 01.07.2024")));
    EXPECT_TRUE(files[0].endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(shown[0].text.contains(files[0]));
    const QStringList pages = pdfPages(QDir(folder.folder()).filePath(files[0]));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(hasLine(squeezedLines(pages[0]), {"Итого:", "895,00", "745,83"}));
    EXPECT_EQ(f16->QRLabel1.Caption,
              QStringLiteral("   Отчет по рабочим за период с 01.06.2024 по 01.07.2024"));
    EXPECT_FALSE(f16->t_Report.isOpen());  // closed after the preview
}

TEST_F(ReportsDialogTest, EachReportButtonDrivesItsOwnLayoutWithTheProductKindFilter) {
    struct Case {
        QPushButton* TForm18::*button;
        report::Layout* layout;
        const char* title;
    };
    const Case cases[] = {
        {&TForm18::Button2, f17.get(),
         "   Отчет по продукции за период с 01.06.2024 по 01.07.2024"},
        {&TForm18::Button1, f20.get(),
         "   Детальный отчет по рабочим за период с 01.06.2024 по 01.07.2024"},
        {&TForm18::Button3, f21.get(),
         "   Детальный отчет по продукции за период с 01.06.2024 по 01.07.2024"},
    };
    for (const Case& c : cases) {
        int rows = -1;
        report::setPreviewHandler([&](QPrintPreviewDialog& d) {
            auto* view = d.findChild<QPrintPreviewWidget*>();
            view->updatePreview();
            EXPECT_EQ(view->pageCount(), 1);
            rows = c.layout->query().recordCount();
            return 0;
        });
        open(ReportsAccess{}, [&](TForm18& f) {
            f.RadioGroup1->setItemIndex(1);  // finished products only
            (f.*c.button)->click();
        });
        EXPECT_EQ(c.layout->title().Caption, QString::fromUtf8(c.title));
        EXPECT_GT(rows, 0);
        EXPECT_EQ(c.layout->query().filter(), QStringLiteral("naimen=0"));
        EXPECT_FALSE(c.layout->query().isOpen());
    }
}

TEST_F(ReportsDialogTest, TheExportWritesTheSummaryByProductsAndCountsItsRows) {
    korvet::test::OpenedWorkbooks opened;
    open(ReportsAccess{}, [](TForm18& f) { f.Button6->click(); });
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
    for (int r = 2; r <= 5; ++r)
        operations << book.at(QStringLiteral("B%1").arg(r)).value.toString();
    EXPECT_TRUE(operations.contains(QStringLiteral("ПОКРАСКА (грунт)")));
    EXPECT_TRUE(operations.contains(QStringLiteral("ПОКРАСКА (цвет: 7)")));
    EXPECT_EQ(book.at(QStringLiteral("A2")).value.toString(), QStringLiteral("Полки"));
    EXPECT_EQ(book.at(QStringLiteral("D2")).value.toDouble(), 10.0);
    EXPECT_EQ(book.at(QStringLiteral("E2")).value.toDouble(), 10.0);
    EXPECT_EQ(book.at(QStringLiteral("C2")).value.toString(), QStringLiteral("Готовая продукция"));
    EXPECT_TRUE(book.at(QStringLiteral("A6")).value.isNull());
    EXPECT_EQ(f18->Button6->text(), QStringLiteral("Excel (4 из 4)"));
    EXPECT_FALSE(f18->XLS_Rep.isOpen());
}

TEST_F(ReportsDialogTest, AnExportOfBlanksOnlyFiltersTheRowsAndAnEmptyOneWritesTheHeader) {
    korvet::test::OpenedWorkbooks opened;
    open(ReportsAccess{}, [](TForm18& f) {
        f.RadioGroup1->setItemIndex(2);
        f.Button6->click();
    });
    EXPECT_EQ(f18->Button6->text(), QStringLiteral("Excel (2 из 2)"));
    exec(QStringLiteral("delete from accounts_dep.smena where o_id = 302"));
    open(ReportsAccess{}, [](TForm18& f) { f.Button6->click(); });
    EXPECT_EQ(f18->Button6->text(), QStringLiteral("Excel (0 из 0)"));
    ASSERT_EQ(opened.paths.size(), 2u);
    const auto first = korvet::test::readWorkbook(opened.paths[0]);
    EXPECT_EQ(first.at(QStringLiteral("C2")).value.toString(), QStringLiteral("Заготовки"));
    EXPECT_EQ(first.at(QStringLiteral("C3")).value.toString(), QStringLiteral("Заготовки"));
    EXPECT_TRUE(first.at(QStringLiteral("A4")).value.isNull());
    const auto empty = korvet::test::readWorkbook(opened.paths[1]);
    EXPECT_EQ(empty.at(QStringLiteral("A1")).value.toString(), QStringLiteral("Наименование"));
    EXPECT_TRUE(empty.at(QStringLiteral("A2")).value.isNull());
}

}  // namespace
