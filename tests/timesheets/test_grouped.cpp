// The timesheets grouped by nomenclature group: the grouped grid, the timesheets of maintenance
// works and average piece-rate work by group and the general payroll timesheet, with their
// exports read back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFont>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "data/datamodule.h"
#include "data/numbers.h"
#include "tests/reports/workbook_reader.h"
#include "tests/support/modal.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"
#include "tests/timesheets/timesheets_fixture.h"
#include "timesheets/tform30.h"
#include "timesheets/tform31.h"
#include "timesheets/timesheets.h"
#include "ui/groupgrid.h"

using namespace korvet;
using korvet::test::child;
using korvet::test::click;
using korvet::test::DbTest;
using korvet::test::TimesheetDbTest;
using korvet::test::titlesOf;
using Kind = GroupedModel::RowKind;

namespace {

// Money as the grids show it.
QString money(double v) {
    // Formats with the system's decimal mark, as the grids do, so the expected texts hold under
    // whatever locale the tests run.
    return formatMoney(v, systemDecimalMark());
}

// ---------------------------------------------------------------------------------------------
// The grouped grid.

class GroupGridTest : public DbTest {};

TEST_F(GroupGridTest, RowsOfOneKeyMakeOneGroupWithItsRowsAndAFooterOfTheirSums) {
    // Key Б comes first and again in the third row: the grid gathers both Б rows into one group
    // placed before А, so groups follow first appearance, not sort order.
    Dataset ds(&dm->ADO_DB,
               QStringLiteral("select * from (values ('Б', 'x', 2.5), ('А', 'y', 1.25), "
                              "('Б', 'z', 4.0)) v(k, name, amount)"));
    ds.open();
    // The query is left on record 2 so the test can check that loading copies the rows without
    // moving the query.
    ds.setRecNo(2);
    GroupGrid g;
    // The key column k is hidden (its flag is false, and column 0 is checked as hidden); group
    // captions and the footer text ИТОГО: go into the name column, and only amount is summed.
    g.setup({{QStringLiteral("k"), QStringLiteral("Ключ"), {}, false, 0},
             {QStringLiteral("name"), QStringLiteral("Имя"), {}, true, 100},
             {QStringLiteral("amount"), QStringLiteral("Сумма"), {}, true, 80}},
            {QStringLiteral("k"),
             QStringLiteral("name"),
             QStringLiteral("ИТОГО:"),
             {QStringLiteral("amount")}});
    g.load(ds);
    EXPECT_EQ(ds.recNo(), 2);  // the copy leaves the query where it was
    ds.close();                // and does not need it any more

    const GroupedModel& m = *g.groupedModel();
    // Each group is a header row, then its data rows in query order (x before z), then a footer
    // row: two groups give 7 rows.
    const std::vector<Kind> kinds = {Kind::Group, Kind::Data, Kind::Data,  Kind::Footer,
                                     Kind::Group, Kind::Data, Kind::Footer};
    ASSERT_EQ(m.rowCount(), int(kinds.size()));
    for (int r = 0; r < m.rowCount(); ++r)
        EXPECT_EQ(m.rowKind(r), kinds[size_t(r)]) << r;
    EXPECT_TRUE(g.isColumnHidden(0));
    EXPECT_EQ(m.displayText(0, 1), QStringLiteral("Б"));
    EXPECT_EQ(g.columnSpan(0, 1), 2);  // the group's name across the visible columns
    EXPECT_EQ(m.displayText(1, 1), QStringLiteral("x"));
    EXPECT_EQ(m.displayText(2, 1), QStringLiteral("z"));
    EXPECT_EQ(m.displayText(3, 1), QStringLiteral("ИТОГО:"));
    // Group 0 sums 2.5 + 4.0 = 6.5; the footer cell shows that sum as a number, in bold, while
    // data cells stay plain.
    EXPECT_DOUBLE_EQ(m.groupSum(0, QStringLiteral("amount")), 6.5);
    EXPECT_EQ(m.displayText(3, 2), formatNumber(6.5));
    EXPECT_TRUE(m.index(3, 2).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m.index(1, 2).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m.displayText(4, 1), QStringLiteral("А"));
    // Row 5 is the single data row y of group А, so the footer in row 6 carries 1.25 alone.
    EXPECT_EQ(m.displayText(6, 2), formatNumber(1.25));

    // m refers to the grid's own model, so clearing the grid leaves it without rows.
    g.clear();
    EXPECT_EQ(m.rowCount(), 0);
}

// ---------------------------------------------------------------------------------------------

class GroupedTimesheetTest : public TimesheetDbTest {
protected:
    // The form's grouped grid is found by its component name; rows gives its model, which every
    // grid check below reads.
    static GroupGrid* grid(const QObject& w) { return child<GroupGrid>(w, "DBGridEh1"); }
    static const GroupedModel& rows(const QObject& w) { return *grid(w)->groupedModel(); }
    // Every grouped test shares workers 11, 12 and 14 and two nomenclature groups at level 2 that
    // are not excluded: 501 Шкафы and 502 Полки.
    void SetUp() override {
        TimesheetDbTest::SetUp();
        exec(
            QStringLiteral("insert into accounts_dep.person(id, fio) values (11,'Акимов А. А.'),"
                           "(12,'Белов Б. Б.'),(14,'Васин В. В.')"));
        exec(
            QStringLiteral("insert into cmn_classifier.item(id, id_level, s_caption, b_excluded) "
                           "values (501, 2, 'Шкафы', 0), (502, 2, 'Полки', 0)"));
    }
};

// June 2026 (it starts on a Monday). Maintenance works: Akimov by day in both groups and by
// night in "Шкафы", Belov by day in "Шкафы"; a record of Belov in "Полки" that has no hours row
// (counted in the group's money, not shown as a row); average piece-rate work that the
// maintenance timesheet does not show.
class NomenclatureTest : public GroupedTimesheetTest {
protected:
    void SetUp() override {
        GroupedTimesheetTest::SetUp();
        // work takes worker, kind (7777 maintenance, 7778 average piece-rate), group, night flag,
        // day, hours and money per hour: the grid shows 2 × 100 = 200 for this record.
        work(11, 7777, 501, 0, {2026, 6, 3}, 2, 100);
        work(11, 7777, 501, 1, {2026, 6, 4}, 3, 200);
        work(11, 7777, 502, 0, {2026, 6, 5}, 4, 50);
        work(12, 7777, 501, 0, {2026, 6, 6}, 1, 150);
        // Average piece-rate work of worker 11 in Шкафы; it belongs to the 7778 timesheet only and
        // adds nothing to the 7777 rows or their per-hour money.
        work(11, 7778, 501, 0, {2026, 6, 8}, 5, 10);
        // The hours rows are rebuilt for June here, before the last record, so that record has
        // money but no hours row.
        timesheets::rebuildTimePaidHours(dm->ADO_DB, {6, 2026});
        // Worker 12's 1 × 30 in Полки: no grid row of its own, yet it counts in the group's
        // exported total and in the worker's per-hour money.
        work(12, 7777, 502, 0, {2026, 6, 9}, 1, 30);
        f = forms().Form31;
        // The form takes its month from today, so each test picks the month shown by setting today
        // before run.
        f->today = [this] { return today; };
    }
    // The grid row of a worker's day or night work in a group.
    int rowOf(const GroupedModel& m, const QString& group, const QString& fio,
              const QString& night) {
        // Looks among data rows only, matching the group caption, the name in column 1 and the day
        // or night mark in column 2; -1 when nothing matches.
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.rowKind(r) == Kind::Data && m.groupCaption(m.groupOf(r)) == group &&
                m.displayText(r, 1) == fio && m.displayText(r, 2) == night)
                return r;
        return -1;
    }
    QDate today{2026, 6, 17};
    TForm31* f = nullptr;
};

