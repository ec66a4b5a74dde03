// The prices list: lowest norm price and number of norms, search anywhere in the mark, the
// operation dialog with its pickers and duplicate checks, deletion, the reserved operations,
// the operation picker with the day-off and shift factors, and the export to a workbook.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "data/datamodule.h"
#include "data/locks.h"
#include "data/numbers.h"
#include "data/sqltext.h"
#include "reference/prices.h"
#include "reference/tform10.h"
#include "reference/tform22.h"
#include "reference/tform4.h"
#include "tests/reference/test_lists_fixture.h"
#include "tests/reports/workbook_reader.h"
#include "ui/forms.h"
#include "ui/grid.h"

using namespace korvet;

namespace {

// The prices list with the operation dialog (whose pickers are the products and kinds lists)
// and the norms window, among every window of the client.
template <class Base>
class PricesFixture : public korvet::test::ReferenceWindowsT<Base> {
protected:
    // Every test drives this one TForm4 instance across several runs, which is why search text
    // typed in one showing can still be there in the next.
    TForm4& prices() { return *this->forms.Form4; }

    // A new operation as the operation dialog asks to save it.
    static prices::OperationInput adding(int productId, int kindId, int stage) {
        // Only the ids and the stage vary between callers; the mark and kind texts are fixed, so
        // whether two inputs clash depends on the kind id, stage and product id.
        prices::OperationInput in;
        in.mode = EditMode::Add;
        in.mark = QStringLiteral("Стол-1");
        in.kind = QStringLiteral("Сборка");
        in.productId = productId;
        in.kindId = kindId;
        in.stage = stage;
        return in;
    }

    // Inserts a product into izdel and returns the new id from RETURNING; sql::quote escapes the
    // texts, so a mark such as "О'Хара 100%" is stored as written.
    int product(const QString& mark, const QString& group = QStringLiteral("Мебель")) {
        return this
            ->scalar(QStringLiteral(
                         "insert into accounts_dep.izdel(marka, nom) values (%1, %2) returning id")
                         .arg(sql::quote(mark), sql::quote(group)))
            .toInt();
    }
    // Inserts an operation kind into vid_oper and returns its id in the same way.
    int kind(const QString& name) {
        return this
            ->scalar(
                QStringLiteral("insert into accounts_dep.vid_oper(vid) values (%1) returning id")
                    .arg(sql::quote(name)))
            .toInt();
    }
    // Writes an oper row (vid is the kind id, naimen the stage, i_id the product, cena_new the
    // stored price), then one norm row per entry of normPrices with prize 0; for example {1.50,
    // 1.20} gives norma 10 at 1.50 and norma 20 at 1.20, so the list should show 1,20 as the
    // lowest price and 2 norms, while an empty vector leaves the operation with no norm rows.
    int operation(int kindId, int stage, int productId, const std::vector<double>& normPrices,
                  double cenaNew = 0) {
        const int id =
            this->scalar(
                    QStringLiteral("insert into accounts_dep.oper(vid, naimen, i_id, cena_new) "
                                   "values (%1, %2, %3, %4) returning id")
                        .arg(kindId)
                        .arg(stage)
                        .arg(productId)
                        .arg(sql::num(cenaNew)))
                .toInt();
        // norma starts at 10 and rises by 10 per price, so each norm row of one operation gets its
        // own norma value.
        int norma = 10;
        for (double p : normPrices) {
            this->exec(QStringLiteral("insert into accounts_dep.norm(o_id, norma, price, prize) "
                                      "values (%1, %2, %3, 0)")
                           .arg(id)
                           .arg(norma)
                           .arg(sql::num(p)));
            norma += 10;
        }
        return id;
    }
    // The row of the list for an operation (-1 when not listed).
    int rowOf(int operationId) {
        // Scans the dataset behind the list, not the table, so an operation that the list query or
        // the search filter leaves out gives -1.
        Dataset& q = this->dm->Oper;
        for (int r = 0; r < q.recordCount(); ++r)
            if (q.cell(r, q.fieldIndex(QStringLiteral("id"))).toInt() == operationId)
                return r;
        return -1;
    }
    QString shown(const TForm4& f, int row, const QString& field) {
        // Looks up the grid column bound to the field and returns the model's display text, so
        // number formatting such as the decimal comma is checked as the user sees it; "<no
        // column>" makes a missing column fail the comparison visibly.
        const DatasetModel* m = test::grid(f)->datasetModel();
        for (int c = 0; c < int(m->columns().size()); ++c)
            if (m->columns()[size_t(c)].field == field)
                return m->displayText(row, c);
        return QStringLiteral("<no column>");
    }
};

using PricesTest = PricesFixture<korvet::test::DbTest>;
using DemoPricesTest = PricesFixture<korvet::test::DemoDbTest>;

}  // namespace

