// The grid over a dataset: formatted cells, hidden columns, the current row followed both ways.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "data/dataset.h"
#include "tests/support/testdb.h"
#include "ui/grid.h"

using namespace korvet;
using korvet::test::DbTest;

class GridTest : public DbTest {
protected:
    void SetUp() override {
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
    grid.setDataset(&ds);
    ds.open();
    auto* m = grid.datasetModel();
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ФИО"));
    EXPECT_EQ(m->displayText(0, 1), QStringLiteral("12,5"));
    EXPECT_EQ(m->displayText(0, 2), QStringLiteral("22.07.2024"));
    EXPECT_EQ(m->displayText(2, 1), QString());
    EXPECT_TRUE(grid.isColumnHidden(3));

    ds.setRecNo(3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    grid.selectRow(1);
    EXPECT_EQ(ds.recNo(), 2);

    ds.setFilter(QStringLiteral("kind=1"));
    ds.setFiltered(true);
    EXPECT_EQ(m->rowCount(), 2);
}

TEST_F(GridTest, ACellWithItsOwnColoursKeepsThemOnTheSelectedRow) {
    Dataset ds(&dm->ADO_DB, QStringLiteral("select * from public.t order by id"));
    DbGrid grid;
    grid.setColumns({{QStringLiteral("fio"), QStringLiteral("ФИО"), {}, true, 120},
                     {QStringLiteral("kind"), QStringLiteral("Вид"), {}, true, 120}});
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
    ds.setRecNo(1);
    const QImage shot = grid.grab().toImage();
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
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(doubleClicks, 0);
    // The list scrolls beyond its first screen.
    EXPECT_TRUE(grid.verticalScrollBar()->isEnabled());
    QTest::keyClick(&grid, Qt::Key_PageDown);
    QTest::keyClick(&grid, Qt::Key_PageDown);
    EXPECT_GT(grid.verticalScrollBar()->value(), 0);
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    EXPECT_GT(grid.rowAt(grid.viewport()->height() - 2), 150);

    grid.setLocked(false);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(190, 0)).center());
    EXPECT_EQ(ds.recNo(), 191);
}

TEST(DisplayValue, DatesAndTimesAsTheGridShowsThem) {
    const QDate d(2026, 3, 5);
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
