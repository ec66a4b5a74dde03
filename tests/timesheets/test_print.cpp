// The printed hours timesheet: the print button of the hours timesheet shows the layout in the
// preview, which is printed into a PDF here and read back as text.
#include <gtest/gtest.h>

#include <QPrinter>

#include "data/datamodule.h"
#include "reports/tform15.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/appwindows.h"
#include "tests/support/modal.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"
#include "timesheets/tform19.h"

using namespace korvet;
using korvet::test::hasLine;
using korvet::test::pdfPages;
using korvet::test::squeezedLines;

namespace {

// Fixture for printing the hours timesheet. It adds three workers, two of whom share one name, and
// it swaps in a preview handler that prints to a PDF in a temporary directory instead of showing
// the preview.
class PrintedTimesheetTest : public korvet::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        app = std::make_unique<korvet::test::AppWindows>(*dm);
        layout = app->forms.Form15;
        exec(
            QStringLiteral("insert into accounts_dep.person(id, fio) values (11,'Акимов А. А.'),"
                           "(12,'Белов Б. Б.'),(13,'Белов Б. Б.')"));
        // The handler counts previews and records whether the page is landscape. It also records
        // whether the layout's H_Tabel query is open at preview time; print() then checks that the
        // query is closed again afterwards. The previous handler is kept so TearDown can put it
        // back.
        previous = report::setPreviewHandler([this](report::PreviewDialog& d) {
            ++previews;
            landscape = d.printer()->pageLayout().orientation() == QPageLayout::Landscape;
            queryOpen = layout->H_Tabel.isOpen();
            QPrinter pdf(QPrinter::HighResolution);
            pdf.setOutputFormat(QPrinter::PdfFormat);
            pdf.setOutputFileName(dir.filePath(QStringLiteral("print.pdf")));
            d.print(&pdf);
            return 0;
        });
    }
    // The earlier handler is restored before the windows are destroyed. allShown() checks that
    // every scripted modal window actually appeared.
    void TearDown() override {
        report::setPreviewHandler(previous);
        EXPECT_TRUE(scripts.allShown());
        app.reset();
        DbTest::TearDown();
    }
    // Prints the month of `day` from the hours timesheet and reads the pages back.
    QStringList print(const QDate& day) {
        // This script runs when TForm19 is shown modally. It clicks Button6 and then Button4, in
        // that order.
        scripts.expect<TForm19>([&](TForm19& w) {
            korvet::test::click(w, "Button6");
            korvet::test::click(w, "Button4");
        });
        app->forms.Form19->run(nullptr, day);
        // Exactly one preview must have happened, in landscape. The query must have been open
        // during the preview and closed once it ended.
        EXPECT_EQ(previews, 1);
        EXPECT_TRUE(landscape);
        EXPECT_TRUE(queryOpen);
        EXPECT_FALSE(layout->H_Tabel.isOpen());
        return pdfPages(dir.filePath(QStringLiteral("print.pdf")));
    }
    std::unique_ptr<korvet::test::AppWindows> app;
    TForm15* layout = nullptr;
    korvet::test::ModalScripts scripts;
    report::PreviewHandler previous;
    QTemporaryDir dir;
    int previews = 0;
    bool landscape = false;
    bool queryOpen = false;
};