// The list query joins each operation with its norm rows: the price column is the minimum norm
// price and the norms column is the count of norm rows.
TEST_F(PricesTest, TheListShowsTheLowestNormPriceAndTheNumberOfNorms) {
    const int table = product(QStringLiteral("Стол-1"));
    const int chair = product(QStringLiteral("Кресло"), QStringLiteral("Кресла"));
    const int assembly = kind(QStringLiteral("Сборка"));
    // Two norm rows at 1.50 and 1.20, so the expected lowest price is 1.20 and the count is 2.
    const int priced = operation(assembly, 0, table, {1.50, 1.20});
    const int noNorms = operation(assembly, 1, chair, {});
    // The script is stored now and runs once the run call below shows TForm4 modally, so its
    // checks see the open list; every test uses this register-then-run order.
    scripts.expect<TForm4>([&](TForm4& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Цены (4)"));
        EXPECT_EQ(f.tag(), TForm4::kListMode);
        EXPECT_EQ(test::button(f, "Button2")->text(), QStringLiteral("Изменить"));
        EXPECT_FALSE(test::button(f, "Button2")->isDefault());
        EXPECT_TRUE(test::button(f, "Button1")->isVisible());
        EXPECT_TRUE(test::button(f, "Button1")->isDefault());
        EXPECT_TRUE(test::button(f, "Button3")->isVisible());
        EXPECT_EQ(f.focusWidget(), test::edit(f, "Edit1"));  // the search box has the focus
        // The visible columns, in order.
        QStringList titles;
        // Hidden columns are skipped so that the titles match what the user sees, in the model's
        // column order.
        const DatasetModel* m = test::grid(f)->datasetModel();
        for (int c = 0; c < m->columnCount(); ++c)
            if (!test::grid(f)->isColumnHidden(c))
                titles << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(titles, (QStringList{QStringLiteral("Марка"), QStringLiteral("Ном. гр. "),
                                       QStringLiteral("Опреция"), QStringLiteral("Цена (min)"),
                                       QStringLiteral("Вид"), QStringLiteral("Нормы (шт.)")}));
        const int r = rowOf(priced);
        ASSERT_GE(r, 0);
        // The lowest of 1.50 and 1.20, shown with a decimal comma and two decimals.
        EXPECT_EQ(shown(f, r, QStringLiteral("cena")), QStringLiteral("1,20"));
        EXPECT_EQ(shown(f, r, QStringLiteral("norma")), QStringLiteral("2"));
        EXPECT_EQ(shown(f, r, QStringLiteral("marka")), QStringLiteral("Стол-1"));
        EXPECT_EQ(shown(f, r, QStringLiteral("s_caption")), QStringLiteral("Мебель"));
        // Stage 0 is shown as "Готовая продукция", the same text that stageText gives for 0.
        EXPECT_EQ(shown(f, r, QStringLiteral("nmn")), QStringLiteral("Готовая продукция"));
        // Without norm rows an operation is not listed.
        EXPECT_EQ(rowOf(noNorms), -1);
        // Button4 closes the window, which lets the run call below return.
        test::click(f, "Button4");
    });
    prices().run(nullptr, TForm4::kListMode);
    // Closing the list also closes its dataset.
    EXPECT_FALSE(dm->Oper.isOpen());
}

