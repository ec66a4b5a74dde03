// The grid over a dataset: formatted cells, hidden columns, the current row followed both ways.
#include <gtest/gtest.h>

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
