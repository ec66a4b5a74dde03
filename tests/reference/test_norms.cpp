// The norms window: a changed cell is saved when the cell is left, a new row gets the
// operation's o_id, the last row cannot be deleted, "Сохранить" (Enter, Esc) refreshes the
// prices list on the same row.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "data/datamodule.h"
#include "data/sqltext.h"
#include "reference/norms.h"
#include "reference/tform22.h"
#include "reference/tform4.h"
#include "tests/reference/test_lists_fixture.h"
#include "ui/forms.h"

using namespace korvet;

namespace {

// Every test here starts from one operation kind with four operations and their product and norm
// rows, and works the norms window (TForm22) and its rows through the helpers below.
class NormsTest : public korvet::test::ReferenceWindows {
protected:
    // The base SetUp must run first because it provides dm and the database; the seeding is
    // skipped if it failed fatally.
    void SetUp() override {
        korvet::test::ReferenceWindows::SetUp();
        if (HasFatalFailure())
            return;
        // k is the id of the new kind 'Сборка', which all four operations share.
        const int k =
            scalar(QStringLiteral(
                       "insert into accounts_dep.vid_oper(vid) values ('Сборка') returning id"))
                .toInt();
        // shark has one norm row and table has two (norms 10 and 20). The third operation is never
        // kept. bare has none, so it exercises the window opening on an operation without rows;
        // shark is checked later to show that other operations stay untouched.
        shark = operation(k, QStringLiteral("Акула"), {{10, 5.0}});
        table = operation(k, QStringLiteral("Стол-1"), {{10, 1.50}, {20, 1.20}});
        operation(k, QStringLiteral("Шкаф"), {{10, 3.0}});
        bare = operation(k, QStringLiteral("Тумба"), {});
    }
    // This inserts a product with the given mark, then an operation on that product with naimen 0
    // and cena_new 0, then one norm row per pair, and returns the operation's id.
    int operation(int kindId, const QString& mark,
                  const std::vector<std::pair<int, double>>& norms) {
        const int product =
            scalar(
                QStringLiteral(
                    "insert into accounts_dep.izdel(marka, nom) values (%1, 'Мебель') returning id")
                    .arg(sql::quote(mark)))
                .toInt();
        const int id = scalar(QStringLiteral("insert into accounts_dep.oper(vid, naimen, i_id, "
                                             "cena_new) values (%1, 0, %2, 0) "
                                             "returning id")
                                  .arg(kindId)
                                  .arg(product))
                           .toInt();
        // Each pair is (norma, price). Prize is always 5 here, which is why expected strings end
        // in "/5", e.g. "10/1.5/5".
        for (const auto& [norma, price] : norms)
            exec(QStringLiteral("insert into accounts_dep.norm(o_id, norma, price, prize) values "
                                "(%1, %2, %3, 5)")
                     .arg(id)
                     .arg(norma)
                     .arg(sql::num(price)));
        return id;
    }
    // This folds an operation's norm rows into one string of "norma/price/prize" separated by
    // spaces, ordered by norma and then id. For example, table starts as "10/1.5/5 20/1.2/5".
    QString norms(int operationId) {
        return scalar(QStringLiteral(
                          "select string_agg(norma::text||'/'||price::text||'/'||prize::text, ' ' "
                          "order by norma, id) "
                          "from accounts_dep.norm where o_id=%1")
                          .arg(operationId))
            .toString();
    }
    // A new row saved without its operation's o_id would be counted here, so the tests expect 0.
    int normsWithoutOperation() {
        return scalar(QStringLiteral("select count(*) from accounts_dep.norm where o_id is null"))
            .toInt();
    }

    // Types into a cell of the grid through its editor; the cell stays open.
    static QLineEdit* typeInto(TForm22& n, int row, int column, const QString& text) {
        // This makes the cell current and opens its editor. The select-all and Backspace empty the
        // old text, so the typed text replaces it rather than adding to it. Nothing is committed,
        // because the editor stays open.
        const QModelIndex index = n.model->index(row, column);
        grid(n)->setCurrentIndex(index);
        grid(n)->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(grid(n)->indexWidget(index));
        EXPECT_NE(editor, nullptr);
        // When no line edit is found, the EXPECT above has already recorded the failure, and
        // callers get null.
        if (!editor)
            return nullptr;
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        return editor;
    }
    // Types into a cell and leaves it with Tab.
    static void enter(TForm22& n, int row, int column, const QString& text) {
        // Tab leaves the cell, which is the moment the tests expect a save.
        if (QLineEdit* editor = typeInto(n, row, column, text))
            QTest::keyClick(editor, Qt::Key_Tab);
    }
    // This reads DisplayRole, so it returns the formatted text (e.g. "1,50") rather than the
    // stored number.
    static QString shown(TForm22& n, int row, int column) {
        return n.model->data(n.model->index(row, column), Qt::DisplayRole).toString();
    }