TEST_F(PricesTest, SearchFindsTheTextAnywhereInTheMarkAndArrowsMoveTheList) {
    const int k = kind(QStringLiteral("Сборка"));
    struct Mark {
        const char* mark;
        int id = 0;
    };
    // The marks cover a match in the middle, mixed letter case, a single quote and a percent sign.
    std::vector<Mark> marks = {{"Стол-1"}, {"Кресло СТ"}, {"Шкаф"}, {"О'Хара 100%"}, {"Табурет"}};
    // Each mark gets its own product and one norm row, so that the list query includes it.
    for (auto& m : marks)
        m.id = operation(k, 0, product(QString::fromUtf8(m.mark)), {1.0});
    // Each case pairs the typed text with the marks expected in the dataset's row order after
    // filtering.
    const std::vector<std::pair<const char*, std::vector<const char*>>> cases = {
        {"тол", {"Стол-1"}},              // not only at the start
        {"СТ", {"Кресло СТ", "Стол-1"}},  // letter case ignored
        {"аф", {"Шкаф"}},
        {"'Ха", {"О'Хара 100%"}},  // a quote is only a character
        {"0%", {"О'Хара 100%"}},
        {"  ", {}},  // blanks only: no filter
        {"нет такого", {"—"}},
    };
    scripts.expect<TForm4>([&](TForm4& f) {
        Dataset& q = dm->Oper;
        for (const auto& [text, expected] : cases) {
            SCOPED_TRACE(text);
            // Setting the text filters the Oper dataset at once, so the rows read straight after
            // it already reflect the search.
            test::setText(f, "Edit1", QString::fromUtf8(text));
            QStringList got;
            for (int r = 0; r < q.recordCount(); ++r)
                got << q.cell(r, q.fieldIndex(QStringLiteral("marka"))).toString();
            // An empty expectation means the text is blank after trimming: the dataset must not be
            // filtered, and its rows are not compared.
            if (expected.empty()) {
                EXPECT_FALSE(q.filtered());
                continue;
            }
            // Entries equal to "—" are dropped, so {"—"} expects a filtered dataset with no rows,
            // unlike {}, which expects no filter at all.
            QStringList want;
            for (const char* m : expected)
                if (QString::fromUtf8(m) != QStringLiteral("—"))
                    want << QString::fromUtf8(m);
            EXPECT_EQ(got, want);
        }
        // Up and Down in the search box move the list; other keys that only move the caret do
        // nothing there, nor does Ctrl+A; typed characters edit.
        test::setText(f, "Edit1", QStringLiteral("с"));
        // "с" matches at least Стол-1 and Кресло СТ; two rows are needed so that Down has a row to
        // move to.
        ASSERT_GE(q.recordCount(), 2);
        // recNo counts from 1: first() gives 1, Down moves to 2 and Up moves back to 1.
        q.first();
        QTest::keyClick(test::edit(f, "Edit1"), Qt::Key_Down);
        EXPECT_EQ(q.recNo(), 2);
        QTest::keyClick(test::edit(f, "Edit1"), Qt::Key_Up);
        EXPECT_EQ(q.recNo(), 1);
        // Home is ignored in the search box, so the caret stays at the end and T is appended,
        // giving "сt" rather than "tс".
        QTest::keyClick(test::edit(f, "Edit1"), Qt::Key_Home);
        QTest::keyClick(test::edit(f, "Edit1"), Qt::Key_T);
        EXPECT_EQ(test::text(f, "Edit1"), QStringLiteral("сt"));
        // Ctrl+A selects nothing, so the next T is appended ("сtt") instead of replacing the whole
        // text.
        QTest::keyClick(test::edit(f, "Edit1"), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(test::edit(f, "Edit1"), Qt::Key_T);
        EXPECT_EQ(test::text(f, "Edit1"), QStringLiteral("сtt"));
        // Two Backspaces remove the two typed t's and leave "с".
        QTest::keyClick(test::edit(f, "Edit1"), Qt::Key_Backspace);
        QTest::keyClick(test::edit(f, "Edit1"), Qt::Key_Backspace);
        EXPECT_EQ(test::text(f, "Edit1"), QStringLiteral("с"));
        // "шк" is left in the box so that the next showing can check that the search was kept.
        test::setText(f, "Edit1", QStringLiteral("шк"));
        test::click(f, "Button4");
    });
    prices().run(nullptr, TForm4::kListMode);
    // The search survives until the next showing in list mode.
    scripts.expect<TForm4>([&](TForm4& f) {
        // Back in list mode the text and its filter are still in force: only Шкаф matches "шк".
        EXPECT_EQ(test::text(f, "Edit1"), QStringLiteral("шк"));
        EXPECT_EQ(dm->Oper.recordCount(), 1);
        test::click(f, "Button4");
    });
    prices().run(nullptr, TForm4::kListMode);
}

TEST_F(PricesTest, APickedOperationCarriesTheDayOffAndShiftFactorsAndItsDescription) {
    const int table = product(QStringLiteral("Стол-1"));
    const int k = kind(QStringLiteral("Сборка"));
    // Stage 0 on a separate product; the Add pick below finds it by searching for "акул".
    const int first = operation(k, 0, product(QStringLiteral("Акула")), {3.0});
    // The record being changed points to this operation, whose lowest norm price of 1.20 is the
    // base price in the cases below.
    const int blank = operation(k, 1, table, {1.50, 1.20});
    struct Case {
        bool dayOff;
        int shift;
        double price;
    };
    // Traced from the cases with base 1.2: shifts 1 and 2 keep 1.2, shift 3 gives 1.44 (×1.2),
    // shift 4 gives 1.8 (×1.5), and a day off doubles the result, giving 2.4, 2.88 and 3.6.
    const std::vector<Case> cases = {
        {false, 1, 1.2}, {false, 2, 1.2}, {true, 1, 2.4}, {false, 3, 1.44},
        {true, 3, 2.88}, {false, 4, 1.8}, {true, 4, 3.6}, {true, 2, 2.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "day off " << c.dayOff << ", shift " << c.shift);
        // A script is used up by one showing, so one is registered for each case.
        scripts.expect<TForm4>([&](TForm4& f) {
            EXPECT_EQ(f.tag(), TForm4::kPickMode);
            EXPECT_EQ(test::button(f, "Button2")->text(), QStringLiteral("Выбрать"));
            EXPECT_TRUE(test::button(f, "Button2")->isDefault());
            // In pick mode the add and delete buttons are hidden, and Button2 becomes "Выбрать"
            // and the default button.
            EXPECT_FALSE(test::button(f, "Button1")->isVisible());
            EXPECT_FALSE(test::button(f, "Button3")->isVisible());
            EXPECT_TRUE(test::edit(f, "Edit1")->isVisible());
            // Changing a record: the list stands on the record's operation.
            EXPECT_EQ(dm->Oper.asInt(QStringLiteral("id")), blank);
            test::click(f, "Button2");
        });
        // The request carries the edit mode, the operation of the record being changed, the
        // day-off flag and the shift number.
        const auto pick =
            prices().run(nullptr, TForm4::kPickMode, {EditMode::Change, blank, c.dayOff, c.shift});
        ASSERT_TRUE(pick.has_value());
        EXPECT_EQ(pick->operationId, blank);
        EXPECT_EQ(pick->productId, table);
        EXPECT_EQ(pick->stage, 1);
        // EXPECT_DOUBLE_EQ allows the rounding error of products such as 1.2 × 1.2.
        EXPECT_DOUBLE_EQ(pick->finalPrice, c.price);
        // The description joins the mark, the kind and the stage text with "; "; stage 1 is shown
        // as "Заготовки".
        EXPECT_EQ(pick->description, QStringLiteral("Стол-1; Сборка; Заготовки"));
    }
    // Adding a record: the list starts on its first row; a double-click chooses; the search
    // typed before is cleared and the filter is off afterwards.
    scripts.expect<TForm4>([&](TForm4& f) {
        // An Add pick starts with an empty search box and the list on record 1, whatever record
        // the request names.
        EXPECT_EQ(test::text(f, "Edit1"), QString());
        EXPECT_EQ(dm->Oper.recNo(), 1);
        test::setText(f, "Edit1", QStringLiteral("акул"));
        // With the filter at "акул" only Акула's operation is left, so the double-click chooses
        // it.
        emit test::grid(f)->rowDoubleClicked();
    });
    auto pick = prices().run(nullptr, TForm4::kPickMode, {EditMode::Add, blank, false, 1});
    ASSERT_TRUE(pick.has_value());
    EXPECT_EQ(pick->operationId, first);
    EXPECT_EQ(pick->description, QStringLiteral("Акула; Сборка; Готовая продукция"));
    // After the pick the filter is off again and Button2 is no longer the default on the hidden
    // form.
    EXPECT_FALSE(dm->Oper.filtered());
    EXPECT_FALSE(test::button(prices(), "Button2")->isDefault());

    // The reserved operations cannot be chosen; closing the list hands nothing over.
    scripts.expect<TForm4>([&](TForm4& f) {
        // 7777 is one of the reserved operations (see PriceRules): choosing it is ignored and the
        // window stays open.
        ASSERT_TRUE(dm->Oper.locate(QStringLiteral("id"), 7777));
        test::click(f, "Button2");
        EXPECT_TRUE(f.isVisible());
        test::click(f, "Button4");
    });
    // Closing with Button4 hands back an empty optional.
    pick = prices().run(nullptr, TForm4::kPickMode, {EditMode::Add, 0, false, 1});
    EXPECT_FALSE(pick.has_value());
}

TEST_F(PricesTest, TheOperationDialogAddsWithAFirstNormRowAndRefusesDuplicates) {
    const int table = product(QStringLiteral("Стол-1"));
    const int chair = product(QStringLiteral("Кресло"));
    const int assembly = kind(QStringLiteral("Сборка"));
    const int painting = kind(QStringLiteral("Покраска"));
    const int existing = operation(assembly, 0, chair, {2.0});
    // The count taken before lets the refused add later be checked to have written nothing.
    const int opersBefore =
        scalar(QStringLiteral("select count(*) from accounts_dep.oper")).toInt();

    // Registers a script for the products picker that finds the product and chooses it; id is
    // captured by value because the script runs after this lambda has returned.
    auto pickProduct = [&](int id) {
        scripts.expect<TForm3>([&, id](TForm3& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
            test::click(f, "Button2");
        });
    };
    auto pickKind = [&](int id) {
        scripts.expect<TForm8>([&, id](TForm8& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
            test::click(f, "Button2");
        });
    };

    // The dialog scripts are registered inside the list's script, so each one runs when a button
    // of the open list shows TForm10.
    scripts.expect<TForm4>([&](TForm4& f) {
        // Add: both pickers must have been used.
        scripts.expect<TForm10>([&](TForm10& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Заведение новой цены за операцию"));
            EXPECT_EQ(d.tag(), int(EditMode::Add));
            // The stage combo starts at index 0; setting index 1 later stores naimen 1.
            EXPECT_EQ(test::child<QComboBox>(d, "ComboBox1")->currentIndex(), 0);
            // Saving with neither picker used gives exactly one error box, and the dialog stays
            // open.
            test::click(d, "Button1");
            auto shownBoxes = messages.take();
            ASSERT_EQ(shownBoxes.size(), 1u);
            EXPECT_EQ(shownBoxes[0].text, QStringLiteral("Все поля должны быть заполнены!"));
            EXPECT_EQ(shownBoxes[0].caption, QStringLiteral("Ошибка"));
            pickProduct(table);
            // Button3 opens the products picker and Button4 the kinds picker; each fills its edit
            // with the chosen name.
            test::click(d, "Button3");
            EXPECT_EQ(test::text(d, "Edit1"), QStringLiteral("Стол-1"));
            pickKind(painting);
            test::click(d, "Button4");
            EXPECT_EQ(test::text(d, "Edit2"), QStringLiteral("Покраска"));
            test::child<QComboBox>(d, "ComboBox1")->setCurrentIndex(1);
            test::click(d, "Button1");
            EXPECT_FALSE(d.isVisible());
        });
        test::click(f, "Button1");
        // Listed at once with its first norm row, and the list stands on it.
        const int added = dm->Oper.asInt(QStringLiteral("id"));
        ASSERT_GT(added, 0);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.oper where id=%1 and "
                                        "vid=%2 and naimen=1 and i_id=%3")
                             .arg(added)
                             .arg(painting)
                             .arg(table))
                      .toInt(),
                  1);
        // With its single norm row at price 0, the new operation is listed with a lowest price of
        // 0 and a norm count of 1.
        EXPECT_EQ(dm->Oper.asDouble(QStringLiteral("cena")), 0.0);
        EXPECT_EQ(dm->Oper.asInt(QStringLiteral("norma")), 1);
        EXPECT_EQ(
            scalar(QStringLiteral("select cena_new from accounts_dep.oper where id=%1").arg(added))
                .toDouble(),
            0.0);
        // The first norm row is written with norma, price and prize all 0.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.norm where o_id=%1 and "
                                        "norma=0 and price=0 and prize=0")
                             .arg(added))
                      .toInt(),
                  1);

        // Adding the same kind, stage and product again is refused; the ids chosen before
        // are kept by the dialog.
        scripts.expect<TForm10>([&](TForm10& d) {
            // Typing the names does not change the ids; the dialog still holds the table and
            // painting ids picked before, so the save checks the same kind, stage and product and
            // refuses.
            test::setText(d, "Edit1", QStringLiteral("Стол-1"));
            test::setText(d, "Edit2", QStringLiteral("Покраска"));
            test::child<QComboBox>(d, "ComboBox1")->setCurrentIndex(1);
            test::click(d, "Button1");
            auto shownBoxes = messages.take();
            ASSERT_EQ(shownBoxes.size(), 1u);
            EXPECT_EQ(shownBoxes[0].text,
                      QStringLiteral("Операция с такими параметрами уже заведена!"));
            // After the refusal the dialog stays open; Button2 closes it without saving.
            EXPECT_TRUE(d.isVisible());
            test::click(d, "Button2");
        });
        test::click(f, "Button1");
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.oper")).toInt(),
                  opersBefore + 1);

        // Changing an operation to its own values is allowed.
        ASSERT_TRUE(dm->Oper.locate(QStringLiteral("id"), existing));
        scripts.expect<TForm10>([&](TForm10& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Изменение данных о цене за операцию"));
            EXPECT_EQ(d.tag(), int(EditMode::Change));
            EXPECT_EQ(test::text(d, "Edit1"), QStringLiteral("Кресло"));
            EXPECT_EQ(test::text(d, "Edit2"), QStringLiteral("Сборка"));
            // The dialog takes the ids from the record, not from the shown names.
            EXPECT_EQ(d.productId(), chair);
            EXPECT_EQ(d.kindId(), assembly);
            // Saving unchanged values passes: the duplicate check does not count the operation
            // against itself.
            test::click(d, "Button1");
            EXPECT_FALSE(d.isVisible());
        });
        test::click(f, "Button2");
        // After the change the list still stands on the same operation.
        EXPECT_EQ(dm->Oper.asInt(QStringLiteral("id")), existing);
        // Changing it into the operation added above is refused.
        scripts.expect<TForm10>([&](TForm10& d) {
            pickProduct(table);
            test::click(d, "Button3");
            pickKind(painting);
            test::click(d, "Button4");
            test::child<QComboBox>(d, "ComboBox1")->setCurrentIndex(1);
            test::click(d, "Button1");
            EXPECT_EQ(messages.takeTexts(), std::vector<QString>{QStringLiteral(
                                                "Операция с такими параметрами уже заведена!")});
            test::click(d, "Button2");
        });
        test::click(f, "Button2");
        // Joins vid, naimen and i_id into one text, so a single comparison shows that the refused
        // change wrote none of the three.
        EXPECT_EQ(scalar(QStringLiteral("select vid::text||'/'||naimen::text||'/'||i_id::text from "
                                        "accounts_dep.oper where id=%1")
                             .arg(existing))
                      .toString(),
                  QStringLiteral("%1/0/%2").arg(assembly).arg(chair));
        test::click(f, "Button4");
    });
    prices().run(nullptr, TForm4::kListMode);
}

