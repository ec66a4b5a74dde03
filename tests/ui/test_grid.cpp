// The grid over a dataset: formatted cells, hidden columns, the current row followed both ways.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include "data/dataset.h"
#include "tests/support/testdb.h"
#include "ui/editablemodel.h"
#include "ui/grid.h"
#include "ui/groupgrid.h"

using namespace korvet;
using korvet::test::DbTest;

// Each test gets a fresh table public.t with four rows in id order, so model row i is record i+1.
// The row with id 3 has a null amount and a null date, which feed the empty-cell cases. The
// doubled quote in the fourth name is SQL escaping, so the stored text has a single apostrophe.
class GridTest : public DbTest {
protected:
    void SetUp() override {
        // The base SetUp comes first, and the table and rows below are made through its exec and
        // database.
        DbTest::SetUp();
        exec(QStringLiteral(
            "create table public.t(id integer, fio text, summa numeric(12,2), data date, kind "
            "smallint)"));
        exec(
            QStringLiteral("insert into public.t values (1, 'Иванов Иван', 12.50, '2024-07-22', 0),"
                           "(2, 'Ёлкин Пётр', 3.00, '2024-07-23', 1),"
                           "(3, 'Ивашов Олег', null, null, 0),"
                           "(4, 'О''Коннор Шон', 1.10, '2024-07-22', 1)"));
    }
};

