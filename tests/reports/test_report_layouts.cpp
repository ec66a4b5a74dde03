// The four summary report layouts generated to PDF on a small month and read back as text.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>

#include "reports/expressions.h"
#include "reports/report.h"
#include "reports/summary.h"
#include "reports/tform16.h"
#include "reports/tform17.h"
#include "reports/tform20.h"
#include "reports/tform21.h"
#include "tests/reports/reference_statements.h"
#include "tests/reports/report_fixture.h"

using namespace korvet;
using korvet::test::hasLine;
using korvet::test::pdfPages;
using korvet::test::squeezedLines;

namespace {

// Runs a layout end to end over the fixture's from and to dates and reads the written PDF back as
// text per page. The query has to be open while the PDF is saved, and it is closed again before
// the pages are read.
class ReportLayoutTest : public korvet::test::ReportMonthTest {
protected:
    // Binds the layout's period and the product kind, opens the query, generates the PDF and
    // returns its pages' text.
    QStringList generate(report::Layout& layout, const QString& titleText, int productKind = 0) {
        // Parameters are bound before the query opens. The default kind 0 leaves the rows
        // unfiltered, which the full-month totals below rely on; kind 2 drops the finished
        // products, as the filter test shows.
        summary::bindPeriod(layout.query(), layout.periodParameters(), from, to, productKind);
        layout.query().open();
        // The caption prints the period as from and to, so June shows as "с 01.06.2024 по
        // 01.07.2024": the second date is the day after the last one reported.
        layout.title().setCaption(summary::title(titleText, from, to));
        const QString path = pdfPath(QStringLiteral("report.pdf"));
        layout.savePdf(path);
        // Closing after the save leaves the layout's query closed for whatever runs next on the
        // same layout.
        layout.query().close();
        return pdfPages(path);
    }
};

TEST(ReportMasks, PrintTwoThreeOrNoDecimalsAndTheGeneralFormWithoutAMask) {
    struct Case {
        double value;
        const char* mask;
        const char* text;
    };
    const Case cases[] = {
        {55, "#0.000", "55,000"},
        {45.8333333, "#0.000", "45,833"},
        {54.1666, "#0.00", "54,17"},
        {0, "#0.00", "0,00"},
        {-0.001, "#0.00", "0,00"},
        {2.5, "#0", "3"},
        {3.6, "#0", "4"},
        {12.5, "", "12,5"},
        {450, "", "450"},
        {0.1 + 0.2, "", "0,3"},
        {1234567.891, "#0.00", "1234567,89"},
    };
    // The streamed value and mask name the failing case in the output.
    for (const Case& c : cases)
        EXPECT_EQ(report::formatMasked(c.value, QString::fromLatin1(c.mask)),
                  QString::fromUtf8(c.text))
            << c.value << " " << c.mask;
}

// Kinds 0 and 1 are the two names. A colour of zero or below prints a single space, colour 1
// prints primer, and any other colour prints its RAL number.
TEST(ReportExpressions, ProductKindAndColourReadAsTheLayoutsPrintThem) {
    EXPECT_EQ(report::productKindText(0), QStringLiteral("Готовая продукция"));
    EXPECT_EQ(report::productKindText(1), QStringLiteral("Заготовки"));
    EXPECT_EQ(report::colourText(0), QStringLiteral(" "));
    EXPECT_EQ(report::colourText(-3), QStringLiteral(" "));
    EXPECT_EQ(report::colourText(1), QStringLiteral(" (грунт)"));
    EXPECT_EQ(report::colourText(7), QStringLiteral(" (RAL: 7)"));
}

// Fixture month: Ivanov with cupboards and shelves, Petrov with finished products only.
// Throughout, the second money figure is the first divided by 1.2, e.g. 705 / 1.2 = 587.5.
TEST_F(ReportLayoutTest, ByWorkersPrintsWorkerAndProductGroupsWithTotalsThatRestartPerGroup) {
    TForm16 layout(dm->ADO_DB);
    const QStringList pages = generate(layout, summary::kByWorkersTitle);
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = squeezedLines(pages[0]);
    EXPECT_TRUE(hasLine(lines, {"Отчет по рабочим за период с 01.06.2024 по 01.07.2024"}));
    EXPECT_TRUE(hasLine(lines, {"Иванов Иван", "Сумма без Р/К"}));
    // Ivanov's products in name order, each with its own totals.
    const qsizetype shelves = pages[0].indexOf(QStringLiteral("Полки"));
    const qsizetype cupboards = pages[0].indexOf(QStringLiteral("Шкафы"));
    // Both must be found, and Полки must come first, because П sorts before Ш.
    EXPECT_TRUE(shelves >= 0 && cupboards > shelves);
    EXPECT_TRUE(hasLine(lines, {"Готовая продукция", "СВАРКА", "4", "40,000"}));
    EXPECT_TRUE(hasLine(lines, {"Заготовки", "ПОКРАСКА", "4", "10,000"}));
    EXPECT_TRUE(hasLine(lines, {"Заготовки", "ПОКРАСКА", "2", "5,000"}));
    // Cupboards of Ivanov: the group's maintenance and average piece-rate money.
    EXPECT_TRUE(hasLine(lines, {"Хоз.р.:", "450", "Ср. сд.:", "200", "10", "55,000", "45,833"}));
    // 705 = 55 piece-rate + 450 maintenance + 200 average piece-rate.
    EXPECT_TRUE(hasLine(lines, {"Итого:", "705,000", "587,500"}));
    // Shelves of Ivanov: no time-paid work in that group.
    EXPECT_TRUE(hasLine(lines, {"Хоз.р.:", "0", "Ср. сд.:", "0", "10", "10,000", "8,333"}));
    // Ivanov's footer, then Petrov's own (not carried over).
    EXPECT_TRUE(hasLine(lines, {"65,00", "54,17"}));
    // 715 = 705 for cupboards + 10 for shelves.
    EXPECT_TRUE(hasLine(lines, {"715,000", "595,833"}));
    // Petrov's footer restarts from zero: 30 of piece-rate money, not 65 + 30.
    EXPECT_TRUE(hasLine(lines, {"30,00", "25,00"}));
    // 180 is Petrov's 30 of piece-rate work plus 150 of time-paid work, and 180 / 1.2 = 150.
    EXPECT_TRUE(hasLine(lines, {"180,000", "150,000"}));
    // Over the report: records of the first day counted, of the day after not.
    EXPECT_TRUE(hasLine(lines, {"95,00", "79,17"}));
    // 600 = Ivanov's 450 + Petrov's 150. Time-paid money is summed over the whole report, not per
    // product group.
    EXPECT_TRUE(hasLine(lines, {"Хоз.р.:", "600,00", "500,00"}));
    EXPECT_TRUE(hasLine(lines, {"Ср.сд.:", "200,00", "166,67"}));
    // 895 = 95 + 600 + 200.
    EXPECT_TRUE(hasLine(lines, {"Итого:", "895,00", "745,83"}));
    // The page number is the last text on the page.
    EXPECT_EQ(lines.last(), QStringLiteral("1"));
}

// Kind 2 keeps only blanks. Petrov has only finished products, so he leaves the report altogether.
TEST_F(ReportLayoutTest, AProductKindFilterLeavesTheTimePaidFiguresAsTheyAre) {
    TForm16 layout(dm->ADO_DB);
    const QStringList pages = generate(layout, summary::kByWorkersTitle, 2);
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = squeezedLines(pages[0]);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Готовая продукция")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Петров")));
    // The 15 of piece-rate money is the two cupboard paintings, 10 + 5; the 450 and 200 stay as in
    // the unfiltered run.
    EXPECT_TRUE(hasLine(lines, {"Итого:", "665,000", "554,167"}));  // 15 + 450 + 200
    // The report-level maintenance stays 600, the same as without the filter, though Petrov's rows
    // are gone.
    EXPECT_TRUE(hasLine(lines, {"Хоз.р.:", "600,00", "500,00"}));
    EXPECT_TRUE(hasLine(lines, {"Итого:", "815,00", "679,17"}));  // 15 + 600 + 200
}

