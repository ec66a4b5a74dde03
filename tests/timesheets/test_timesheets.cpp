// The timesheet windows: the hours timesheet by shifts (its day columns and cells, the month it
// opens on, its rebuild and export) and the piece-work and summary timesheets (their variants,
// the department totals, the rebuild of the time-paid rows and the exports).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "data/datamodule.h"
#include "tests/reports/workbook_reader.h"
#include "tests/support/modal.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"
#include "tests/timesheets/timesheets_fixture.h"
#include "timesheets/tform19.h"
#include "timesheets/tform27.h"
#include "timesheets/timesheets.h"

using namespace korvet;
using korvet::test::child;
using korvet::test::click;
using korvet::test::DbTest;
using korvet::test::TimesheetDbTest;
using korvet::test::titlesOf;
using timesheets::DayColumn;
using timesheets::Month;

namespace {

// ---------------------------------------------------------------------------------------------
// Day columns and cells.

TEST(DayColumns, AMonthStartingOnMondayHasItsWeekendsRed) {
    // June 2026 is taken because its first day is a Monday, which the next line asserts; the
    // weekend list expected below depends on that.
    const Month june{6, 2026};
    ASSERT_EQ(june.first().dayOfWeek(), Qt::Monday);
    QList<int> red;
    // Each of the 31 day columns is classified, and only the Weekend ones are collected, so a
    // BeyondMonth day never enters the list even if it falls on a weekend.
    for (int d = 1; d <= 31; ++d)
        if (timesheets::dayColumn(june, d) == DayColumn::Weekend)
            red << d;
    // There are four weekends of two days each; day 31 is absent because June has 30 days and is
    // classified separately just below.
    EXPECT_EQ(red, (QList<int>{6, 7, 13, 14, 20, 21, 27, 28}));
    EXPECT_EQ(timesheets::dayColumn(june, 31), DayColumn::BeyondMonth);
}

TEST(DayColumns, FebruaryOfANonLeapYearEndsAfterDay28) {
    const Month feb{2, 2026};
    EXPECT_EQ(timesheets::dayColumn(feb, 28), DayColumn::Weekend);  // a Saturday
    // A 28-day February leaves days 29 to 30 to 31 BeyondMonth, and such a column's title is drawn
    // in kSilver rather than red or plain.
    for (int d : {29, 30, 31}) {
        EXPECT_EQ(timesheets::dayColumn(feb, d), DayColumn::BeyondMonth);
        EXPECT_EQ(timesheets::dayTitleColor(DayColumn::BeyondMonth), timesheets::kSilver);
    }
    // 2024 is a leap year, so day 29 exists and, being a Thursday, is a Working column.
    EXPECT_EQ(timesheets::dayColumn({2, 2024}, 29), DayColumn::Working);
}

// The cases trace the styling rules of hoursCellStyle. Zero hours on a working day are greyed with
// kSilver, and a weekend day gets a red foreground whatever the amount. Eight hours turn the cell
// bold, and ten add the kMoneyGreen fill on a working day. Beyond the month the text takes the
// background colour, so it is not seen.
TEST(DayCells, HoursAreDrawnByTheirAmountAndTheirDay) {
    const QColor bg(Qt::white);
    // An empty optional in a case means the style sets no colour of that kind.
    struct Case {
        DayColumn column;
        qlonglong value;
        std::optional<QColor> fg;
        std::optional<QColor> fill;
        bool bold;
    };
    const Case cases[] = {
        {DayColumn::Working, 0, timesheets::kSilver, {}, false},
        {DayColumn::Weekend, 0, QColor(Qt::red), {}, false},
        {DayColumn::Working, 5, {}, {}, false},
        {DayColumn::Weekend, 5, QColor(Qt::red), {}, false},
        {DayColumn::Working, 8, {}, {}, true},
        {DayColumn::Weekend, 8, QColor(Qt::red), {}, true},
        {DayColumn::Working, 10, {}, timesheets::kMoneyGreen, true},
        {DayColumn::BeyondMonth, 10, bg, {}, false},
        {DayColumn::BeyondMonth, 0, bg, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("value %1 in column kind %2")
                         .arg(c.value)
                         .arg(int(c.column))
                         .toStdString());
        // hoursCellStyle may return no style at all. The checks below treat that like a style with
        // no foreground, no fill and no bold, so all-empty cases pass either way.
        const auto s = timesheets::hoursCellStyle(c.column, c.value, bg);
        EXPECT_EQ(s ? s->foreground : std::nullopt, c.fg);
        EXPECT_EQ(s ? s->background : std::nullopt, c.fill);
        // bold is optional too, and an unset bold counts as not bold.
        EXPECT_EQ(s && s->bold.value_or(false), c.bold);
    }
}

// ---------------------------------------------------------------------------------------------

class TimesheetWindowTest : public TimesheetDbTest {
protected:
    void SetUp() override {
        TimesheetDbTest::SetUp();
        // Workers 12 and 13 share one name, so the export can show whether lines are kept apart by
        // id rather than by name.
        exec(
            QStringLiteral("insert into accounts_dep.person(id, fio) values (11,'Акимов А. А.'),"
                           "(12,'Белов Б. Б.'),(13,'Белов Б. Б.')"));
    }
    // Inserts one production record into smena for item 7777. Its money is cena times kol_vo: for
    // example 12.5 × 4 = 50, as the department totals expect.
    void record(int w, int shift, const QDate& d, int hours, double cena = 10, int qty = 1) {
        exec(QStringLiteral("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, "
                            "brak, data, smena, time) values (%1, 7777, 7777, %2, %3, 0, '%4', "
                            "%5, %6)")
                 .arg(w)
                 .arg(cena)
                 .arg(qty)
                 .arg(d.toString(Qt::ISODate))
                 .arg(shift)
                 .arg(hours));
    }
    // Time-paid work in the group "Шкафы".
    using TimesheetDbTest::work;
    // This overload only fixes the group at 501, forwarding everything else to the base work; the
    // using line keeps the base overload visible beside it.
    void work(int w, int kind, int night, const QDate& d, int hours, double price) {
        work(w, kind, 501, night, d, hours, price);
    }
};

// The value shown in a grid cell and how it is drawn.
struct Drawn {
    QString text;
    QColor foreground;
    QColor background;
    bool bold = false;
};
// Each role is read on its own. A role the model leaves unset gives an invalid QColor or a default
// QFont, which is not bold; the tests check for that with isValid and bold.
Drawn drawn(DbGrid* g, int row, int column) {
    const QModelIndex i = g->model()->index(row, column);
    Drawn d;
    d.text = i.data(Qt::DisplayRole).toString();
    d.foreground = i.data(Qt::ForegroundRole).value<QColor>();
    d.background = i.data(Qt::BackgroundRole).value<QColor>();
    d.bold = i.data(Qt::FontRole).value<QFont>().bold();
    return d;
}

TEST_F(TimesheetWindowTest, TheHoursTimesheetColoursTheDaysOfThePickedMonth) {
    const QDate d(2026, 6, 1);  // a Monday
    record(11, 1, d, 8);
    record(11, 1, d.addDays(1), 10);
    record(11, 1, d.addDays(5), 3);  // Saturday
    // The h_tabel row is inserted directly, so the grid shows it without a rebuild. Its explicit
    // zeros in d3 and d7 give a zero cell on a working day and one on a weekend, and the total is
    // 8 + 10 + 3 = 21.
    exec(
        QStringLiteral("insert into accounts_dep.h_tabel(w_id, smena, month, year, d1, d2, d3, "
                       "d6, d7) values (11, 1, 6, 2026, 8, 10, 0, 3, 0)"));
    scripts.expect<TForm19>([&](TForm19& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Табель по времени"));
        auto* months = child<QComboBox>(w, "ComboBox1");
        auto* years = child<QComboBox>(w, "ComboBox2");
        EXPECT_EQ(months->currentText(), QStringLiteral("Июнь"));
        EXPECT_EQ(years->currentText(), QStringLiteral("2026"));
        // The year list runs from 2007 to the later of 2026 and the current year, so the last-item
        // check still holds after 2026.
        EXPECT_EQ(years->itemText(0), QStringLiteral("2007"));
        EXPECT_EQ(years->itemText(years->count() - 1),
                  QString::number(std::max(2026, QDate::currentDate().year())));
        ColoredTitles* titles = titlesOf<DbGrid>(w, "DBGrid1");
        ASSERT_NE(titles, nullptr);
        for (int day = 1; day <= 31; ++day) {
            const bool weekend = QList<int>{6, 7, 13, 14, 20, 21, 27, 28}.contains(day);
            // Day 31 is silver because June has 30 days, weekends are red, and every other day
            // title has no colour of its own.
            EXPECT_EQ(titles->titleColor(day), day == 31
                                                   ? std::optional<QColor>(timesheets::kSilver)
                                               : weekend ? std::optional<QColor>(QColor(Qt::red))
                                                         : std::nullopt)
                << day;
        }
        DbGrid* grid = child<DbGrid>(w, "DBGrid1");
        ASSERT_EQ(grid->model()->rowCount(), 1);
        EXPECT_EQ(drawn(grid, 0, 0).text, QStringLiteral("Акимов А. А."));
        // Column 0 holds the name and day d sits in column d, so column 6 is Saturday the 6th and
        // column 7 is Sunday the 7th. Column 32, after the 31 days, holds the total.
        const Drawn eight = drawn(grid, 0, 1), ten = drawn(grid, 0, 2), zero = drawn(grid, 0, 3),
                    weekendZero = drawn(grid, 0, 7), weekendThree = drawn(grid, 0, 6),
                    total = drawn(grid, 0, 32);
        EXPECT_TRUE(eight.bold);
        EXPECT_FALSE(eight.background.isValid());
        EXPECT_TRUE(ten.bold);
        EXPECT_EQ(ten.background, timesheets::kMoneyGreen);
        EXPECT_EQ(zero.foreground, timesheets::kSilver);
        EXPECT_EQ(weekendZero.foreground, QColor(Qt::red));
        EXPECT_EQ(weekendThree.foreground, QColor(Qt::red));
        EXPECT_FALSE(weekendThree.bold);
        EXPECT_EQ(total.text, QStringLiteral("21"));
        EXPECT_TRUE(total.bold);
        EXPECT_EQ(total.background, timesheets::kTotalShade);

        // February of a non-leap year: the days after the 28th are not seen.
        months->setCurrentIndex(1);
        for (int day : {29, 30, 31})
            EXPECT_EQ(titles->titleColor(day), timesheets::kSilver);
        click(w, "Button4");
    });
    forms().Form19->run(nullptr, QDate(2026, 6, 17));
    // Closing the window leaves the data module's H_Tabel_1 closed.
    EXPECT_FALSE(dm->H_Tabel_1.isOpen());
}

// Opened on 31 December 2025, the three datasets get the first day of December as date1 and the
// first day of the next month as date2, so date2 lies in the following year.
TEST_F(TimesheetWindowTest, DecemberIsReadUpToTheFirstOfJanuary) {
    scripts.expect<TForm19>([&](TForm19& w) {
        for (Dataset* q : {&dm->H_Tabel_1, &dm->H_Tabel_2, &dm->H_Tabel_3}) {
            EXPECT_EQ(q->param(QStringLiteral("mnth")).toInt(), 12);
            EXPECT_EQ(q->param(QStringLiteral("yea")).toInt(), 2025);
            EXPECT_EQ(q->param(QStringLiteral("date1")).toDate(), QDate(2025, 12, 1));
            EXPECT_EQ(q->param(QStringLiteral("date2")).toDate(), QDate(2026, 1, 1));
        }
        click(w, "Button4");
    });
    forms().Form19->run(nullptr, QDate(2025, 12, 31));
}

// Shifts 1 and 3 are shown in DBGrid1 and DBGrid3, while shift 4 has no grid here. The rebuild
// still writes shift 4 to h_tabel, which is checked after the window closes.
TEST_F(TimesheetWindowTest, TheHoursRebuildWritesEveryShiftAndShowsTheFirstThree) {
    const QDate d(2026, 6, 10);
    record(11, 1, d, 8);
    record(11, 4, d, 3);
    record(12, 3, d, 7);
    scripts.expect<TForm19>([&](TForm19& w) {
        // Before the rebuild h_tabel is empty, so the grid shows nothing even though smena has
        // records.
        EXPECT_EQ(child<DbGrid>(w, "DBGrid1")->model()->rowCount(), 0);
        click(w, "Button1");
        EXPECT_FALSE(child<QProgressBar>(w, "PB")->isVisible());
        EXPECT_TRUE(w.isEnabled());
        EXPECT_EQ(child<DbGrid>(w, "DBGrid1")->model()->rowCount(), 1);
        EXPECT_EQ(child<DbGrid>(w, "DBGrid3")->model()->rowCount(), 1);
        // Day d sits in column d, so column 10 is the 10th, where worker 12 worked 7 hours on
        // shift 3.
        EXPECT_EQ(drawn(child<DbGrid>(w, "DBGrid3"), 0, 10).text, QStringLiteral("7"));
        click(w, "Button4");
    });
    forms().Form19->run(nullptr, d);
    EXPECT_EQ(scalar(QStringLiteral("select d10 from accounts_dep.h_tabel where w_id=11 and "
                                    "smena=4 and month=6 and year=2026"))
                  .toInt(),
              3);
}

TEST_F(TimesheetWindowTest, TheHoursExportHasOneLinePerWorkerWithAllHisRows) {
    const QDate d(2026, 3, 2);
    // Worker 11's two h_tabel rows merge into one line of the workbook: day 2 gives 8 + 2 = 10,
    // day 3 gives 4, and the total is 14. Null cells are not written at all, so E3 is absent.
    record(11, 1, d, 8);
    // Two workers of the same name; worker 13 has no production records, only a time-paid row.
    exec(QStringLiteral(
        "insert into accounts_dep.h_tabel(w_id, smena, month, year, i_type, d2, d3) values "
        "(11, 1, 3, 2026, 0, 8, null), (11, 2, 3, 2026, 0, 2, 4), (12, 1, 3, 2026, 0, 5, null), "
        "(13, 0, 3, 2026, 7777, 6, null)"));
    scripts.expect<TForm19>([&](TForm19& w) {
        click(w, "Button2");
        // The counter counts workers, not h_tabel rows: four rows for three worker ids give 3 of
        // 3.
        EXPECT_EQ(child<QPushButton>(w, "Button2")->text(), QStringLiteral("Excel (3 из 3)"));
        EXPECT_FALSE(child<QProgressBar>(w, "PB")->isVisible());
        EXPECT_FALSE(w.H_Tabel.isOpen());
        click(w, "Button4");
    });
    forms().Form19->run(nullptr, d);
    // opened collects the files the export hands on to be opened, and exactly one workbook is
    // expected.
    ASSERT_EQ(opened.paths.size(), 1u);
    const auto book = korvet::test::readWorkbook(opened.paths[0]);
    ASSERT_EQ(book.error, QString());
    EXPECT_EQ(book.at(QStringLiteral("A1")).value.toString(), QStringLiteral("Март 2026"));
    EXPECT_TRUE(book.at(QStringLiteral("A1")).bold);
    EXPECT_EQ(book.at(QStringLiteral("A2")).value.toString(), QStringLiteral("Фамилия И.О."));
    // Row 2 is the header: day d is in the column after A shifted by d, from B2 for day 1 to AF2
    // for day 31, and AG2 is the total.
    EXPECT_EQ(book.at(QStringLiteral("B2")).value.toInt(), 1);
    EXPECT_EQ(book.at(QStringLiteral("AF2")).value.toInt(), 31);
    EXPECT_EQ(book.at(QStringLiteral("AG2")).value.toString(), QStringLiteral("Итого"));
    EXPECT_EQ(book.at(QStringLiteral("A3")).value.toString(), QStringLiteral("Акимов А. А."));
    EXPECT_EQ(book.at(QStringLiteral("C3")).value.toInt(), 10);
    // The type "n" means the cell is written as a number, not as text.
    EXPECT_EQ(book.at(QStringLiteral("C3")).type, QStringLiteral("n"));
    EXPECT_EQ(book.at(QStringLiteral("D3")).value.toInt(), 4);
    EXPECT_FALSE(book.cells.contains(QStringLiteral("E3")));
    EXPECT_EQ(book.at(QStringLiteral("AG3")).value.toInt(), 14);
    EXPECT_EQ(book.at(QStringLiteral("A4")).value.toString(), QStringLiteral("Белов Б. Б."));
    EXPECT_EQ(book.at(QStringLiteral("A5")).value.toString(), QStringLiteral("Белов Б. Б."));
    // The two workers of the same name may come in either order, so only their totals' sum is
    // checked: 5 + 6 = 11.
    EXPECT_EQ(
        book.at(QStringLiteral("AG4")).value.toInt() + book.at(QStringLiteral("AG5")).value.toInt(),
        11);
    EXPECT_FALSE(book.cells.contains(QStringLiteral("A6")));
}

// ---------------------------------------------------------------------------------------------

class VariantWindowTest : public TimesheetWindowTest {
protected:
    void SetUp() override {
        TimesheetWindowTest::SetUp();
        // The today hook is pinned, so each run opens on June 2026 whatever the clock says.
        f = forms().Form27;
        f->today = [this] { return today; };
    }
    static DbGrid* grid(TForm27& w) { return child<DbGrid>(w, "DBGrid"); }
    static int nameWidth(TForm27& w) { return grid(w)->columnWidth(0); }
    static QString label(TForm27& w, const char* name) { return child<QLabel>(w, name)->text(); }
    QDate today{2026, 6, 17};
    TForm27* f = nullptr;
};

TEST_F(VariantWindowTest, EachVariantHasItsCaptionQueryAndColumns) {
    struct Case {
        timesheets::Variant v;
        QString caption;
        Dataset* query;
        int nameWidth;
        bool night, hourPrice;
    };
    // The widths are the name column's when all 31 days show. Day d sits in column d + 1, so 2 +
    // 30 is day 31, and each hidden day column adds 20 to the name column.
    const Case cases[] = {
        {timesheets::kPiece, QStringLiteral("Табель сделка (27)"), &f->H_Tabel0, 238, false, true},
        {timesheets::kGeneral, QStringLiteral("Общий табель (27)"), &f->H_Tabel_all, 304, false,
         false},
        {timesheets::kAverage, QStringLiteral("Табель ср. сдельная (27)"), &f->H_Tabel7778, 208,
         true, true},
        {timesheets::kMaintenance, QStringLiteral("Табель хоз. работы (27)"), &f->H_Tabel7777, 208,
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        scripts.expect<TForm27>([&](TForm27& w) {
            EXPECT_EQ(w.tag(), int(c.v));
            EXPECT_EQ(w.windowTitle(), c.caption);
            EXPECT_EQ(&w.currentQuery(), c.query);
            EXPECT_TRUE(c.query->isOpen());
            // June has 30 days: one hidden day column.
            EXPECT_EQ(nameWidth(w), c.nameWidth + 20);
            EXPECT_EQ(grid(w)->isColumnHidden(1), !c.night);
            EXPECT_EQ(grid(w)->isColumnHidden(2 + 31 + 2), !c.hourPrice);
            EXPECT_TRUE(grid(w)->isColumnHidden(2 + 30));
            ColoredTitles* titles = titlesOf<DbGrid>(w, "DBGrid");
            EXPECT_EQ(titles->titleColor(2 + 5), QColor(Qt::red));  // Saturday the 6th
            EXPECT_EQ(titles->titleColor(2 + 4), std::nullopt);
            click(w, "Button1");
        });
        // run returns once Button1 closes the window. The variant's query is then closed and the
        // night column visible again, so one variant's settings do not carry over into the next
        // run.
        f->run(nullptr, c.v);
        EXPECT_FALSE(c.query->isOpen());
        EXPECT_FALSE(grid(*f)->isColumnHidden(1));
    }
}

TEST_F(VariantWindowTest, TheMonthsDatesAndColumnsFollowThePickedMonth) {
    scripts.expect<TForm27>([&](TForm27& w) {
        // Index 11 is December. Its query gets 1 December for the even-numbered date parameters
        // and 1 January 2027 for the odd ones, and with 31 days nothing is hidden, so the width is
        // the plain 304.
        child<QComboBox>(w, "ComboBox1")->setCurrentIndex(11);
        Dataset& q = w.H_Tabel_all;
        EXPECT_EQ(q.param(QStringLiteral("i_month")).toInt(), 12);
        EXPECT_EQ(q.param(QStringLiteral("i_year")).toInt(), 2026);
        for (int k : {2, 4, 6, 8})
            EXPECT_EQ(q.param(QStringLiteral("d_date%1").arg(k)).toDate(), QDate(2026, 12, 1));
        for (int k : {1, 3, 5, 7})
            EXPECT_EQ(q.param(QStringLiteral("d_date%1").arg(k)).toDate(), QDate(2027, 1, 1));
        EXPECT_EQ(nameWidth(w), 304);
        click(w, "Button1");
    });
    f->run(nullptr, timesheets::kGeneral);

    // February 2024 has 29 days, so columns 2 + 29 and 2 + 30 are hidden and the name column
    // widens by 2 × 20. Switching to January and back must give the same width, so the widening is
    // computed from the base width and not added to the current one.
    today = QDate(2024, 2, 10);  // February of a leap year
    scripts.expect<TForm27>([&](TForm27& w) {
        EXPECT_FALSE(grid(w)->isColumnHidden(2 + 28));
        EXPECT_TRUE(grid(w)->isColumnHidden(2 + 29));
        EXPECT_TRUE(grid(w)->isColumnHidden(2 + 30));
        EXPECT_EQ(nameWidth(w), 238 + 40);
        child<QComboBox>(w, "ComboBox1")->setCurrentIndex(0);
        child<QComboBox>(w, "ComboBox1")->setCurrentIndex(1);
        EXPECT_EQ(nameWidth(w), 238 + 40);
        click(w, "Button1");
    });
    f->run(nullptr, timesheets::kPiece);
}

TEST_F(VariantWindowTest, TheDepartmentTotalsChangeWithTheMonth) {
    // June gives 50 of piece work, 2 × 150 = 300 of 7777 and 3 × 20 = 60 of 7778, 410 in all. May
    // gives 30 and 100, and having no 7778 work its label stays empty rather than showing zero.
    record(11, 1, {2026, 6, 3}, 8, 12.5, 4);  // 50
    record(11, 1, {2026, 5, 3}, 8, 10, 3);    // 30
    work(12, 7777, 0, {2026, 6, 4}, 2, 150);  // 300
    work(12, 7778, 0, {2026, 6, 5}, 3, 20);   // 60
    work(12, 7777, 0, {2026, 5, 5}, 1, 100);  // 100
    scripts.expect<TForm27>([&](TForm27& w) {
        EXPECT_EQ(label(w, "priceValue"), QStringLiteral("50,00"));
        EXPECT_EQ(label(w, "price7Value"), QStringLiteral("300,00"));
        EXPECT_EQ(label(w, "price8Value"), QStringLiteral("60,00"));
        EXPECT_EQ(label(w, "allPriceValue"), QStringLiteral("410,00"));
        child<QComboBox>(w, "ComboBox1")->setCurrentIndex(4);  // May
        EXPECT_EQ(label(w, "priceValue"), QStringLiteral("30,00"));
        EXPECT_EQ(label(w, "price7Value"), QStringLiteral("100,00"));
        EXPECT_EQ(label(w, "price8Value"), QString());
        EXPECT_EQ(label(w, "allPriceValue"), QStringLiteral("130,00"));
        click(w, "Button1");
    });
    f->run(nullptr, timesheets::kPiece);
}

TEST_F(VariantWindowTest, TheTimePaidRebuildUsesTodaysYearWhenTheTableHasNone) {
    // Both records fall on 4 June with the night flag, and the rebuild merges them into one row: 5
    // + 2 = 7 hours on d4 at an average price of 180.
    work(11, 7777, 1, {2026, 6, 4}, 5, 180);
    work(11, 7777, 1, {2026, 6, 4}, 2, 180);
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel")).toInt(), 0);
    scripts.expect<TForm27>([&](TForm27& w) {
        EXPECT_EQ(child<QComboBox>(w, "cb_year")->currentText(), QStringLiteral("2026"));
        EXPECT_EQ(w.H_Tabel7777.recordCount(), 0);
        click(w, "Button3");
        EXPECT_FALSE(child<QProgressBar>(w, "PB")->isVisible());
        ASSERT_EQ(w.H_Tabel7777.recordCount(), 1);
        EXPECT_EQ(w.H_Tabel7777.asString(QStringLiteral("s_night")), QStringLiteral("ноч."));
        EXPECT_EQ(w.H_Tabel7777.asInt(QStringLiteral("d4")), 7);
        EXPECT_EQ(w.H_Tabel7777.asInt(QStringLiteral("i_time")), 7);
        EXPECT_DOUBLE_EQ(w.H_Tabel7777.asDouble(QStringLiteral("average_price")), 180);
        click(w, "Button1");
    });
    f->run(nullptr, timesheets::kMaintenance);
}

TEST_F(VariantWindowTest, EachVariantExportsItsColumns) {
    record(11, 1, {2026, 6, 3}, 8, 12.5, 4);
    work(11, 7777, 0, {2026, 6, 4}, 2, 150.5);
    // Piece work is 8 hours worth 12.5 × 4 = 50, and 7777 work is 2 hours worth 2 × 150.5 = 301.
    // The general variant adds them: 10 hours and 351.
    exec(QStringLiteral(
        "insert into accounts_dep.h_tabel(w_id, smena, month, year, i_type, i_night, id_nom, d3, "
        "d4) values (11, 1, 6, 2026, 0, 0, null, 8, null), (11, 0, 6, 2026, 7777, 0, 501, "
        "null, 2)"));
    struct Case {
        timesheets::Variant v;
        bool night, hourPrice;
        QString hours, money;
    };
    const Case cases[] = {
        {timesheets::kPiece, false, true, QStringLiteral("8"), QStringLiteral("50")},
        {timesheets::kGeneral, false, false, QStringLiteral("10"), QStringLiteral("351")},
        {timesheets::kMaintenance, true, true, QStringLiteral("2"), QStringLiteral("301")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.v));
        // Cleared on each pass so that every case reads only the workbook of its own run.
        opened.paths.clear();
        scripts.expect<TForm27>([&](TForm27& w) {
            click(w, "Button2");
            EXPECT_EQ(child<QPushButton>(w, "Button2")->text(), QStringLiteral("Excel (1 из 1)"));
            click(w, "Button1");
        });
        f->run(nullptr, c.v);
        // Once the window is closed the button shows plain "Excel" again, without a counter.
        EXPECT_EQ(child<QPushButton>(f, "Button2")->text(), QStringLiteral("Excel"));
        ASSERT_EQ(opened.paths.size(), 1u);
        const auto book = korvet::test::readWorkbook(opened.paths[0]);
        ASSERT_EQ(book.error, QString());
        EXPECT_EQ(book.at(QStringLiteral("A1")).value.toString(), QStringLiteral("Июнь 2026"));
        // Column B is the night column with an empty header, so days run from C2 for day 1 to AG2
        // for day 31. AH and AI hold the hour and money totals, and AJ holds the hour price only
        // in variants that show it.
        EXPECT_FALSE(book.cells.contains(QStringLiteral("B2")));
        EXPECT_EQ(book.at(QStringLiteral("C2")).value.toInt(), 1);
        EXPECT_EQ(book.at(QStringLiteral("AG2")).value.toInt(), 31);
        EXPECT_EQ(book.at(QStringLiteral("AH2")).value.toString(), QStringLiteral("Итого (ч.)"));
        EXPECT_EQ(book.at(QStringLiteral("AI2")).value.toString(), QStringLiteral("Итого (р.)"));
        EXPECT_EQ(book.cells.contains(QStringLiteral("AJ2")), c.hourPrice);
        EXPECT_EQ(book.at(QStringLiteral("A3")).value.toString(), QStringLiteral("Акимов А. А."));
        EXPECT_EQ(book.cells.contains(QStringLiteral("B3")), c.night);
        EXPECT_EQ(book.at(QStringLiteral("AH3")).value.toString(), c.hours);
        EXPECT_EQ(book.at(QStringLiteral("AI3")).value.toString(), c.money);
        EXPECT_EQ(book.cells.contains(QStringLiteral("AJ3")), c.hourPrice);
        EXPECT_FALSE(book.cells.contains(QStringLiteral("A4")));
    }
}

TEST_F(VariantWindowTest, WhileTheExportRunsTheWindowCanNeitherBeRefreshedNorMovedToAnotherMonth) {
    for (int w : {11, 12, 13})
        exec(
            QStringLiteral("insert into accounts_dep.h_tabel(w_id, smena, month, year, i_type, d3) "
                           "values (%1, 1, 6, 2026, 0, 8)")
                .arg(w));
    // Worker 14 gets a name now, but an hours row only once the export is under way.
    exec(QStringLiteral("insert into accounts_dep.person(id, fio) values (14, 'Васин В. В.')"));
    struct Seen {
        bool enabled;
        QString month;
    };
    std::vector<Seen> seen;
    scripts.expect<TForm27>([&](TForm27& w) {
        auto* months = child<QComboBox>(w, "ComboBox1");
        auto* bar = child<QProgressBar>(w, "PB");
        const QMetaObject::Connection watch =
            QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
                // The bar reaches 1 after the first record, so the handler acts once, in the
                // middle of the export.
                if (value != 1)
                    return;
                // After the first record: another worker's hours come in, and the user presses
                // "Обновить" and picks the next month.
                exec(
                    QStringLiteral("insert into accounts_dep.h_tabel(w_id, smena, month, year, "
                                   "i_type, d3) values (14, 1, 6, 2026, 0, 8)"));
                // Captured before and after trying to refresh and to change the month; both
                // snapshots must show a disabled window still on June.
                seen.push_back({w.isEnabled(), months->currentText()});
                click(w, "Button5");
                QTest::keyClick(months, Qt::Key_Down);
                seen.push_back({w.isEnabled(), months->currentText()});
            });
        click(w, "Button2");
        // Disconnected so that no later move of the bar runs the handler again.
        QObject::disconnect(watch);
        EXPECT_EQ(child<QPushButton>(w, "Button2")->text(), QStringLiteral("Excel (3 из 3)"));
        EXPECT_EQ(months->currentText(), QStringLiteral("Июнь"));
        // Still 3 records: the refresh pressed during the export had no effect, so worker 14's new
        // row is not loaded yet.
        EXPECT_EQ(w.H_Tabel0.recordCount(), 3);
        // Once the export is over the window answers again.
        click(w, "Button5");
        // Refreshing now loads worker 14's row, so the dataset holds 4 records.
        EXPECT_EQ(w.H_Tabel0.recordCount(), 4);
        click(w, "Button1");
    });
    f->run(nullptr, timesheets::kPiece);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_FALSE(s.enabled);
        EXPECT_EQ(s.month, QStringLiteral("Июнь"));
    }
    ASSERT_EQ(opened.paths.size(), 1u);
    const auto book = korvet::test::readWorkbook(opened.paths[0]);
    ASSERT_EQ(book.error, QString());
    EXPECT_EQ(book.at(QStringLiteral("A1")).value.toString(), QStringLiteral("Июнь 2026"));
    EXPECT_EQ(book.at(QStringLiteral("A3")).value.toString(), QStringLiteral("Акимов А. А."));
    EXPECT_EQ(book.at(QStringLiteral("A4")).value.toString(), QStringLiteral("Белов Б. Б."));
    EXPECT_EQ(book.at(QStringLiteral("A5")).value.toString(), QStringLiteral("Белов Б. Б."));
    // The workbook holds only the three workers read when the export began, so row 6 is empty.
    EXPECT_FALSE(book.cells.contains(QStringLiteral("A6")));
}

}  // namespace