// A new operation and its first norm row are written together: when the norm row cannot be
// written, the operation is not left behind either.
TEST_F(PricesTest, ANewOperationIsNotLeftWithoutItsFirstNormRow) {
    const int table = product(QStringLiteral("Стол-1"));
    const int k = kind(QStringLiteral("Сборка"));
    // The first norm row of a new operation has norma 0 (see the add test above), so this
    // constraint makes the second write of saveOperation fail.
    exec(QStringLiteral(
        "alter table accounts_dep.norm add constraint no_zero_norm check (norma <> 0)"));
    // saveOperation throws DbError, and no oper row for the product remains, so the operation
    // insert was rolled back with the norm row.
    EXPECT_THROW(prices::saveOperation(dm->ADO_DB, adding(table, k, 0)), DbError);
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from accounts_dep.oper where i_id=%1").arg(table))
            .toInt(),
        0);
    // No transaction is left open on the shared connection after the failure.
    EXPECT_EQ(dm->ADO_DB.transactionDepth(), 0);
}

// Two workstations saving the same operation (kind, stage, product) at the same time: the other
// workstation adds it, or changes another operation into it, and is held in its write by a
// trigger until this workstation waits for the product's lock (or, were there no lock held to
// the end of the other's transaction, until this one is held in its own write too). This one's
// check then counts after the other's write is committed and refuses, so that the operation is
// not there twice.
TEST_F(PricesTest, TwoWorkstationsCannotBothSaveTheSameOperation) {
    const int table = product(QStringLiteral("Стол-1"));
    const int chair = product(QStringLiteral("Кресло"));
    const int k = kind(QStringLiteral("Сборка"));
    const int onChair = operation(k, 0, chair, {1.0});
    const prices::OperationInput add = adding(table, k, 1);
    // The change case reaches the same kind, stage and product by changing the operation on the
    // chair instead of inserting one.
    prices::OperationInput change = add;
    change.mode = EditMode::Change;
    change.operationId = onChair;

    // Every write of an operation waits at the gate while the gate's session holds it.
    const QString gate = QStringLiteral("4242");
    // The trigger takes a shared transaction-level advisory lock on the gate key; while another
    // session holds the key with pg_advisory_lock, each insert or update of oper waits inside the
    // trigger, and all such writes go on together once it is released.
    exec(QStringLiteral("create function public.oper_gate() returns trigger language plpgsql as "
                        "$$ begin perform pg_advisory_xact_lock_shared(%1); return new; end $$")
             .arg(gate));
    exec(
        QStringLiteral("create trigger oper_gate before insert or update on accounts_dep.oper "
                       "for each row execute function public.oper_gate()"));
    // The sessions of this database waiting for the gate, or for a lock of the operations.
    auto waiting = [](Database& conn, const QString& lock) {
        return conn
            .scalar(QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' and "
                                   "not granted and database = (select oid from pg_database "
                                   "where datname = current_database()) and ") +
                    lock)
            .toInt();
    };
    const QString atGate = QStringLiteral("objsubid = 1 and objid = ") + gate;
    // Waits on a two-key advisory lock whose first key is the operations class, which
    // saveOperation takes for the product.
    const QString atOperations =
        QStringLiteral("objsubid = 2 and classid = %1").arg(int(locks::Class::Operations));
    // After both saves exactly one operation with this kind, stage 1 and product may exist.
    const QString same =
        QStringLiteral(
            "select count(*) from accounts_dep.oper where vid=%1 and naimen=1 and i_id=%2")
            .arg(k)
            .arg(table);

    const struct {
        const char* there;
        prices::OperationInput in;
    } cases[] = {{"adds it", add}, {"changes another operation into it", change}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.there);
        // Each case starts from the same state: no operation on the table, and the chair's
        // operation back at stage 0 on the chair.
        exec(QStringLiteral("delete from accounts_dep.oper where i_id=%1").arg(table));
        exec(QStringLiteral("update accounts_dep.oper set naimen=0, i_id=%1 where id=%2")
                 .arg(chair)
                 .arg(onChair));
        // The flags coordinate the three threads: the gate is held, the other save is done, and
        // this save is done.
        std::atomic<bool> gateHeld{false}, doneThere{false}, doneHere{false};
        std::atomic<bool> savedThere{false};
        // Holds the gate exclusively on its own connection until this workstation waits for an
        // operations lock, or two sessions wait at the gate, or this save has returned; then it
        // releases the gate so that the held writes can commit.
        std::thread gatekeeper([&] {
            try {
                const std::unique_ptr<Database> conn = otherConnection();
                conn->scalar(QStringLiteral("select pg_advisory_lock(%1)").arg(gate));
                gateHeld = true;
                while (!doneHere && waiting(*conn, atOperations) == 0 && waiting(*conn, atGate) < 2)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                conn->scalar(QStringLiteral("select pg_advisory_unlock(%1)").arg(gate));
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
            // Set again after the try block so that the other thread is not left waiting when the
            // gatekeeper failed before taking the gate.
            gateHeld = true;
        });
        // The other workstation starts only once the gate is held, so its write is sure to block
        // in the trigger.
        std::thread other([&] {
            while (!gateHeld)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            try {
                const std::unique_ptr<Database> conn = otherConnection();
                // A second connection plays the other workstation; saved() reports whether its
                // write went through.
                savedThere = prices::saveOperation(*conn, c.in).saved();
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
            doneThere = true;
        });
        // The other workstation is in its write.
        while (!doneThere && waiting(dm->ADO_DB, atGate) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        rowsave::Outcome here;
        try {
            // This save now blocks either on the other's product lock or at the gate itself;
            // either state releases the gate, the other commits first, and this check counts its
            // row.
            here = prices::saveOperation(dm->ADO_DB, add);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        // Lets the gatekeeper stop polling when this save returned without waiting.
        doneHere = true;
        other.join();
        gatekeeper.join();
        EXPECT_TRUE(savedThere);
        // Compared as std::string so that a failure prints both texts readably.
        EXPECT_EQ(here.refusal.toStdString(), prices::kDuplicate.toStdString());
        EXPECT_EQ(scalar(same).toInt(), 1);
    }
}

TEST_F(PricesTest, DeletingAsksFirstAndTheReservedOperationsAreLeftAlone) {
    const int k = kind(QStringLiteral("Сборка"));
    const int op = operation(k, 0, product(QStringLiteral("Стол-1")), {1.0, 2.0});
    scripts.expect<TForm4>([&](TForm4& f) {
        Dataset& q = dm->Oper;
        // Reserved: no question, no dialog, nothing deleted.
        for (int reserved : {7777, 7778}) {
            ASSERT_TRUE(q.locate(QStringLiteral("id"), reserved));
            test::click(f, "Button3");
            test::click(f, "Button2");
        }
        EXPECT_TRUE(messages.take().empty());
        EXPECT_EQ(scalar(QStringLiteral(
                             "select count(*) from accounts_dep.oper where id in (7777, 7778)"))
                      .toInt(),
                  2);

        ASSERT_TRUE(q.locate(QStringLiteral("id"), op));
        // The next question is answered No, so the operation must stay listed.
        messages.answer(false);
        test::click(f, "Button3");
        auto asked = messages.take();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked[0].question);
        EXPECT_EQ(asked[0].text, QStringLiteral("Удалить операцию?"));
        EXPECT_EQ(asked[0].caption, QStringLiteral("Удаление"));
        EXPECT_GE(rowOf(op), 0);

        messages.answer(true);
        test::click(f, "Button3");
        messages.take();
        // After the Yes answer the list is refreshed without the operation.
        EXPECT_EQ(rowOf(op), -1);
        EXPECT_EQ(
            scalar(QStringLiteral("select count(*) from accounts_dep.oper where id=%1").arg(op))
                .toInt(),
            0);
        // Its norm rows are left as they are.
        EXPECT_EQ(
            scalar(QStringLiteral("select count(*) from accounts_dep.norm where o_id=%1").arg(op))
                .toInt(),
            2);
        test::click(f, "Button4");
    });
    prices().run(nullptr, TForm4::kListMode);
}

// An operation that records use is not deleted: the user is told why, nothing is asked and
// nothing is deleted, so that no record drops out of the lists while its hours still count.
TEST_F(PricesTest, AnOperationThatRecordsUseIsNotDeleted) {
    const int k = kind(QStringLiteral("Гибка"));
    const int table = product(QStringLiteral("Стол-1"));
    const int op = operation(k, 0, table, {1.0});
    // Each case adds one row that refers to the operation, in one of two tables.
    const struct {
        const char* uses;
        QString insert;
    } cases[] = {
        {"a production record",
         QStringLiteral("insert into accounts_dep.smena (w_id, i_id, o_id, data, smena) values "
                        "(1, %1, %2, '2024-07-01', 1)")
             .arg(table)
             .arg(op)},
        {"a painting operator's working row",
         QStringLiteral("insert into accounts_dep.painting_temp (id_i, id_p, id_o, f_count, "
                        "f_time) values (%1, 1, %2, 1, 1)")
             .arg(table)
             .arg(op)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uses);
        // Both tables are cleared first, so in each case only that case's row refers to the
        // operation.
        exec(QStringLiteral("delete from accounts_dep.smena"));
        exec(QStringLiteral("delete from accounts_dep.painting_temp"));
        exec(c.insert);
        scripts.expect<TForm4>([&](TForm4& f) {
            ASSERT_TRUE(dm->Oper.locate(QStringLiteral("id"), op));
            // Yes is primed so that a question, had one been asked, would delete; the checks then
            // require an error box with no question.
            messages.answer(true);
            test::click(f, "Button3");
            const auto shown = messages.take();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_FALSE(shown[0].question);
            EXPECT_EQ(shown[0].caption, QStringLiteral("Ошибка"));
            EXPECT_EQ(shown[0].text, prices::kInUse);
            EXPECT_GE(rowOf(op), 0);
            test::click(f, "Button4");
        });
        prices().run(nullptr, TForm4::kListMode);
        EXPECT_EQ(
            scalar(QStringLiteral("select count(*) from accounts_dep.oper where id=%1").arg(op))
                .toInt(),
            1);
    }
    // The logic refuses on its own too.
    EXPECT_EQ(prices::removeOperation(dm->ADO_DB, op), prices::RemoveResult::InUse);
    // Without records it goes.
    exec(QStringLiteral("delete from accounts_dep.painting_temp"));
    // With both tables empty the operation is removed.
    EXPECT_EQ(prices::removeOperation(dm->ADO_DB, op), prices::RemoveResult::Removed);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.oper where id=%1").arg(op))
                  .toInt(),
              0);
}