// Amounts here are boxes, i.e. pieces times the product's mass, counted over good pieces only.
TEST_F(ReportLayoutTest, ByProductsShowsColoursAndGoodPiecesWithMassTotals) {
    TForm17 layout(dm->ADO_DB);
    const QStringList pages = generate(layout, summary::kByProductsTitle);
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = squeezedLines(pages[0]);
    EXPECT_TRUE(hasLine(lines, {"Отчет по продукции за период с 01.06.2024 по 01.07.2024"}));
    EXPECT_TRUE(hasLine(lines, {"Коробки", "Количество"}));
    // Cupboards (mass 2.5): welding of 4 + 3 good pieces, painting in RAL 7 and in primer.
    EXPECT_TRUE(hasLine(lines, {"Готовая продукция", "СВАРКА", "17,5", "7"}));
    // 10 = 4 × 2.5 for the RAL 7 painting; the primer row below is 5 = 2 × 2.5.
    EXPECT_TRUE(hasLine(lines, {"Заготовки", "ПОКРАСКА", "(RAL: 7)", "10", "4"}));
    EXPECT_TRUE(hasLine(lines, {"Заготовки", "ПОКРАСКА", "(грунт)", "5", "2"}));
    // Cupboards' footer: 32,5 = 17,5 + 10 + 5 boxes and 13 = 7 + 4 + 2 pieces.
    EXPECT_TRUE(hasLine(lines, {"32,5", "13"}));  // the cupboards' footer
    EXPECT_TRUE(hasLine(lines, {"Полки"}));
    // The shelves add 10 boxes and 10 pieces. 32.5 + 10 = 42.5 rounds half up to 43, as 2.5 does
    // in the mask test.
    EXPECT_TRUE(hasLine(lines, {"Итого:", "43", "23"}));  // 42.5 boxes under "#0"
}