    TForm22& window() { return *forms.Form22; }
    static EditGrid* grid(TForm22& n) { return korvet::test::child<EditGrid>(n, "DBGrid1"); }

    // These are the ids seeded in SetUp; they stay 0 if SetUp stopped early.
    int shark = 0, table = 0, bare = 0;
};

}  // namespace

// The norms window is reached from the operations list (TForm4) by double-clicking the current
// row, with CheckBox1 checked first.
TEST_F(NormsTest, ACellIsSavedWhenLeftAndSaveRefreshesThePricesListOnTheSameRow) {
    scripts.expect<TForm4>([&](TForm4& f) {
        Dataset& q = dm->Oper;
        // The operation table must be current in dm->Oper; rec records its row so the test can
        // check that the list returns to it after the refresh.
        ASSERT_TRUE(q.locate(QStringLiteral("id"), table));
        const int rec = q.recNo();
        EXPECT_GT(rec, 1);  // not the first row, so that "the same row" means something
        test::child<QCheckBox>(f, "CheckBox1")->setChecked(true);

        scripts.expect<TForm22>([&](TForm22& n) {
            EXPECT_EQ(n.windowTitle(), QStringLiteral("Норматив"));
            ASSERT_EQ(n.model->rowCount(), 2);
            EXPECT_EQ(shown(n, 0, 0), QStringLiteral("10"));
            EXPECT_EQ(shown(n, 0, 1), QStringLiteral("1,50"));
            EXPECT_EQ(shown(n, 1, 1), QStringLiteral("1,20"));
            EXPECT_EQ(shown(n, 1, 2), QStringLiteral("5"));
            EXPECT_FALSE(n.newRow);

            // Typed but not left: nothing saved yet.
            QLineEdit* editor = typeInto(n, 0, 1, QStringLiteral("1,10"));
            ASSERT_NE(editor, nullptr);
            // The editor is still open, so the database still holds 1.5.
            EXPECT_EQ(norms(table), QStringLiteral("10/1.5/5 20/1.2/5"));
            QTest::keyClick(editor, Qt::Key_Tab);
            // Tab has saved the price, and the cursor has moved to the next column, the premium.
            EXPECT_EQ(norms(table), QStringLiteral("10/1.1/5 20/1.2/5"));
            EXPECT_EQ(grid(n)->currentIndex(), n.model->index(0, 2));
            // The premium and the norm too; rows reorder by norm and the cursor follows.
            enter(n, 0, 2, QStringLiteral("7"));
            // Norm 10 becomes 25, so the rows reorder to 20 then 25. currentRow follows the edited
            // row, as the next line checks.
            enter(n, 0, 0, QStringLiteral("25"));
            EXPECT_EQ(norms(table), QStringLiteral("20/1.2/5 25/1.1/7"));
            EXPECT_EQ(n.model->value(n.model->currentRow(), QStringLiteral("norma")).toInt(), 25);
            // The prices list is refreshed only by "Сохранить".
            EXPECT_DOUBLE_EQ(q.asDouble(QStringLiteral("cena")), 1.2);
            test::click(n, "Button1");
            EXPECT_FALSE(n.isVisible());
        });
        // The test emits the grid's signal directly rather than clicking, to open the norms window
        // for the current operation.
        emit test::grid(f)->rowDoubleClicked();
        EXPECT_EQ(q.recNo(), rec);
        EXPECT_EQ(q.asInt(QStringLiteral("id")), table);
        EXPECT_DOUBLE_EQ(q.asDouble(QStringLiteral("cena")), 1.1);

        // A third row, started by Down on the last row, gets the operation's o_id; Esc saves
        // and closes.
        scripts.expect<TForm22>([&](TForm22& n) {
            grid(n)->setCurrentIndex(n.model->index(1, 1));
            // Down on the last row appends an unsaved row, which is marked "*" in the vertical
            // header and sets newRow.
            QTest::keyClick(grid(n), Qt::Key_Down);
            ASSERT_EQ(n.model->rowCount(), 3);
            EXPECT_TRUE(n.newRow);
            EXPECT_EQ(grid(n)->currentIndex(), n.model->index(2, 1));
            EXPECT_EQ(n.model->headerData(2, Qt::Vertical, Qt::DisplayRole).toString(),
                      QStringLiteral("*"));
            // Saving the norm writes the row, so newRow clears. The row may move on reordering,
            // which is why currentRow is used for the next cell.
            enter(n, 2, 0, QStringLiteral("30"));
            EXPECT_FALSE(n.newRow);
            enter(n, n.model->currentRow(), 1, QStringLiteral("0,9"));
            QTest::keyClick(&n, Qt::Key_Escape);
            EXPECT_FALSE(n.isVisible());
        });
        emit test::grid(f)->rowDoubleClicked();
        // The third row carries o_id of table; its premium was never typed, so it is stored as 0.
        EXPECT_EQ(norms(table), QStringLiteral("20/1.2/5 25/1.1/7 30/0.9/0"));
        EXPECT_EQ(normsWithoutOperation(), 0);
        EXPECT_EQ(q.recNo(), rec);
        // The list's norma column reads 3 while the operation has three norm rows.
        EXPECT_EQ(q.asInt(QStringLiteral("norma")), 3);
        EXPECT_DOUBLE_EQ(q.asDouble(QStringLiteral("cena")), 0.9);
        test::click(f, "Button4");
    });
    forms.Form4->run(nullptr, TForm4::kListMode);
}