// The default button follows the mode every time the list opens: after "Excel" was used in list
// mode, Enter in the picker chooses the operation and starts no export; back in list mode Enter
// starts "Добавить" again.
TEST_F(PricesTest, EnterFollowsTheModeAfterTheExportWasUsed) {
    // Records the workbooks that the export hands over for opening; with available set to false
    // none is handed over.
    korvet::test::OpenedWorkbooks opened;
    const int op =
        operation(kind(QStringLiteral("Сборка")), 0, product(QStringLiteral("Стол-1")), {1.5});
    scripts.expect<TForm4>([&](TForm4& f) {
        // The button is focused before the mouse click, as a real click would do; the check after
        // the export shows that Button5 does not stay the default.
        test::button(f, "Button5")->setFocus();
        QTest::mouseClick(test::button(f, "Button5"), Qt::LeftButton);
        EXPECT_EQ(opened.paths.size(), 1u);
        EXPECT_FALSE(test::button(f, "Button5")->isDefault());
        test::click(f, "Button4");
    });
    prices().run(nullptr, TForm4::kListMode);
    scripts.expect<TForm4>([&](TForm4& f) {
        EXPECT_TRUE(test::button(f, "Button2")->isDefault());
        EXPECT_FALSE(test::button(f, "Button5")->isDefault());
        // In pick mode Return in the search box presses the default Button2, which chooses the
        // operation and closes the window.
        QTest::keyClick(test::edit(f, "Edit1"), Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
    });
    const auto pick = prices().run(nullptr, TForm4::kPickMode, {EditMode::Change, op, false, 1});
    ASSERT_TRUE(pick.has_value());
    EXPECT_EQ(pick->operationId, op);
    EXPECT_EQ(opened.paths.size(), 1u);  // no second export
    scripts.expect<TForm4>([&](TForm4& f) {
        // Back in list mode Button1 is the only default, so Return opens the add dialog, which its
        // script cancels.
        EXPECT_TRUE(test::button(f, "Button1")->isDefault());
        for (QPushButton* b : {test::button(f, "Button2"), test::button(f, "Button3"),
                               test::button(f, "Button4"), test::button(f, "Button5")})
            EXPECT_FALSE(b->isDefault());
        scripts.expect<TForm10>([](TForm10& d) { test::click(d, "Button2"); });
        QTest::keyClick(test::edit(f, "Edit1"), Qt::Key_Return);
        test::click(f, "Button4");
    });
    prices().run(nullptr, TForm4::kListMode);
    // allShown confirms that every registered script ran, including the add dialog opened by
    // Return.
    EXPECT_TRUE(scripts.allShown());
}

TEST_F(PricesTest, ADoubleClickOpensTheChangeDialogOrWithPricesCheckedTheNorms) {
    const int k = kind(QStringLiteral("Сборка"));
    const int op = operation(k, 0, product(QStringLiteral("Стол-1")), {1.5, 1.2});
    scripts.expect<TForm4>([&](TForm4& f) {
        // Without the check box a double-click opens the change dialog for the current operation.
        ASSERT_TRUE(dm->Oper.locate(QStringLiteral("id"), op));
        scripts.expect<TForm10>([&](TForm10& d) {
            EXPECT_EQ(d.tag(), int(EditMode::Change));
            test::click(d, "Button2");
        });
        emit test::grid(f)->rowDoubleClicked();
        // With CheckBox1 checked the same double-click opens the norms window for the operation,
        // listing its two norm rows.
        test::child<QCheckBox>(f, "CheckBox1")->setChecked(true);
        scripts.expect<TForm22>([&](TForm22& n) {
            EXPECT_EQ(n.operationId(), op);
            EXPECT_EQ(n.model->rowCount(), 2);
            test::click(n, "Button1");
        });
        emit test::grid(f)->rowDoubleClicked();
        test::click(f, "Button4");
    });
    prices().run(nullptr, TForm4::kListMode);
}

namespace {
// The workbook saved beside the one handed to the spreadsheet program.
QString secondFile(const korvet::test::OpenedWorkbooks& opened) {
    // Returns the first file in the folder that was not handed over for opening, or an empty path
    // when there is none.
    for (const QString& name : opened.files()) {
        const QString path = QDir(opened.folder()).filePath(name);
        if (opened.paths.empty() || path != opened.paths[0])
            return path;
    }
    return {};
}
}  // namespace

TEST_F(PricesTest, TheExportListsEveryOperationWithItsStoredPrice) {
    korvet::test::OpenedWorkbooks opened;
    const int k = kind(QStringLiteral("Сборка"));
    // The export shows the stored cena_new of 12.5, not the lowest norm price of 1.5.
    operation(k, 0, product(QStringLiteral("007")), {1.5}, 12.5);
    operation(k, 1, product(QStringLiteral("Стол-1")), {}, 0);  // no norm rows: still exported
    scripts.expect<TForm4>([&](TForm4& f) {
        test::click(f, "Button5");
        test::click(f, "Button4");
    });
    prices().run(nullptr, TForm4::kListMode);
    ASSERT_EQ(opened.paths.size(), 1u);
    EXPECT_FALSE(prices().XLS_Rep.isOpen());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const auto book = korvet::test::readWorkbook(opened.paths[0]);
    ASSERT_EQ(book.error, QString());
    const QStringList heading = {QStringLiteral("Марка"), QStringLiteral("Операция"),
                                 QStringLiteral("Цена"), QStringLiteral("Вид")};
    // 'A' + c gives the column letters A to D of the heading row.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(book.at(QString(QChar('A' + c)) + QStringLiteral("1")).value.toString(),
                  heading[c]);
    // Rows in the order of mark, kind and stage: "007" first, the reserved operations among
    // the others.
    struct Row {
        const char* mark;
        const char* kind;
        double price;
        const char* stage;
    };
    // Keyed by mark; rows whose mark is not in the map are skipped below.
    std::map<QString, Row> expected = {
        {QStringLiteral("007"), {"007", "Сборка", 12.5, "Готовая продукция"}},
        {QStringLiteral("Стол-1"), {"Стол-1", "Сборка", 0, "Заготовки"}},
        {QStringLiteral("ХОЗ. РАБОТЫ"),
         {"ХОЗ. РАБОТЫ", "ПОДСОБНЫЕ РАБОТЫ", 0, "Готовая продукция"}},
    };
    EXPECT_EQ(book.at(QStringLiteral("A2")).value.toString(), QStringLiteral("007"));
    int found = 0;
    // Reads rows until column A has no cell.
    for (int r = 2; book.cells.contains(QStringLiteral("A%1").arg(r)); ++r) {
        const auto& mark = book.at(QStringLiteral("A%1").arg(r));
        EXPECT_EQ(mark.type, QStringLiteral("s"));
        EXPECT_EQ(book.at(QStringLiteral("C%1").arg(r)).type, QStringLiteral("n"));
        auto it = expected.find(mark.value.toString());
        if (it == expected.end())
            continue;
        // The reserved mark may appear on more than one row; only its row with kind "ПОДСОБНЫЕ
        // РАБОТЫ" is compared.
        if (mark.value.toString() == QStringLiteral("ХОЗ. РАБОТЫ") &&
            book.at(QStringLiteral("B%1").arg(r)).value.toString() !=
                QStringLiteral("ПОДСОБНЫЕ РАБОТЫ"))
            continue;
        ++found;
        SCOPED_TRACE(it->second.mark);
        EXPECT_EQ(book.at(QStringLiteral("B%1").arg(r)).value.toString(),
                  QString::fromUtf8(it->second.kind));
        EXPECT_EQ(book.at(QStringLiteral("C%1").arg(r)).value.toDouble(), it->second.price);
        EXPECT_EQ(book.at(QStringLiteral("D%1").arg(r)).value.toString(),
                  QString::fromUtf8(it->second.stage));
    }
    EXPECT_EQ(found, 3);
    EXPECT_GE(book.widths.value(QStringLiteral("B")), 16.0);  // "ПОДСОБНЫЕ РАБОТЫ" fits

    // Without a program for workbooks the list is saved all the same; the writer says that it
    // could not be opened and where the file is.
    opened.available = false;
    // The export still writes a second workbook, and the message shows its path with native
    // separators.
    scripts.expect<TForm4>([&](TForm4& f) {
        test::click(f, "Button5");
        const auto texts = messages.takeTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], QStringLiteral("Невозможно открыть Microsoft Excel.\nФайл сохранён: ") +
                                QDir::toNativeSeparators(secondFile(opened)));
        test::click(f, "Button4");
    });
    prices().run(nullptr, TForm4::kListMode);
    EXPECT_EQ(opened.paths.size(), 1u);  // not handed to any program
    // The folder now holds both workbooks: the one handed over before and this one.
    EXPECT_EQ(opened.files().size(), 2);
    EXPECT_EQ(
        korvet::test::readWorkbook(secondFile(opened)).at(QStringLiteral("A2")).value.toString(),
        QStringLiteral("007"));
    EXPECT_FALSE(prices().XLS_Rep.isOpen());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Stage 0 reads "Готовая продукция" and stage 2 reads "Заготовки"; only 7777 and 7778 of the ids