// Rows are per worker, product and operation. Time-paid lines follow in each worker's footer,
// split into maintenance by days, maintenance by standard hours and average piece-rate.
TEST_F(ReportLayoutTest, DetailedByWorkersRunsOnOperationsWithTheirOwnPriceColumn) {
    TForm20 layout(dm->ADO_DB);
    const QStringList pages = generate(layout, summary::kDetailedByWorkersTitle);
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = squeezedLines(pages[0]);
    EXPECT_TRUE(
        hasLine(lines, {"Детальный отчет по рабочим за период с 01.06.2024 по 01.07.2024"}));
    EXPECT_TRUE(hasLine(lines, {"Иванов Иван", "Часы", "Брак", "Количество", "Сумма"}));
    // Rejects counted apart from all pieces.
    EXPECT_TRUE(hasLine(lines, {"КМ-2", "СВАРКА", "Готовая продукция", "8", "1", "5", "40,00"}));
    EXPECT_TRUE(hasLine(lines, {"Часы", "Сумма с р/к (р.)", "Сумма без р/к (р.)"}));
    EXPECT_TRUE(hasLine(lines, {"Хоз. раб. (дн.)", "3", "450", "375"}));
    EXPECT_TRUE(hasLine(lines, {"Хоз. раб. (нч.)", "0", "0", "0"}));
    // This amount is printed without a mask, so the full quotient 200 / 1.2 appears instead of a
    // rounded one.
    EXPECT_TRUE(hasLine(lines, {"Ср. сд. (нч.)", "2", "200", "166,666666666667"}));
    EXPECT_TRUE(hasLine(lines, {"Сдел.", "12,00", "65,00", "54,17"}));
    // 17 hours = 3 + 0 + 2 + 12, and 715 = 450 + 0 + 200 + 65.
    EXPECT_TRUE(hasLine(lines, {"Итого:", "17,00", "715,00", "595,83"}));
    // The hourly price is piece-rate money over piece-rate hours: 65 / 12 = 5,42 and 54,17 / 12 =
    // 4,51.
    EXPECT_TRUE(hasLine(lines, {"Цена ср. сд. за 1 ч.:", "5,42", "4,51"}));
    // Petrov worked no hours on his records: the hourly price prints as zero.
    EXPECT_TRUE(hasLine(lines, {"Цена ср. сд. за 1 ч.:", "0,00", "0,00"}));
    EXPECT_TRUE(hasLine(lines, {"Итого:", "1,00", "180,00", "150,00"}));
    // The report footer counts all 24 pieces, rejects included.
    EXPECT_TRUE(hasLine(lines, {"24", "95,00"}));  // all pieces and money of the report
    EXPECT_TRUE(hasLine(lines, {"Итого:", "895,00", "745,83"}));
}