// The day sums come from worker 11's two March shift rows: d2 is 8+2=10, d3 is 4 and d31 is 7, so
// the total is 21. Worker 12's April row is left out. Worker 13's maintenance row (i_type 7777) is
// printed too, and the two same-named workers stay on separate lines.
TEST_F(PrintedTimesheetTest, PrintsOneLinePerWorkerWithAllHisHoursRowsAndTheirTotal) {
    // Akimov in two shifts; two workers of one name, one of them with a maintenance row only.
    exec(QStringLiteral(
        "insert into accounts_dep.h_tabel(w_id, smena, month, year, i_type, d2, d3, d31) values "
        "(11, 1, 3, 2026, 0, 8, null, 7), (11, 2, 3, 2026, 0, 2, 4, null), "
        "(12, 1, 3, 2026, 0, 5, null, null), (13, 0, 3, 2026, 7777, 6, null, null), "
        "(12, 1, 4, 2026, 0, 9, null, null)"));
    const QStringList pages = print(QDate(2026, 3, 17));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(layout->QRLabel33.Caption, QStringLiteral("Март 2026 г."));
    const QStringList lines = squeezedLines(pages[0]);
    QStringList heading = {QStringLiteral("Март 2026 г.")};
    for (int d = 1; d <= 31; ++d)
        heading << QString::number(d);
    heading << QStringLiteral("Итого");
    EXPECT_TRUE(hasLine(lines, heading)) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(hasLine(lines, {QStringLiteral("Акимов А. А. 10 4 7 21")}))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(hasLine(lines, {QStringLiteral("Белов Б. Б. 5 5")}));
    EXPECT_TRUE(hasLine(lines, {QStringLiteral("Белов Б. Б. 6 6")}));
    EXPECT_EQ(pages[0].count(QStringLiteral("Белов Б. Б.")), 2);
    // The day values stand under their headings.
    const QStringList raw = pages[0].split(QLatin1Char('\n'));
    // Returns the first unsqueezed PDF line that contains `s`, or an empty string if none does.
    auto lineWith = [&](const QString& s) {
        for (const QString& l : raw)
            if (l.contains(s))
                return l;
        return QString();
    };
    const QString head = lineWith(QStringLiteral("Итого"));
    const QString akimov = lineWith(QStringLiteral("Акимов"));
    // The column of day 31 in the heading is compared with the position of Akimov's 7. The two
    // must be within two characters of each other.
    const qsizetype col31 = head.indexOf(QStringLiteral("31"));
    const qsizetype val31 = akimov.indexOf(QStringLiteral(" 7 ")) + 1;
    EXPECT_LE(std::abs(col31 - val31), 2) << head.toStdString() << "\n" << akimov.toStdString();
}

// A month without any rows still prints its full heading. The layout's mnth and yea parameters are
// taken from the given day: 12 and 2025.
TEST_F(PrintedTimesheetTest, AMonthWithoutHoursPrintsItsHeading) {
    const QStringList pages = print(QDate(2025, 12, 1));
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = squeezedLines(pages[0]);
    EXPECT_TRUE(hasLine(lines, {QStringLiteral("Декабрь 2025 г."), QStringLiteral("1"),
                                QStringLiteral("31"), QStringLiteral("Итого")}));
    EXPECT_EQ(layout->H_Tabel.param(QStringLiteral("mnth")).toInt(), 12);
    EXPECT_EQ(layout->H_Tabel.param(QStringLiteral("yea")).toInt(), 2025);
}

// Sixty workers with eight hours each force at least two pages. Every page must repeat the heading
// and end with its page number (p+1), and the last page must hold worker 159.
TEST_F(PrintedTimesheetTest, EveryPageRepeatsTheHeadingAndCarriesItsNumber) {
    exec(QStringLiteral(
        "insert into accounts_dep.person(id, fio) select g, 'Рабочий ' || lpad(g::text, 3, '0') "
        "from generate_series(100, 159) g"));
    exec(
        QStringLiteral("insert into accounts_dep.h_tabel(w_id, smena, month, year, d1) select g, "
                       "1, 3, 2026, 8 from generate_series(100, 159) g"));
    const QStringList pages = print(QDate(2026, 3, 1));
    ASSERT_GE(pages.size(), 2);
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList lines = squeezedLines(pages[p]);
        EXPECT_TRUE(hasLine(lines, {QStringLiteral("Март 2026 г."), QStringLiteral("Итого")})) << p;
        EXPECT_EQ(lines.last(), QString::number(p + 1));
    }
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Рабочий 159")));
}

}  // namespace