// checked are reserved.
TEST(PriceRules, StageTextAndReservedOperations) {
    EXPECT_EQ(prices::stageText(0), QStringLiteral("Готовая продукция"));
    EXPECT_EQ(prices::stageText(2), QStringLiteral("Заготовки"));
    EXPECT_TRUE(prices::isReservedOperation(7777));
    EXPECT_TRUE(prices::isReservedOperation(7778));
    EXPECT_FALSE(prices::isReservedOperation(7779));
}

TEST_F(DemoPricesTest, AnAdministratorSetsANormPriceSeesTheLowestPriceAndExportsTheList) {
    korvet::test::OpenedWorkbooks opened;
    int op = 0, rec = 0;
    double lowest = 0;
    scripts.expect<TForm4>([&](TForm4& f) {
        Dataset& q = dm->Oper;
        // An operation with several norm rows, not on the first row.
        for (q.setRecNo(2); !q.eof(); q.next())
            if (q.asInt(QStringLiteral("norma")) >= 2 &&
                !prices::isReservedOperation(q.asInt(QStringLiteral("id"))))
                break;
        ASSERT_FALSE(q.eof());
        op = q.asInt(QStringLiteral("id"));
        rec = q.recNo();
        // Sets a new lowest price 0.25 under the current one, rounded half-even to two places; for
        // example 1.20 becomes 0.95, so the edited norm becomes the minimum.
        lowest = roundHalfEven(q.asDouble(QStringLiteral("cena")) - 0.25, 2);
        ASSERT_GT(lowest, 0);
        test::child<QCheckBox>(f, "CheckBox1")->setChecked(true);
        scripts.expect<TForm22>([&](TForm22& n) {
            ASSERT_GE(n.model->rowCount(), 2);
            // The last norm row, in column 1, is the price cell that gets edited.
            const QModelIndex price = n.model->index(n.model->rowCount() - 1, 1);
            test::child<EditGrid>(n, "DBGrid1")->setCurrentIndex(price);
            test::child<EditGrid>(n, "DBGrid1")->edit(price);
            auto* editor =
                qobject_cast<QLineEdit*>(test::child<EditGrid>(n, "DBGrid1")->indexWidget(price));
            ASSERT_NE(editor, nullptr);
            editor->setText(formatNumber(lowest));
            // Tab commits the editor's text to the model before Return presses "Сохранить".
            QTest::keyClick(editor, Qt::Key_Tab);
            QTest::keyClick(&n, Qt::Key_Return);  // "Сохранить"
            EXPECT_FALSE(n.isVisible());
        });
        emit test::grid(f)->rowDoubleClicked();
        // After the save the list is refreshed, stays on the same record and shows the new minimum
        // formatted with the system decimal mark.
        EXPECT_EQ(q.recNo(), rec);
        EXPECT_EQ(q.asInt(QStringLiteral("id")), op);
        EXPECT_DOUBLE_EQ(q.asDouble(QStringLiteral("cena")), lowest);
        EXPECT_EQ(shown(f, q.currentRow(), QStringLiteral("cena")),
                  formatMoney(lowest, systemDecimalMark()));
        test::click(f, "Button5");
        test::click(f, "Button4");
    });
    prices().run(nullptr, TForm4::kListMode);

    ASSERT_EQ(opened.paths.size(), 1u);
    const auto book = korvet::test::readWorkbook(opened.paths[0]);
    ASSERT_EQ(book.error, QString());
    EXPECT_EQ(book.at(QStringLiteral("A1")).value.toString(), QStringLiteral("Марка"));
    EXPECT_EQ(book.at(QStringLiteral("D1")).value.toString(), QStringLiteral("Вид"));
    // One row per operation, texts and numbers in place, in the order of the export query.
    Dataset all(&dm->ADO_DB, prices::kXlsRep);
    all.open();
    ASSERT_GT(all.recordCount(), 100);
    // No row follows the last exported operation.
    EXPECT_FALSE(book.cells.contains(QStringLiteral("A%1").arg(all.recordCount() + 2)));
    int r = 2;
    for (all.first(); !all.eof(); all.next(), ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(book.at(QStringLiteral("A%1").arg(r)).value.toString(),
                  all.asString(QStringLiteral("marka")));
        EXPECT_EQ(book.at(QStringLiteral("B%1").arg(r)).value.toString(),
                  all.asString(QStringLiteral("vid")));
        EXPECT_EQ(book.at(QStringLiteral("C%1").arg(r)).type, QStringLiteral("n"));
        EXPECT_DOUBLE_EQ(book.at(QStringLiteral("C%1").arg(r)).value.toDouble(),
                         all.asDouble(QStringLiteral("cena")));
        EXPECT_EQ(book.at(QStringLiteral("D%1").arg(r)).value.toString(),
                  all.asString(QStringLiteral("nmn")));
        // Stops at the first row that fails, so one misplaced row does not bring hundreds of
        // failures.
        if (HasFailure())
            break;
    }
}