// Unlike the summary by products, boxes here count every piece, rejected ones too.
TEST_F(ReportLayoutTest, DetailedByProductsPrintsTheColourNumberAndCountsRejectedPieces) {
    TForm21 layout(dm->ADO_DB);
    const QStringList pages = generate(layout, summary::kDetailedByProductsTitle);
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = squeezedLines(pages[0]);
    EXPECT_TRUE(hasLine(lines, {"Брак", "Коробки", "Кол-во", "Сумма"}));
    // Welding of cupboards: 8 pieces with 1 rejected, mass 2.5 each.
    EXPECT_TRUE(
        hasLine(lines, {"КМ-2", "СВАРКА", "0", "Готовая продукция", "1", "20", "8", "70,000"}));
    // RAL 7 painting of blanks: 10 = 4 × 2.5 boxes.
    EXPECT_TRUE(hasLine(lines, {"КМ-2", "ПОКРАСКА", "7", "Заготовки", "0", "10", "4", "10,000"}));
    // Cupboards' footer: 1 reject, 35 = 20 + 10 + 5 boxes, 14 = 8 + 4 + 2 pieces, 85 = 70 + 10 +
    // 5.
    EXPECT_TRUE(hasLine(lines, {"1", "35,00", "14", "85,00"}));  // cupboards
    // 45 = 35 + 10 shelves boxes, 24 = 14 + 10 pieces.
    EXPECT_TRUE(hasLine(lines, {"Итого:", "1", "45", "24", "95,00"}));
}

// Binds its own dates, since generate() always uses the fixture's June period.
TEST_F(ReportLayoutTest, AnEmptyPeriodStillGivesAReportWithItsFooter) {
    TForm20 layout(dm->ADO_DB);
    summary::bindPeriod(layout.query(), layout.periodParameters(), QDate(2023, 1, 1),
                        QDate(2023, 2, 1), 0);
    layout.query().open();
    // Makes sure the period has no rows at all, so the footer below is printed from an empty
    // dataset.
    ASSERT_TRUE(layout.query().isEmpty());
    layout.title().setCaption(
        summary::title(summary::kDetailedByWorkersTitle, QDate(2023, 1, 1), QDate(2023, 2, 1)));
    const QString path = pdfPath(QStringLiteral("empty.pdf"));
    layout.savePdf(path);
    const QStringList pages = pdfPages(path);
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = squeezedLines(pages[0]);
    EXPECT_TRUE(
        hasLine(lines, {"Детальный отчет по рабочим за период с 01.01.2023 по 01.02.2023"}));
    // Footer totals over no rows print as zero amounts rather than being left out.
    EXPECT_TRUE(hasLine(lines, {"Итого:", "0,00", "0,00"}));
    EXPECT_EQ(lines.last(), QStringLiteral("1"));
}