TEST_F(GridTest, ShowsFormattedCellsAndFollowsTheCurrentRow) {
    Dataset ds(&dm->ADO_DB, QStringLiteral("select * from public.t order by id"));
    DbGrid grid;
    grid.setColumns({{QStringLiteral("fio"), QStringLiteral("ФИО")},
                     {QStringLiteral("summa"), QStringLiteral("Сумма")},
                     {QStringLiteral("data"), QStringLiteral("Дата"), Qt::AlignCenter},
                     {QStringLiteral("kind"), QStringLiteral("Вид"), {}, false}});
    // The grid is attached before the dataset opens, and the counts are read after the open, so
    // the model has to follow the open on its own.
    grid.setDataset(&ds);
    ds.open();
    auto* m = grid.datasetModel();
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ФИО"));
    // Money shows a comma and two places: 12.50 becomes "12,50".
    EXPECT_EQ(m->displayText(0, 1), QStringLiteral("12,50"));  // money
    EXPECT_EQ(m->displayText(0, 2), QStringLiteral("22.07.2024"));
    // Row 2 is id 3, whose null amount shows as an empty text rather than "0,00".
    EXPECT_EQ(m->displayText(2, 1), QString());
    // The kind column was given false as its fourth value, and the test expects it hidden.
    EXPECT_TRUE(grid.isColumnHidden(3));

    // Record numbers count from 1 in both directions: record 3 makes row 2 current, and selecting
    // row 1 moves the dataset to record 2.
    ds.setRecNo(3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    grid.selectRow(1);
    EXPECT_EQ(ds.recNo(), 2);

    // The filter keeps ids 2 and 4, and the model's row count drops to 2 without a reopen.
    ds.setFilter(QStringLiteral("kind=1"));
    ds.setFiltered(true);
    EXPECT_EQ(m->rowCount(), 2);
}

TEST_F(GridTest, ACellWithItsOwnColoursKeepsThemOnTheSelectedRow) {
    Dataset ds(&dm->ADO_DB, QStringLiteral("select * from public.t order by id"));
    DbGrid grid;
    grid.setColumns({{QStringLiteral("fio"), QStringLiteral("ФИО"), {}, true, 120},
                     {QStringLiteral("kind"), QStringLiteral("Вид"), {}, true, 120}});
    // The styler returns a style only for the kind column; nullopt leaves every other cell to the
    // grid's own look.
    grid.datasetModel()->setCellStyler(
        [](const Dataset&, int, const QString& field) -> std::optional<CellStyle> {
            if (field != QStringLiteral("kind"))
                return std::nullopt;
            CellStyle st;
            st.background = QColor(0, 200, 0);
            return st;
        });
    grid.setDataset(&ds);
    grid.resize(300, 200);
    ds.open();
    // Record 1 makes row 0 the selected row when the grid is grabbed.
    ds.setRecNo(1);
    const QImage shot = grid.grab().toImage();
    // The pixel is read 3 px inside the cell's top-right corner. The point is mapped from the
    // viewport to the grid because grab() images the whole widget, header included.
    auto colourAt = [&](int column) {
        const QRect r = grid.visualRect(grid.model()->index(0, column));
        return shot.pixelColor(
            grid.viewport()->mapTo(&grid, r.topLeft() + QPoint(r.width() - 3, 3)));
    };
    // The plain cell shows the selection; the styled one its own background.
    EXPECT_NE(colourAt(0), QColor(0, 200, 0));
    EXPECT_EQ(colourAt(1), QColor(0, 200, 0));
}

TEST_F(GridTest, ALockedGridTakesNoClicksButScrolls) {
    // The series 10..200 adds 191 rows, 195 in all, far more than a 200 px high grid shows.
    exec(QStringLiteral(
        "insert into public.t select g, 'x', 1, null, 0 from generate_series(10, 200) g"));
    Dataset ds(&dm->ADO_DB, QStringLiteral("select * from public.t order by id"));
    DbGrid grid;
    grid.setColumns({{QStringLiteral("fio"), QStringLiteral("ФИО")}});
    grid.setDataset(&ds);
    grid.resize(300, 200);
    ds.open();
    grid.setLocked(true);
    int doubleClicks = 0;
    QObject::connect(&grid, &DbGrid::rowDoubleClicked, [&] { ++doubleClicks; });
    grid.show();
    const QRect cell = grid.visualRect(grid.model()->index(2, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    // The click on row 2 and the double click are both ignored while the grid is locked: the
    // current record stays 1 and no rowDoubleClicked is sent.
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(doubleClicks, 0);
    // The list scrolls beyond its first screen.
    EXPECT_TRUE(grid.verticalScrollBar()->isEnabled());
    // Page Down still scrolls the locked grid.
    QTest::keyClick(&grid, Qt::Key_PageDown);
    QTest::keyClick(&grid, Qt::Key_PageDown);
    EXPECT_GT(grid.verticalScrollBar()->value(), 0);
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    // At the scroll bar's maximum the bottom of the viewport shows rows near the last one (index
    // 194).
    EXPECT_GT(grid.rowAt(grid.viewport()->height() - 2), 150);

    grid.setLocked(false);
    // Row 190 is on screen because the view is scrolled to the end. Once unlocked, a click there
    // makes record 191 current.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(190, 0)).center());
    EXPECT_EQ(ds.recNo(), 191);
}

TEST(DisplayValue, DatesAndTimesAsTheGridShowsThem) {
    const QDate d(2026, 3, 5);
    // Dates show as dd.MM.yyyy with a four-digit year, so year 99 gives 0099. A date-time at
    // midnight shows the date alone, and milliseconds are dropped. Invalid or null dates give an
    // empty text, and other values show as their plain text.
    struct Case {
        QVariant value;
        const char* expected;
    } cases[] = {
        {d, "05.03.2026"},
        {QDate(99, 12, 31), "31.12.0099"},
        {QDateTime(d, QTime(7, 8, 9), Qt::UTC), "05.03.2026 07:08:09"},
        {QDateTime(d, QTime(0, 0), Qt::UTC), "05.03.2026"},
        {QDateTime(d, QTime(23, 59, 59, 999), Qt::UTC), "05.03.2026 23:59:59"},
        {QDate(), ""},
        {QDateTime(), ""},
        {QVariant(QMetaType::fromType<QDate>()), ""},
        {42, "42"},
        {QStringLiteral("Иванов"), "Иванов"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayValue(c.value), QString::fromUtf8(c.expected)) << c.expected;
}

// ---------------------------------------------------------------------------------------------
// Money: two decimals at least; hours and other numbers in the general format.

TEST(FormatMoney, TwoDecimalsAtLeast) {
    // Money keeps at least two decimals but never cuts longer ones (1.2345 stays). Binary noise is
    // rounded away: 0.1+0.2 gives "0,30". Negative zero shows "0,00", 1e20 shows without an
    // exponent, and no thousands separator appears.
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {21009.9, "21009,90"},
        {3000, "3000,00"},
        {0, "0,00"},
        {-0.0, "0,00"},
        {-5.5, "-5,50"},
        {0.1 + 0.2, "0,30"},  // the sum of two amounts, not its binary tail
        {21009.899999999998, "21009,90"},
        {1.2345, "1,2345"},  // a piece price keeps its places
        {12.05, "12,05"},
        {1e20, "100000000000000000000,00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatMoney(c.value, QLatin1Char(',')), QString::fromUtf8(c.expected))
            << c.expected;
    // The decimal sign is the caller's choice: with '.' the same 3000 gives "3000.00".
    EXPECT_EQ(formatMoney(3000, QLatin1Char('.')), QStringLiteral("3000.00"));
}

TEST_F(GridTest, MoneyColumnsShowTwoDecimalsAndHoursStayWhole) {
    // A single row whose column names and types decide the number look under Auto.
    Dataset ds(&dm->ADO_DB,
               QStringLiteral("select 21009.90::numeric(12,2) as summa, 3000::numeric as f_price, "
                              "1.2345::numeric as cena, 8::numeric as time, 7.5::numeric as "
                              "f_time, 8 as i_time, 12.5::numeric as amount, "
                              "12.5::numeric as sum_all, null::numeric as average_price, "
                              "64::bigint as summ"));
    // Under Auto, the price and sum fields get money, while the hour fields, including the bigint
    // summ, stay general. amount needs Money to get two places, General overrides sum_all, and a
    // null gives an empty text.
    struct Case {
        const char* field;
        NumberLook look;
        const char* expected;
    } cases[] = {
        {"summa", NumberLook::Auto, "21009,90"}, {"f_price", NumberLook::Auto, "3000,00"},
        {"cena", NumberLook::Auto, "1,2345"},    {"time", NumberLook::Auto, "8"},  // hours
        {"f_time", NumberLook::Auto, "7,5"},   // hours shared out
        {"i_time", NumberLook::Auto, "8"},     // whole hours
        {"summ", NumberLook::Auto, "64"},      // the hours total of the hours timesheet
        {"amount", NumberLook::Auto, "12,5"},  // not money unless said so
        {"amount", NumberLook::Money, "12,50"},  {"sum_all", NumberLook::General, "12,5"},
        {"average_price", NumberLook::Auto, ""},
    };
    std::vector<ColumnDef> columns;
    for (const Case& c : cases) {
        // The field doubles as the title, and columns keep the case order, so grid column c is
        // case c; amount appears twice with different looks.
        ColumnDef col{QString::fromLatin1(c.field), QString::fromLatin1(c.field)};
        col.numbers = c.look;
        columns.push_back(col);
    }
    DbGrid grid;
    grid.setColumns(columns);
    grid.setDataset(&ds);
    ds.open();
    for (int c = 0; c < int(std::size(cases)); ++c) {
        SCOPED_TRACE(cases[c].field);
        // The model's displayText and the display role read through the view must agree.
        EXPECT_EQ(grid.datasetModel()->displayText(0, c), QString::fromUtf8(cases[c].expected));
        EXPECT_EQ(grid.model()->index(0, c).data().toString(),
                  QString::fromUtf8(cases[c].expected));
    }
}

TEST_F(GridTest, GroupFootersAndEditableGridsShowMoneyAsTheOtherGridsDo) {
    // Two rows share the key, with prices 2.5 and 4.0 and hours 8 and 4.
    Dataset ds(&dm->ADO_DB,
               QStringLiteral("select * from (values ('А', 2.5::numeric, 8), ('А', 4.0, 4)) "
                              "v(k, f_price, i_time)"));
    ds.open();
    GroupGrid g;
    // The last list names the fields the footer sums.
    g.setup({{QStringLiteral("k"), QStringLiteral("Ключ"), {}, false, 0},
             {QStringLiteral("f_price"), QStringLiteral("Итого (р.)"), {}, true, 80},
             {QStringLiteral("i_time"), QStringLiteral("Итого (ч.)"), {}, true, 80}},
            {QStringLiteral("k"),
             QStringLiteral("f_price"),
             QStringLiteral("ИТОГО:"),
             {QStringLiteral("f_price"), QStringLiteral("i_time")}});
    g.load(ds);
    const GroupedModel& m = *g.groupedModel();
    // The expectations place the two data rows at rows 1 and 2 and the footer at row 3.
    EXPECT_EQ(m.displayText(1, 1), QStringLiteral("2,50"));
    EXPECT_EQ(m.displayText(2, 1), QStringLiteral("4,00"));
    EXPECT_EQ(m.displayText(1, 2), QStringLiteral("8"));
    // The footer's 8+4 shows as "12", not "12,00".
    EXPECT_EQ(m.displayText(3, 2), QStringLiteral("12"));  // the hours' sum stays whole

    Dataset edits(&dm->ADO_DB,
                  QStringLiteral("select 1 as id, 3000::numeric as price, 8 as norma"));
    // The editable model is keyed on id. Its price column gets money as the grid does, while norma
    // stays whole.
    EditableModel model({{QStringLiteral("price"), QStringLiteral("Цена"), 120, {}, {}, {}},
                         {QStringLiteral("norma"), QStringLiteral("Норматив"), 120, {}, {}, {}}},
                        QStringLiteral("id"));
    model.open(&edits);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("3000,00"));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("8"));
}

// ---------------------------------------------------------------------------------------------
// Column widths follow the content.

TEST_F(GridTest, AColumnGrowsToItsLongestTextAndNeverShrinksBelowItsWidth) {
    Dataset ds(&dm->ADO_DB, QStringLiteral("select * from public.t order by id"));
    DbGrid grid;
    // The widths are 40, narrower than the names; 300, wider than any amount; 0, fitted to the
    // dates alone; and 10 on a hidden column.
    grid.setColumns({{QStringLiteral("fio"), QStringLiteral("ФИО"), {}, true, 40},
                     {QStringLiteral("summa"), QStringLiteral("Сумма"), {}, true, 300},
                     {QStringLiteral("data"), QStringLiteral("Дата"), {}, true, 0},
                     {QStringLiteral("kind"), QStringLiteral("Вид"), {}, false, 10}});
    grid.setDataset(&ds);
    const QFontMetrics fm(grid.font());
    ds.open();
    // Every name whole, the wide column as wide as it was set, the date column as its dates.
    EXPECT_GE(grid.columnWidth(0), fm.horizontalAdvance(QStringLiteral("О'Коннор Шон")));
    // A set width wider than the content is kept as it is.
    EXPECT_EQ(grid.columnWidth(1), 300);
    EXPECT_GE(grid.columnWidth(2), fm.horizontalAdvance(QStringLiteral("22.07.2024")));
    EXPECT_TRUE(grid.isColumnHidden(3));
    const int before = grid.columnWidth(0);

    // A longer name read later widens the column again; the grid asks for the room.
    exec(
        QStringLiteral("insert into public.t values (5, 'Гусева-Миронова Алла Юрьевна Вторая', "
                       "1, null, 0)"));
    // Closing and reopening re-reads the table with the longer name, and the width fitting runs
    // again on the new rows.
    ds.close();
    ds.open();
    const int after = grid.columnWidth(0);
    EXPECT_GT(after, before);
    EXPECT_GE(after, fm.horizontalAdvance(QStringLiteral("Гусева-Миронова Алла Юрьевна Вторая")));
    // While the content fits the screen, the size hint is exactly the content width.
    EXPECT_EQ(grid.sizeHint().width(), grid.contentWidth());

    // Rows gone leave the column as wide as it became.
    ds.close();
    // Closing leaves no rows, yet the column keeps its widened size.
    EXPECT_EQ(grid.columnWidth(0), after);
}

TEST_F(GridTest, EveryTextOfAFittedColumnIsDrawnWhole) {
    // Texts whose characters' whole-pixel widths add up to less than the text is drawn, and
    // others of narrow, wide and mixed letters, each in a column of its own.
    const QStringList texts = {QStringLiteral("ПОКРАСКА ПОРОШКОВАЯ (Б)"),
                               QStringLiteral("Александрова Наталья Викторовна"),
                               QStringLiteral("ШР-133.3"),
                               QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiii"),
                               QStringLiteral("WWWWWWWWWW ЖЖЖЖ ШШШШ ЩЩЩЩ"),
                               QStringLiteral("1111,11")};
    QStringList fields;
    std::vector<ColumnDef> columns;
    for (int i = 0; i < texts.size(); ++i) {
        const QString name = QStringLiteral("v%1").arg(i);
        // The texts are pasted into SQL literals, so none of them may hold a quote.
        fields << QStringLiteral("'%1'::text as %2").arg(texts[i], name);
        // Every column is set to 10 px, much narrower than its text, so the width checked below
        // comes entirely from fitting to the content.
        columns.push_back({name, QStringLiteral("В"), {}, true, 10});
    }
    Dataset ds(&dm->ADO_DB, QStringLiteral("select ") + fields.join(QStringLiteral(", ")));
    DbGrid grid;
    grid.setColumns(columns);
    grid.setDataset(&ds);
    ds.open();
    // The room a cell's text has as the view draws it: the column without its grid line, less
    // the text's margins on both sides.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const QFontMetricsF fm(grid.font());
    for (int i = 0; i < texts.size(); ++i) {
        // One pixel goes to the grid line when it is shown. The text's fractional advance must fit
        // the rest, so rounding each character down must not clip it.
        const int room = grid.columnWidth(i) - (grid.showGrid() ? 1 : 0) - 2 * margin;
        EXPECT_LE(fm.horizontalAdvance(texts[i]), room) << texts[i].toStdString();
    }
}

TEST_F(GridTest, AGridWiderThanTheScreenAsksForNoMoreThanTheScreen) {
    // The text repeats a seven-character word 400 times, about 2800 characters, in one cell.
    Dataset ds(&dm->ADO_DB, QStringLiteral("select repeat('Ширина ', 400) as fio"));
    DbGrid grid;
    grid.setColumns({{QStringLiteral("fio"), QStringLiteral("ФИО"), {}, true, 40}});
    grid.setDataset(&ds);
    ds.open();
    const int screen = grid.screen()->availableGeometry().width();
    EXPECT_GT(grid.contentWidth(), screen);
    // The content is wider than the available screen, yet the size hint stays below the screen
    // width.
    EXPECT_LT(grid.sizeHint().width(), screen);
}