TEST_F(NormsTest, ANewRowIsSavedWithTheOperationsIdAlsoWhenSaveIsPressedInTheCell) {
    // The window is run directly here, without the operations list, so dm->Oper is opened first.
    dm->Oper.open();
    // An operation without norm rows starts with a new row.
    scripts.expect<TForm22>([&](TForm22& n) {
        ASSERT_EQ(n.model->rowCount(), 1);
        // An operation without norm rows opens on a single new row.
        EXPECT_TRUE(n.model->isNewRow(0));
        EXPECT_TRUE(n.newRow);
        EXPECT_EQ(shown(n, 0, 1), QString());
        typeInto(n, 0, 1, QStringLiteral("2"));
        // "Сохранить" also commits the text still in the open editor. The row is written with
        // bare's o_id and zeros for the untyped norm and premium, giving "0/2/0".
        test::click(n, "Button1");  // "Сохранить" with the cell still open
        EXPECT_FALSE(n.isVisible());
    });
    window().run(nullptr, bare);
    EXPECT_EQ(norms(bare), QStringLiteral("0/2/0"));
    EXPECT_EQ(normsWithoutOperation(), 0);
    // Shown with two decimals; a new row nobody typed into goes away when it is left.
    scripts.expect<TForm22>([&](TForm22& n) {
        EXPECT_EQ(shown(n, 0, 1), QStringLiteral("2,00"));
        // Insert adds an empty new row; moving to another row drops it, so the count returns to 1
        // and nothing is written.
        QTest::keyClick(grid(n), Qt::Key_Insert);
        ASSERT_EQ(n.model->rowCount(), 2);
        grid(n)->setCurrentIndex(n.model->index(0, 0));
        EXPECT_EQ(n.model->rowCount(), 1);
        EXPECT_FALSE(n.newRow);
        test::click(n, "Button1");
    });
    window().run(nullptr, bare);
    EXPECT_EQ(norms(bare), QStringLiteral("0/2/0"));
    // The rows of other operations were never touched.
    EXPECT_EQ(norms(shark), QStringLiteral("10/5/5"));
}

TEST_F(NormsTest, TheLastNormRowCannotBeDeleted) {
    scripts.expect<TForm22>([&](TForm22& n) {
        ASSERT_EQ(n.model->rowCount(), 2);
        // A new row is only dropped.
        grid(n)->setCurrentIndex(n.model->index(1, 0));
        QTest::keyClick(grid(n), Qt::Key_Down);
        ASSERT_EQ(n.model->rowCount(), 3);
        test::click(n, "Button2");
        EXPECT_EQ(n.model->rowCount(), 2);
        EXPECT_EQ(norms(table), QStringLiteral("10/1.5/5 20/1.2/5"));

        grid(n)->setCurrentIndex(n.model->index(0, 0));
        test::click(n, "Button2");
        EXPECT_EQ(norms(table), QStringLiteral("20/1.2/5"));
        EXPECT_EQ(n.model->rowCount(), 1);
        // The only remaining row is kept and no message is shown.
        test::click(n, "Button2");
        EXPECT_EQ(norms(table), QStringLiteral("20/1.2/5"));
        EXPECT_EQ(n.model->rowCount(), 1);
        test::click(n, "Button1");
    });
    window().run(nullptr, table);
    // Refused silently: no message (the fixture fails on any unexpected box).
}