// Builds enough rows to force page breaks, then checks band placement on the generated document
// before checking the PDF's page numbers.
TEST_F(ReportLayoutTest, ALongReportNumbersItsPagesAndKeepsGroupHeadersWithTheirFooters) {
    // Sixty workers with a few records each: many pages.
    exec(
        QStringLiteral("insert into accounts_dep.person(id, fio) select 100 + g, 'Рабочий ' || "
                       "lpad(g::text, 3, '0') from generate_series(1, 60) g"));
    // 60 workers × 4 colours (0 to 3) = 240 records, all dated 2 June, inside the period.
    exec(QStringLiteral(
        "insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, "
        "color, time) select 100 + g, 101, 301, 1, 1, 0, '2024-06-02', 1, c, 1 "
        "from generate_series(1, 60) g, generate_series(0, 3) c"));
    TForm20 layout(dm->ADO_DB);
    summary::bindPeriod(layout.query(), layout.periodParameters(), from, to, 0);
    layout.query().open();
    layout.title().setCaption(QStringLiteral("Т"));
    // generate() returns the paginated document without writing a file, so its bands can be
    // inspected.
    const report::Document doc = layout.generate();
    ASSERT_GT(doc.pageCount(), 5);
    // No page ends with a worker's header whose footer went onto the next page.
    for (const auto& page : doc.pages()) {
        ASSERT_GE(page.bands.size(), 2u);
        // The last band on a page is taken as its page footer, so the band before it is the last
        // content band. A group-shaded band there would be a worker's header cut off from its
        // rows.
        const report::Band* lastBeforeFooter = page.bands[page.bands.size() - 2].band;
        EXPECT_NE(lastBeforeFooter->shade, report::kGroupShade);
    }
    const QString path = pdfPath(QStringLiteral("long.pdf"));
    doc.savePdf(path);
    const QStringList pages = pdfPages(path);
    // The written PDF must have exactly as many pages as the document.
    ASSERT_EQ(pages.size(), doc.pageCount());
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(squeezedLines(pages[i]).last(), QString::number(i + 1));
    // The hourly price line closes the report, so it must land on the last page.
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Цена ср. сд. за 1 ч.:")));
}

// A statement's result: its column names, and each row as the type and text of every cell.
struct Result {
    QStringList fields;
    std::vector<QStringList> rows;
};

// Compares the raw rows of a layout's statement with a reference statement over the same dates,
// without generating a report.
class ReportStatementTest : public korvet::test::ReportEdgeMonthTest {
protected:
    // parameters is how many period parameters the statement takes, passed on to bindPeriod with
    // product kind 0. Each cell is stored as its type name and text, so equal text of another type
    // counts as a difference; a null cell becomes "null".
    Result run(const QString& sql, int parameters, const QDate& from, const QDate& to) {
        Dataset ds(&dm->ADO_DB, sql);
        summary::bindPeriod(ds, parameters, from, to, 0);
        ds.open();
        Result out;
        out.fields = ds.fieldNames();
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList row;
            for (int c = 0; c < ds.fieldCount(); ++c) {
                const QVariant& v = ds.cell(r, c);
                row << (v.isNull()
                            ? QStringLiteral("null")
                            : QString::fromLatin1(v.typeName()) + QLatin1Char(' ') + v.toString());
            }
            out.rows.push_back(row);
        }
        return out;
    }
};