TEST_F(NomenclatureTest, EachVariantHasItsCaptionAndQueryAndClosesThemOnExit) {
    struct Case {
        int kind;
        QString caption;
        Dataset* query;
        int rows;
    };
    // 7778 shows only worker 11's average piece-rate row; 7777 shows four: worker 11 by day in
    // both groups and by night in Шкафы, and worker 12 by day in Шкафы.
    const Case cases[] = {
        {7778, QStringLiteral("Табель по ном. гр. ср. сдельная (31)"), &f->H_Tabel_7778, 1},
        {7777, QStringLiteral("Табель по ном. гр. хоз. работы (31)"), &f->H_Tabel_7777, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The script runs inside f->run while the form is modal and closes it with Button1; the
        // checks after run see the form once it has closed.
        scripts.expect<TForm31>([&](TForm31& w) {
            EXPECT_EQ(w.tag(), c.kind);
            EXPECT_EQ(w.windowTitle(), c.caption);
            EXPECT_EQ(&w.currentQuery(), c.query);
            EXPECT_EQ(c.query->recordCount(), c.rows);
            EXPECT_EQ(rows(w).dataRowCount(), c.rows);
            EXPECT_EQ(grid(w)->columnWidth(TForm31::kNightColumn), 50);
            EXPECT_EQ(child<QComboBox>(w, "ComboBox1")->currentText(), QStringLiteral("Июнь"));
            EXPECT_EQ(child<QComboBox>(w, "cb_year")->currentText(), QStringLiteral("2026"));
            click(w, "Button1");
        });
        // The kind goes into the form's tag and chooses its caption and its query.
        f->run(nullptr, c.kind);
        EXPECT_FALSE(c.query->isOpen());
        EXPECT_FALSE(f->q_year.isOpen());
        EXPECT_EQ(rows(*f).rowCount(), 0);
    }
}

TEST_F(NomenclatureTest, TheGridGroupsTheWorkersRowsAndSumsTheirMoneyPerGroup) {
    scripts.expect<TForm31>([&](TForm31& w) {
        const GroupedModel& m = rows(w);
        ColoredTitles* titles = titlesOf<GroupGrid>(w, "DBGridEh1");
        ASSERT_NE(titles, nullptr);
        ASSERT_EQ(m.groupCount(), 2);
        EXPECT_EQ(m.groupCaption(0), QStringLiteral("Полки"));
        EXPECT_EQ(m.groupCaption(1), QStringLiteral("Шкафы"));
        const QString akimov = QStringLiteral("Акимов А. А."), day = QStringLiteral("дн."),
                      night = QStringLiteral("ноч.");
        const int shelves = rowOf(m, QStringLiteral("Полки"), akimov, day);
        const int byDay = rowOf(m, QStringLiteral("Шкафы"), akimov, day);
        const int byNight = rowOf(m, QStringLiteral("Шкафы"), akimov, night);
        const int belov = rowOf(m, QStringLiteral("Шкафы"), QStringLiteral("Белов Б. Б."), day);
        ASSERT_TRUE(shelves >= 0 && byDay >= 0 && byNight >= 0 && belov >= 0);
        // Day N sits in column kFirstDayColumn + N − 1; after the 31 day columns come money, hours
        // and money per hour.
        const int price = TForm31::kFirstDayColumn + 31, hours = price + 1, perHour = price + 2;
        // Day and night work of one worker in one group: two rows, each with its own hours.
        EXPECT_EQ(m.displayText(byDay, TForm31::kFirstDayColumn + 2), QStringLiteral("2"));
        EXPECT_EQ(m.displayText(byDay, hours), QStringLiteral("2"));
        EXPECT_EQ(m.displayText(byDay, price), money(200));
        EXPECT_EQ(m.displayText(byNight, TForm31::kFirstDayColumn + 3), QStringLiteral("3"));
        // The night row: 3 hours × 200 = 600, so its per-hour money is 600 / 3 = 200, apart from
        // the day rows.
        EXPECT_EQ(m.displayText(byNight, price), money(600));
        EXPECT_EQ(m.displayText(byNight, perHour), money(200));
        // Money per hour over all groups: the same in both of Akimov's day rows.
        EXPECT_EQ(m.displayText(shelves, perHour), money(66.67));
        EXPECT_EQ(m.displayText(byDay, perHour), money(66.67));
        // Worker 12 counts the record without hours row too: (150 + 30) / (1 + 1) = 90.
        EXPECT_EQ(m.displayText(belov, perHour), money(90));
        // The footers sum the rows' money (the record without hours row is not among them).
        EXPECT_EQ(m.rowKind(shelves + 1), Kind::Footer);
        EXPECT_EQ(m.displayText(shelves + 1, 1), QStringLiteral("ИТОГО:"));
        EXPECT_EQ(m.displayText(shelves + 1, price), money(200));
        // Шкафы sums 200 + 600 + 150 = 950.
        EXPECT_DOUBLE_EQ(m.groupSum(1, QStringLiteral("f_price")), 950);
        // Weekend days red, the day after June's end greyed out.
        EXPECT_EQ(titles->titleColor(TForm31::kFirstDayColumn + 5), QColor(Qt::red));
        EXPECT_EQ(titles->titleColor(TForm31::kFirstDayColumn + 4), std::nullopt);
        EXPECT_EQ(titles->titleColor(TForm31::kFirstDayColumn + 30), timesheets::kSilver);
        // A weekend cell is red too, while the 31st's cell is written in the palette's Base color,
        // the item view's background.
        EXPECT_EQ(m.index(byDay, TForm31::kFirstDayColumn + 5).data(Qt::ForegroundRole),
                  QColor(Qt::red));
        EXPECT_EQ(m.index(byDay, TForm31::kFirstDayColumn + 30).data(Qt::ForegroundRole),
                  grid(w)->palette().color(QPalette::Base));
        // August 2026 starts on a Saturday: its first column is red too.
        child<QComboBox>(w, "ComboBox1")->setCurrentIndex(7);
        EXPECT_EQ(titles->titleColor(TForm31::kFirstDayColumn), QColor(Qt::red));
        EXPECT_EQ(titles->titleColor(TForm31::kFirstDayColumn + 30), std::nullopt);
        EXPECT_EQ(m.rowCount(), 0);
        click(w, "Button1");
    });
    f->run(nullptr, 7777);
}

TEST_F(NomenclatureTest, DecemberReadsUpToTheFirstOfJanuaryAndRefreshReloadsTheGrid) {
    // In December the upper bound of the month must roll over to the first of January of the next
    // year.
    today = QDate(2026, 12, 5);
    scripts.expect<TForm31>([&](TForm31& w) {
        Dataset& q = w.H_Tabel_7778;
        EXPECT_EQ(q.param(QStringLiteral("i_month")).toInt(), 12);
        EXPECT_EQ(q.param(QStringLiteral("i_year")).toInt(), 2026);
        // The even date parameters carry the month's first day, the odd ones the next month's
        // first day.
        for (int k : {2, 4, 6, 8})
            EXPECT_EQ(q.param(QStringLiteral("d_date%1").arg(k)).toDate(), QDate(2026, 12, 1));
        for (int k : {1, 3, 5, 7})
            EXPECT_EQ(q.param(QStringLiteral("d_date%1").arg(k)).toDate(), QDate(2027, 1, 1));
        EXPECT_EQ(rows(w).dataRowCount(), 0);
        // A record on the 31st, added while the form is open, reaches the grid only after the
        // rebuild and Button5 reread the month; it is row 1 because group row 0 comes first.
        work(14, 7778, 502, 0, {2026, 12, 31}, 6, 20);
        timesheets::rebuildTimePaidHours(dm->ADO_DB, {12, 2026});
        click(w, "Button5");
        ASSERT_EQ(rows(w).dataRowCount(), 1);
        EXPECT_EQ(rows(w).displayText(1, TForm31::kFirstDayColumn + 30), QStringLiteral("6"));
        click(w, "Button1");
    });
    f->run(nullptr, 7778);
}

TEST_F(NomenclatureTest, TheExportWritesGroupsWithTheirTotalsAndTheGrandTotalOfTheGroups) {
    scripts.expect<TForm31>([&](TForm31& w) {
        // The query is put on record 3 to see that the export's walk over it puts the position
        // back afterwards.
        w.H_Tabel_7777.setRecNo(3);
        click(w, "Button2");
        EXPECT_EQ(child<QPushButton>(w, "Button2")->text(), QStringLiteral("Excel (7 из ...)"));
        EXPECT_EQ(w.H_Tabel_7777.recNo(), 3);
        click(w, "Button1");
    });
    f->run(nullptr, 7777);
    // One exported file is expected in opened.paths; it is read back by cell address below.
    ASSERT_EQ(opened.paths.size(), 1u);
    const auto book = korvet::test::readWorkbook(opened.paths[0]);
    ASSERT_EQ(book.error, QString());
    auto text = [&](const char* a) { return book.at(QString::fromLatin1(a)).value.toString(); };
    auto num = [&](const char* a) { return book.at(QString::fromLatin1(a)).value.toDouble(); };
    EXPECT_EQ(text("A1"), QStringLiteral("Июнь 2026"));
    EXPECT_EQ(text("A2"), QStringLiteral("ХОЗ. РАБОТЫ"));
    EXPECT_EQ(text("B2"), QStringLiteral("Фамилия И.О."));
    // Column C, which holds the day or night mark, gets no heading.
    EXPECT_FALSE(book.cells.contains(QStringLiteral("C2")));
    // Every heading over its values: day N in column N+3, then the month's totals.
    EXPECT_EQ(num("D2"), 1);
    EXPECT_EQ(num("H2"), 5);
    EXPECT_EQ(num("AH2"), 31);
    EXPECT_EQ(text("AI2"), QStringLiteral("Итого (ч.)"));
    EXPECT_EQ(text("AJ2"), QStringLiteral("Итого (р.)"));
    EXPECT_EQ(text("AK2"), QStringLiteral("Час (р.)"));
    EXPECT_TRUE(book.at(QStringLiteral("AK2")).bold);

    EXPECT_EQ(text("A3"), QStringLiteral("Полки"));
    EXPECT_TRUE(book.at(QStringLiteral("A3")).bold);
    EXPECT_EQ(text("B4"), QStringLiteral("Акимов А. А."));
    EXPECT_EQ(text("C4"), QStringLiteral("дн."));
    EXPECT_EQ(num("H4"), 4);  // the 5th
    // Days without hours leave no cell at all, not a zero.
    EXPECT_FALSE(book.cells.contains(QStringLiteral("G4")));
    EXPECT_EQ(num("AI4"), 4);
    EXPECT_EQ(num("AJ4"), 200);
    // The per-hour money matches the grid: 400 / 6 = 66.67.
    EXPECT_DOUBLE_EQ(num("AK4"), 66.67);
    EXPECT_FALSE(book.at(QStringLiteral("AJ4")).bold);
    // The group's total is the money of all its records of the kind, not the sum of its rows.
    EXPECT_EQ(text("B5"), QStringLiteral("ИТОГО:"));
    // 200 from the row plus 30 from worker 12's record without hours row gives 230; the footer has
    // no per-hour money.
    EXPECT_EQ(num("AJ5"), 230);
    EXPECT_TRUE(book.at(QStringLiteral("AJ5")).bold);
    EXPECT_FALSE(book.cells.contains(QStringLiteral("AK5")));
    EXPECT_EQ(text("A6"), QStringLiteral("Шкафы"));
    for (const char* a : {"B7", "B8", "B9"})
        EXPECT_FALSE(text(a).isEmpty()) << a;
    // The three Шкафы rows are checked through their sum, 200 + 600 + 150 = 950, so their order
    // does not matter.
    EXPECT_EQ(num("AJ7") + num("AJ8") + num("AJ9"), 950);
    EXPECT_EQ(text("B10"), QStringLiteral("ИТОГО:"));
    EXPECT_EQ(num("AJ10"), 950);
    // The grand total sits in column A under the groups: 230 + 950 = 1180, and nothing follows it.
    EXPECT_EQ(text("A11"), QStringLiteral("ИТОГО:"));
    EXPECT_EQ(num("AJ11"), 1180);
    EXPECT_FALSE(book.cells.contains(QStringLiteral("A12")));
    EXPECT_FALSE(book.cells.contains(QStringLiteral("B12")));
}

TEST_F(NomenclatureTest, AnEmptyMonthExportsTheHeadingsAndTwoZeroTotals) {
    // May 2026 has no records.
    today = QDate(2026, 5, 17);
    scripts.expect<TForm31>([&](TForm31& w) {
        click(w, "Button2");
        EXPECT_EQ(child<QPushButton>(w, "Button2")->text(), QStringLiteral("Excel (0 из ...)"));
        click(w, "Button1");
    });
    f->run(nullptr, 7777);
    ASSERT_EQ(opened.paths.size(), 1u);
    const auto book = korvet::test::readWorkbook(opened.paths[0]);
    ASSERT_EQ(book.error, QString());
    EXPECT_EQ(book.at(QStringLiteral("A1")).value.toString(), QStringLiteral("Май 2026"));
    // With no groups no group row follows the headings; row 4 still carries a group-style total of
    // 0 and row 5 the grand total of 0.
    EXPECT_FALSE(book.cells.contains(QStringLiteral("A3")));
    EXPECT_EQ(book.at(QStringLiteral("B4")).value.toString(), QStringLiteral("ИТОГО:"));
    EXPECT_EQ(book.at(QStringLiteral("AJ4")).value.toString(), QStringLiteral("0"));
    EXPECT_EQ(book.at(QStringLiteral("A5")).value.toString(), QStringLiteral("ИТОГО:"));
    EXPECT_EQ(book.at(QStringLiteral("AJ5")).value.toString(), QStringLiteral("0"));
    // Counts the cells outside the heading rows 1 and 2, judged by the last character of the
    // address; only the four total cells may remain.
    int cells = 0;
    for (auto it = book.cells.begin(); it != book.cells.end(); ++it)
        if (!it.key().endsWith(QLatin1Char('1')) && !it.key().endsWith(QLatin1Char('2')))
            ++cells;
    EXPECT_EQ(cells, 4);
}

// ---------------------------------------------------------------------------------------------
// The general payroll timesheet.

// June 2026: in "Полки" three workers with 0.05 each; in "Шкафы" Akimov with the same amount of
// piece work and time-paid work on one day.
class PayrollTest : public GroupedTimesheetTest {
protected:
    void SetUp() override {
        GroupedTimesheetTest::SetUp();
        // Products 101 (КМ-2) and 102 (П-1) place piece work into Шкафы and Полки through their
        // classifier item.
        exec(
            QStringLiteral("insert into cmn_gds_and_srv.gds_and_srv(id, s_caption, "
                           "id_class_item) values (101, 'КМ-2', 501), (102, 'П-1', 502)"));
        // Worker 11's piece work of 50 and time-paid work of 1 × 50 on the same day in Шкафы,
        // which must add up to 100.
        piece(11, 101, 50, {2026, 6, 3});
        work(11, 7777, 501, 0, {2026, 6, 3}, 1, 50);
        for (int w : {11, 12, 14})
            piece(w, 102, 0.05, {2026, 6, 10});
        piece(12, 102, 7, {2026, 7, 1});  // the next month
        f = forms().Form30;
        f->today = [this] { return today; };
    }
    // A piece record of kind 7777: one item at price cena, no defects, shift 1, 8 hours and no
    // prize, so its money is the price itself.
    void piece(int w, int product, double cena, const QDate& d) {
        exec(QStringLiteral("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, "
                            "brak, data, smena, time, prize) values (%1, %2, 7777, %3, 1, 0, "
                            "'%4', 1, 8, 0)")
                 .arg(w)
                 .arg(product)
                 .arg(cena)
                 .arg(d.toString(Qt::ISODate)));
    }
    QDate today{2026, 6, 17};
    TForm30* f = nullptr;
};

TEST_F(PayrollTest, AWorkersEqualPieceAndTimePaidMoneyOfADayAreBothCounted) {
    scripts.expect<TForm30>([&](TForm30& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Общий табель ЗП (30)"));
        Dataset& q = w.H_Tabel;
        ASSERT_TRUE(q.locate(QStringLiteral("s_nom"), QStringLiteral("Шкафы")));
        EXPECT_EQ(q.asString(QStringLiteral("fio")), QStringLiteral("Акимов А. А."));
        // Both sums of the same day count: 50 + 50 = 100, and the second sum is 100 / 1.2 = 83.33.
        EXPECT_DOUBLE_EQ(q.asDouble(QStringLiteral("sum_all")), 100);
        EXPECT_DOUBLE_EQ(q.asDouble(QStringLiteral("sum_all_12")), 83.33);
        click(w, "Button1");
    });
    f->run(nullptr);
    EXPECT_FALSE(f->H_Tabel.isOpen());
}

TEST_F(PayrollTest, TheGridGroupsTheWorkersWithTheSumsOfBothColumns) {
    scripts.expect<TForm30>([&](TForm30& w) {
        const GroupedModel& m = rows(w);
        ASSERT_EQ(m.groupCount(), 2);
        EXPECT_EQ(m.groupCaption(0), QStringLiteral("Полки"));
        // Полки: header, three workers, footer; Шкафы: header, one row, footer.
        EXPECT_EQ(m.rowCount(), 1 + 3 + 1 + 1 + 1 + 1);
        EXPECT_EQ(m.displayText(1, 0), QStringLiteral("Акимов А. А."));
        EXPECT_EQ(m.displayText(4, 0), QStringLiteral("ИТОГО:"));
        // Полки's footer: 3 × 0.05 = 0.15, and in column 3 the sum of the rounded 0.04 values,
        // 0.12.
        EXPECT_EQ(m.displayText(4, 1), money(0.15));
        EXPECT_EQ(m.displayText(4, 3), money(0.12));
        EXPECT_TRUE(m.index(4, 0).data(Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(m.displayText(5, 0), QStringLiteral("Шкафы"));
        // Row 7 is the Шкафы footer with 100.
        EXPECT_EQ(m.displayText(7, 1), money(100));
        // "Обновить" reads the month again.
        piece(14, 101, 10, {2026, 6, 20});
        click(w, "Button5");
        EXPECT_EQ(m.rowCount(), 1 + 3 + 1 + 1 + 2 + 1);
        // December: up to the first of January.
        child<QComboBox>(w, "ComboBox1")->setCurrentIndex(11);
        EXPECT_EQ(w.H_Tabel.param(QStringLiteral("data1")).toDate(), QDate(2026, 12, 1));
        EXPECT_EQ(w.H_Tabel.param(QStringLiteral("data3")).toDate(), QDate(2026, 12, 1));
        EXPECT_EQ(w.H_Tabel.param(QStringLiteral("data2")).toDate(), QDate(2027, 1, 1));
        EXPECT_EQ(w.H_Tabel.param(QStringLiteral("data4")).toDate(), QDate(2027, 1, 1));
        EXPECT_EQ(m.rowCount(), 0);
        click(w, "Button1");
    });
    f->run(nullptr);
}

TEST_F(PayrollTest, NamesakesKeepALineAndASumEachInTheGridAndTheExport) {
    // Worker 15 shares worker 12's name; the two must stay two lines, not one line with their
    // money added together.
    exec(QStringLiteral("insert into accounts_dep.person(id, fio) values (15,'Белов Б. Б.')"));
    piece(15, 102, 2, {2026, 6, 11});
    scripts.expect<TForm30>([&](TForm30& w) {
        const GroupedModel& m = rows(w);
        EXPECT_EQ(m.groupCaption(0), QStringLiteral("Полки"));
        const struct {
            int row;
            const char* fio;
            double sum;
        } lines[] = {{1, "Акимов А. А.", 0.05},
                     {2, "Белов Б. Б.", 0.05},
                     {3, "Белов Б. Б.", 2},
                     {4, "Васин В. В.", 0.05}};
        // Rows 1 to 4 follow the names, the namesakes next to each other with 0.05 and 2 kept
        // apart.
        for (const auto& l : lines) {
            EXPECT_EQ(m.displayText(l.row, 0), QString::fromUtf8(l.fio)) << l.row;
            EXPECT_EQ(m.displayText(l.row, 1), money(l.sum)) << l.row;
        }
        EXPECT_EQ(m.displayText(5, 0), QStringLiteral("ИТОГО:"));
        // 3 × 0.05 + 2 = 2.15.
        EXPECT_EQ(m.displayText(5, 1), money(2.15));
        // Export first, then close; the workbook is checked after run returns.
        click(w, "Button2");
        click(w, "Button1");
    });
    f->run(nullptr);
    ASSERT_EQ(opened.paths.size(), 1u);
    const auto book = korvet::test::readWorkbook(opened.paths[0]);
    ASSERT_EQ(book.error, QString());
    auto text = [&](const char* a) { return book.at(QString::fromLatin1(a)).value.toString(); };
    auto num = [&](const char* a) { return book.at(QString::fromLatin1(a)).value.toDouble(); };
    EXPECT_EQ(text("B5"), QStringLiteral("Белов Б. Б."));
    EXPECT_DOUBLE_EQ(num("C5"), 0.05);
    EXPECT_EQ(text("B6"), QStringLiteral("Белов Б. Б."));
    EXPECT_DOUBLE_EQ(num("C6"), 2);
    // 2 / 1.2 = 1.666… rounds to 1.67.
    EXPECT_DOUBLE_EQ(num("D6"), 1.67);
    EXPECT_EQ(text("B7"), QStringLiteral("Васин В. В."));
    EXPECT_EQ(text("B8"), QStringLiteral("ИТОГО:"));
    EXPECT_DOUBLE_EQ(num("C8"), 2.15);
}

TEST_F(PayrollTest, TheExportAddsTheRoundedRowValuesIntoGroupAndGrandSums) {
    scripts.expect<TForm30>([&](TForm30& w) {
        click(w, "Button2");
        EXPECT_EQ(child<QPushButton>(w, "Button2")->text(), QStringLiteral("Excel (7 из ...)"));
        click(w, "Button1");
    });
    f->run(nullptr);
    ASSERT_EQ(opened.paths.size(), 1u);
    const auto book = korvet::test::readWorkbook(opened.paths[0]);
    ASSERT_EQ(book.error, QString());
    auto text = [&](const char* a) { return book.at(QString::fromLatin1(a)).value.toString(); };
    auto num = [&](const char* a) { return book.at(QString::fromLatin1(a)).value.toDouble(); };
    EXPECT_EQ(text("A1"), QStringLiteral("Июнь 2026"));
    EXPECT_EQ(text("A2"), QStringLiteral("Общая ЗП"));
    EXPECT_EQ(text("B2"), QStringLiteral("Фамилия И.О."));
    EXPECT_EQ(text("C2"), QStringLiteral("Сумма (р.)"));
    EXPECT_EQ(text("D2"), QStringLiteral("Сумма без РК (р.)"));
    EXPECT_EQ(text("A3"), QStringLiteral("Полки"));
    EXPECT_EQ(text("B4"), QStringLiteral("Акимов А. А."));
    EXPECT_EQ(text("B5"), QStringLiteral("Белов Б. Б."));
    EXPECT_EQ(text("B6"), QStringLiteral("Васин В. В."));
    for (const char* a : {"C4", "C5", "C6"})
        EXPECT_DOUBLE_EQ(num(a), 0.05) << a;
    // 0.05 / 1.2 = 0.0417 rounds to 0.04 in each row.
    for (const char* a : {"D4", "D5", "D6"})
        EXPECT_DOUBLE_EQ(num(a), 0.04) << a;
    // 0.15 / 1.2 would round to 0.13: the sums add the rows' rounded values.
    EXPECT_EQ(text("B7"), QStringLiteral("ИТОГО:"));
    EXPECT_DOUBLE_EQ(num("C7"), 0.15);
    EXPECT_DOUBLE_EQ(num("D7"), 0.12);
    EXPECT_TRUE(book.at(QStringLiteral("D7")).bold);
    EXPECT_EQ(text("A8"), QStringLiteral("Шкафы"));
    EXPECT_EQ(text("B9"), QStringLiteral("Акимов А. А."));
    // The single Шкафы row: 100 and 100 / 1.2 = 83.33; its footer repeats 100.
    EXPECT_DOUBLE_EQ(num("C9"), 100);
    EXPECT_DOUBLE_EQ(num("D9"), 83.33);
    EXPECT_DOUBLE_EQ(num("C10"), 100);
    EXPECT_EQ(text("A11"), QStringLiteral("ИТОГО:"));
    // Grand totals add the group totals: 0.15 + 100 = 100.15 and 0.12 + 83.33 = 83.45.
    EXPECT_DOUBLE_EQ(num("C11"), 100.15);
    EXPECT_DOUBLE_EQ(num("D11"), 83.45);
    EXPECT_FALSE(book.cells.contains(QStringLiteral("A12")));
}

TEST_F(PayrollTest, AnEmptyMonthExportsTheHeadingsAndZeroSums) {
    // March 2026 has no records at all.
    today = QDate(2026, 3, 3);
    scripts.expect<TForm30>([&](TForm30& w) {
        click(w, "Button2");
        click(w, "Button1");
    });
    f->run(nullptr);
    ASSERT_EQ(opened.paths.size(), 1u);
    const auto book = korvet::test::readWorkbook(opened.paths[0]);
    ASSERT_EQ(book.error, QString());
    // An empty month still writes a zero group total in row 4 and a zero grand total in row 5, in
    // both C and D.
    EXPECT_FALSE(book.cells.contains(QStringLiteral("A3")));
    EXPECT_EQ(book.at(QStringLiteral("B4")).value.toString(), QStringLiteral("ИТОГО:"));
    EXPECT_EQ(book.at(QStringLiteral("C4")).value.toString(), QStringLiteral("0"));
    EXPECT_EQ(book.at(QStringLiteral("D4")).value.toString(), QStringLiteral("0"));
    EXPECT_EQ(book.at(QStringLiteral("A5")).value.toString(), QStringLiteral("ИТОГО:"));
    EXPECT_EQ(book.at(QStringLiteral("C5")).value.toString(), QStringLiteral("0"));
    EXPECT_EQ(book.at(QStringLiteral("D5")).value.toString(), QStringLiteral("0"));
}

TEST_F(PayrollTest, WhileTheExportWalksTheQueryRefreshAndTheMonthAreOutOfReach) {
    // One entry for each move of the query's current row during the export.
    struct Seen {
        bool enabled;
        bool progress;
        QString month;
    };
    std::vector<Seen> seen;
    scripts.expect<TForm30>([&](TForm30& w) {
        auto* months = child<QComboBox>(w, "ComboBox1");
        bool first = true;
        // The export walks H_Tabel, so each move of its current row while the progress dialog
        // shows is a step of that walk.
        const QMetaObject::Connection watch =
            QObject::connect(&w.H_Tabel, &Dataset::currentChanged, [&] {
                const auto* progress = w.findChild<QProgressDialog*>();
                if (!progress || !progress->isVisible())
                    return;  // not the export's walk
                // first makes the interference happen once; the later moves only record how the
                // window looks.
                if (first) {
                    // New money comes in, and the user presses "Обновить" and picks a month.
                    first = false;
                    piece(14, 101, 10, {2026, 6, 20});
                    click(w, "Button5");
                    QTest::keyClick(months, Qt::Key_Down);
                }
                // The window is disabled during the walk, so the press and the key must change
                // neither the grid nor the month.
                seen.push_back({w.isEnabled(), progress->isVisible(), months->currentText()});
            });
        click(w, "Button2");
        // Disconnected before the refresh and close below, since the handler refers to locals of
        // this script.
        QObject::disconnect(watch);
        EXPECT_EQ(child<QPushButton>(w, "Button2")->text(), QStringLiteral("Excel (7 из ...)"));
        // Шкафы still has one row: the refresh pressed during the export had no effect.
        EXPECT_EQ(rows(w).rowCount(), 1 + 3 + 1 + 1 + 1 + 1);
        // Once the export is over the window answers again.
        click(w, "Button5");
        EXPECT_EQ(rows(w).rowCount(), 1 + 3 + 1 + 1 + 2 + 1);
        click(w, "Button1");
    });
    f->run(nullptr);
    ASSERT_EQ(seen.size(), 3u);  // the moves from each of the four rows to the next
    for (const Seen& s : seen) {
        EXPECT_FALSE(s.enabled);
        EXPECT_TRUE(s.progress);
        EXPECT_EQ(s.month, QStringLiteral("Июнь"));
    }
    ASSERT_EQ(opened.paths.size(), 1u);
    const auto book = korvet::test::readWorkbook(opened.paths[0]);
    ASSERT_EQ(book.error, QString());
    // The workbook holds the month as read before the new money: Шкафы has one row, and the grand
    // total stays 100.15, not 110.15.
    EXPECT_EQ(book.at(QStringLiteral("B9")).value.toString(), QStringLiteral("Акимов А. А."));
    EXPECT_EQ(book.at(QStringLiteral("B10")).value.toString(), QStringLiteral("ИТОГО:"));
    EXPECT_DOUBLE_EQ(book.at(QStringLiteral("C11")).value.toDouble(), 100.15);
    EXPECT_FALSE(book.cells.contains(QStringLiteral("A12")));
}

}  // namespace