TEST_F(NormsTest, TextThatIsNotANumberOrOutOfRangeIsRefusedAndNothingIsWritten) {
    // Column 0 is the norm, 1 the price and 2 the premium. Each bad text must give exactly one
    // message and leave table's rows as they were.
    struct Case {
        int column;
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {1, "abc", "Цена должна быть числом."},
        {1, "", "Цена должна быть числом."},
        {0, "1,5", "Норматив должен быть целым числом."},
        {0, "99999999999", "Норматив должен быть целым числом."},
        {2, "5%", "Премия должна быть целым числом."},
        {1, "-0,5", "Цена не может быть отрицательной."},
        {1, "-3", "Цена не может быть отрицательной."},
        {1, "1000000", "Цена должна быть меньше 1000000."},
        {1, "99999999999999999999", "Цена должна быть меньше 1000000."},
    };
    scripts.expect<TForm22>([&](TForm22& n) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            enter(n, 0, c.column, QString::fromUtf8(c.text));
            EXPECT_EQ(messages.takeTexts(), std::vector<QString>{QString::fromUtf8(c.message)});
            EXPECT_EQ(norms(table), QStringLiteral("10/1.5/5 20/1.2/5"));
        }
        // A new row is refused the same way and is not written.
        QTest::keyClick(grid(n), Qt::Key_Insert);
        // A new row with a negative price is refused like an existing one. Leaving it for row 0
        // drops it unwritten.
        enter(n, n.model->rowCount() - 1, 1, QStringLiteral("-1"));
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{QStringLiteral("Цена не может быть отрицательной.")});
        grid(n)->setCurrentIndex(n.model->index(0, 1));
        EXPECT_EQ(norms(table), QStringLiteral("10/1.5/5 20/1.2/5"));
        // A point is read as the decimal mark too.
        enter(n, 1, 1, QStringLiteral("1.25"));
        EXPECT_EQ(norms(table), QStringLiteral("10/1.5/5 20/1.25/5"));
        EXPECT_EQ(shown(n, 1, 1), QStringLiteral("1,25"));
        test::click(n, "Button1");
    });
    window().run(nullptr, table);
}

TEST(NormPrice, ShownWithAtLeastTwoAndAtMostThreeDecimals) {
    // Each case is (price, decimal mark, expected text). 1.9996 rounds up to "2,00", and the mark
    // argument chooses the separator, as in "12.30".
    const std::vector<std::tuple<double, QChar, const char*>> cases = {
        {2, QLatin1Char(','), "2,00"},      {1.5, QLatin1Char(','), "1,50"},
        {1.125, QLatin1Char(','), "1,125"}, {0, QLatin1Char(','), "0,00"},
        {12.3, QLatin1Char('.'), "12.30"},  {1.9996, QLatin1Char(','), "2,00"},
        {-0.25, QLatin1Char(','), "-0,25"},
    };
    for (const auto& [price, mark, text] : cases)
        EXPECT_EQ(norms::formatPrice(price, mark), QString::fromUtf8(text)) << price;
}

namespace {

// Two workstations deleting the two norm rows of one operation at the same time leave one of
// them: each counts and deletes under a lock on the operation, so the second one counts after
// the first one's delete is committed and refuses.
TEST_F(NormsTest, TwoWorkstationsCannotTogetherDeleteTheLastNormRow) {
    // This reads the ids of table's two norm rows in the order kSelectSql returns them.
    Dataset rows(&dm->ADO_DB, norms::kSelectSql);
    rows.setParam(QStringLiteral("o_id"), table);
    rows.open();
    ASSERT_EQ(rows.recordCount(), 2);
    const int first = rows.asInt(QStringLiteral("id"));
    rows.next();
    const int second = rows.asInt(QStringLiteral("id"));
    rows.close();

    std::atomic<bool> deletedThere{false};
    std::atomic<int> failures{0};
    // The other workstation uses its own connection. Inside one transaction it locks the
    // operation, sees 2 rows, deletes the first and signals, then holds the lock for 500 ms before
    // committing.
    std::thread other([&] {
        try {
            Database conn(QStringLiteral("norms_other_%1").arg(db->name()));
            conn.setConnectionString(db->connectionString());
            conn.open();
            Transaction t(conn);
            conn.query(norms::kLockOperationSql, {{QStringLiteral("o_id"), table}});
            EXPECT_EQ(conn.scalar(norms::kCountSql, {{QStringLiteral("o_id"), table}}).toInt(), 2);
            conn.exec(norms::kDeleteSql, {{QStringLiteral("id"), first}});
            deletedThere = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            t.commit();
        } catch (const std::exception& e) {
            ++failures;
            ADD_FAILURE() << e.what();
        }
    });
    // The wait makes sure removeRow starts while the other transaction still holds the lock.
    // removeRow then waits, counts one row after the commit, and refuses.
    while (!deletedThere && failures == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool deletedHere = norms::removeRow(dm->ADO_DB, table, second);
    other.join();
    EXPECT_FALSE(deletedHere);
    EXPECT_EQ(norms(table), QStringLiteral("20/1.2/5"));
}

}  // namespace