// Every row and column the same, each row as often; and the rows in the order the reference
// asks for (its order columns read row by row: rows equal in them may come in any order).
void expectSameRows(const Result& reference, const Result& sent, const QStringList& order,
                    const char* what) {
    SCOPED_TRACE(what);
    // Same column names in the same order, and the same row count, before any row is indexed.
    ASSERT_EQ(sent.fields, reference.fields);
    ASSERT_EQ(sent.rows.size(), reference.rows.size());
    std::vector<qsizetype> keys;
    for (const QString& k : order)
        keys.push_back(reference.fields.indexOf(k));
    // Row by row, only the order columns must agree, so rows tied on them may be permuted.
    for (size_t r = 0; r < reference.rows.size(); ++r)
        for (qsizetype k : keys)
            ASSERT_EQ(sent.rows[r][k], reference.rows[r][k]) << "row " << r;
    // Takes its argument by value, so the caller's rows stay in their original order.
    auto sorted = [](std::vector<QStringList> rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // Sorting both sides turns the full comparison into a multiset check: each distinct row must
    // occur equally often.
    const std::vector<QStringList> a = sorted(reference.rows), b = sorted(sent.rows);
    for (size_t r = 0; r < a.size(); ++r)
        EXPECT_EQ(b[r].join(QLatin1Char('|')).toStdString(),
                  a[r].join(QLatin1Char('|')).toStdString());
}

// How many rows hold a value other than zero in the field.
int nonZero(const Result& result, const QString& field) {
    const qsizetype c = result.fields.indexOf(field);
    int n = 0;
    for (const QStringList& row : result.rows)
        n +=
            row[c] != QStringLiteral("null") && row[c].section(QLatin1Char(' '), 1).toDouble() != 0;
    return n;
}

struct Period {
    QDate from, to;
    const char* what;
};
// Dates are half-open, from through the day before to. The edge days, the widened range and the
// two empty months each test where the statements cut off records and time-paid work.
const Period kPeriods[] = {
    {QDate(2024, 6, 1), QDate(2024, 7, 1), "the month"},
    {QDate(2024, 6, 1), QDate(2024, 6, 2), "its first day"},
    {QDate(2024, 6, 30), QDate(2024, 7, 1), "its last day"},
    {QDate(2024, 5, 1), QDate(2024, 8, 1), "the month with the days around it"},
    {QDate(2024, 8, 1), QDate(2024, 9, 1), "a month of time-paid work without records"},
    {QDate(2023, 1, 1), QDate(2023, 2, 1), "an empty month"},
};

TEST_F(ReportStatementTest, TheReportByWorkersReturnsTheRowsOfTheLookupPerRow) {
    TForm16 layout(dm->ADO_DB);
    const QStringList order = {QStringLiteral("fio"), QStringLiteral("nom")};
    // Each period runs the reference with its own parameter count and the layout's statement with
    // the layout's count.
    for (const Period& p : kPeriods) {
        const Result reference = run(reference::kReportByWorkersReferenceSql,
                                     reference::kReportByWorkersReferenceParameters, p.from, p.to);
        const Result sent = run(layout.query().sql(), layout.periodParameters(), p.from, p.to);
        expectSameRows(reference, sent, order, p.what);
    }
    // The fixture reaches the figures: every one of them is not zero somewhere in the month, and
    // zero elsewhere.
    const Result month =
        run(reference::kReportByWorkersReferenceSql, reference::kReportByWorkersReferenceParameters,
            QDate(2024, 6, 1), QDate(2024, 7, 1));
    // A month with at least 12 rows keeps the checks below meaningful.
    ASSERT_GE(month.rows.size(), 12u);
    for (const char* f : {"f_sum7", "f_sum8", "f_sum78"}) {
        const int n = nonZero(month, QString::fromLatin1(f));
        EXPECT_GT(n, 0) << f;
        // Strictly fewer than all rows, so at least one row carries a zero in the field.
        EXPECT_LT(n, int(month.rows.size())) << f;
    }
}

TEST_F(ReportStatementTest, TheDetailedReportByWorkersReturnsTheRowsOfTheLookupPerRow) {
    TForm20 layout(dm->ADO_DB);
    // Ties on these four columns may come in any order.
    const QStringList order = {QStringLiteral("fio"), QStringLiteral("marka"),
                               QStringLiteral("vid"), QStringLiteral("naimen")};
    for (const Period& p : kPeriods) {
        const Result reference =
            run(reference::kDetailedReportByWorkersReferenceSql,
                reference::kDetailedReportByWorkersReferenceParameters, p.from, p.to);
        const Result sent = run(layout.query().sql(), layout.periodParameters(), p.from, p.to);
        expectSameRows(reference, sent, order, p.what);
    }
    const Result month = run(reference::kDetailedReportByWorkersReferenceSql,
                             reference::kDetailedReportByWorkersReferenceParameters,
                             QDate(2024, 6, 1), QDate(2024, 7, 1));
    ASSERT_GE(month.rows.size(), 12u);
    for (const char* f : {"f_sum7", "f_sum7_n", "f_sum8", "f_sum8_n", "f_sum7h", "f_sum7h_n",
                          "f_sum8h", "f_sum8h_n"}) {
        const int n = nonZero(month, QString::fromLatin1(f));
        EXPECT_GT(n, 0) << f;
        EXPECT_LT(n, int(month.rows.size())) << f;
    }
}

// Checks layout geometry against figures large enough to fill every field.
class ReportWidthTest : public korvet::test::ReportLargeValuesTest {
protected:
    // Generates the layout over June and checks every text printed: it fits the width of its
    // field in the field's font, and the field stays within the page.
    void expectEveryTextFits(report::Layout& layout, const char* name) {
        SCOPED_TRACE(name);
        summary::bindPeriod(layout.query(), layout.periodParameters(), QDate(2024, 6, 1),
                            QDate(2024, 7, 1), 0);
        layout.query().open();
        // An empty dataset would print too little to test.
        ASSERT_FALSE(layout.query().isEmpty());
        layout.title().setCaption(QStringLiteral("Т"));
        const report::Document doc = layout.generate();
        layout.query().close();
        // The PDF writer is only a paint device for font metrics, so measured widths use its
        // resolution; nothing is drawn.
        QTemporaryDir dir;
        QPdfWriter device(dir.filePath(QStringLiteral("m.pdf")));
        // Device units per millimetre. At 1200 dpi, for instance, that is 1200 / 25.4 ≈ 47.24.
        const double perMm = device.logicalDpiX() / 25.4;
        // The usable width between the page margins, in millimetres.
        const double page = doc.pageLayout().paintRect(QPageLayout::Millimeter).width();
        int texts = 0;
        for (const auto& p : doc.pages())
            for (const auto& placed : p.bands) {
                const report::Band& b = *placed.band;
                for (size_t i = 0; i < b.elements.size(); ++i) {
                    const report::Element& e = b.elements[i];
                    // An element with no text gives an empty string, which measures zero.
                    const QString text = placed.texts.value(int(i));
                    QFont font(QStringLiteral("DejaVu Sans"));
                    // An element's own point size applies only when it is positive; otherwise the
                    // band's size is used.
                    font.setPointSizeF(e.points > 0 ? e.points : b.points);
                    // A negative bold setting inherits the band's; otherwise any non-zero value
                    // means bold.
                    font.setBold(e.bold < 0 ? b.bold : e.bold != 0);
                    const double mm = QFontMetricsF(font, &device).horizontalAdvance(text) / perMm;
                    EXPECT_LE(mm, e.w)
                        << '"' << text.toStdString() << "\" at x " << e.x << " needs " << mm;
                    // The small tolerance absorbs floating-point error when a field ends exactly
                    // at the margin.
                    EXPECT_LE(e.x + e.w, page + 1e-9) << '"' << text.toStdString() << '"';
                    ++texts;
                }
            }
        // Guards against a document so sparse that the width checks pass vacuously.
        EXPECT_GT(texts, 20);
    }
};

// The four tests share one check; each names its layout so a failure shows which one overflowed.
TEST_F(ReportWidthTest, EveryFieldOfTheReportByWorkersHoldsTheLargestValues) {
    TForm16 layout(dm->ADO_DB);
    expectEveryTextFits(layout, "by workers");
}

TEST_F(ReportWidthTest, EveryFieldOfTheReportByProductsHoldsTheLargestValues) {
    TForm17 layout(dm->ADO_DB);
    expectEveryTextFits(layout, "by products");
}

TEST_F(ReportWidthTest, EveryFieldOfTheDetailedReportByWorkersHoldsTheLargestValues) {
    TForm20 layout(dm->ADO_DB);
    expectEveryTextFits(layout, "detailed by workers");
}

TEST_F(ReportWidthTest, EveryFieldOfTheDetailedReportByProductsHoldsTheLargestValues) {
    TForm21 layout(dm->ADO_DB);
    expectEveryTextFits(layout, "detailed by products");
}

}  // namespace
