// The products list: add and change through the product dialog with the mark check that ignores
// letter case, the number field, the deletion with its questions in one transaction, and the
// reserved products.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "data/retry.h"
#include "reference/products.h"
#include "tests/reference/test_lists_fixture.h"
#include "ui/messages.h"

using namespace korvet;
using korvet::test::DemoReferenceWindows;
using korvet::test::typeText;

namespace {

class ProductsTest : public DemoReferenceWindows {
protected:
    // The script is queued before run is called because run returns only once the form is left, so
    // body executes while the form is shown. Button4 then leaves the form; the pick-mode test
    // shows that this leaves no pick. The captures by reference stay valid because run returns
    // before inListMode does.
    void inListMode(const std::function<void(TForm3&)>& body) {
        scripts.expect<TForm3>([&](TForm3& f) {
            body(f);
            test::click(f, "Button4");
        });
        forms.Form3->run(nullptr, TForm3::kListMode);
    }
    // The caption is pasted into the SQL text unescaped, so only captions without a single quote
    // can be looked up here.
    int groupId(const QString& caption) {
        return scalar(QStringLiteral("select id from cmn_classifier.item where s_caption='%1'")
                          .arg(caption))
            .toInt();
    }
    // Matches the stored mark exactly, letter case included, unlike the dialog's duplicate check.
    int productId(const QString& mark) {
        return scalar(
                   QStringLiteral("select id from cmn_gds_and_srv.gds_and_srv where s_caption='%1'")
                       .arg(mark))
            .toInt();
    }
    // Counts every product row; the tests compare it before and after to show that a refused
    // dialog wrote nothing.
    qlonglong products() {
        return count(QStringLiteral("select count(*) from cmn_gds_and_srv.gds_and_srv"));
    }
};

// A new product is written to the enterprise goods with the fixed fields, the mark trimmed and
// the number typed with a comma as a point; the list shows it and keeps its row.
TEST_F(ProductsTest, AddAProduct) {
    // Looked up before the form opens, because the dialog is driven only through its widgets and
    // later compared with the stored group.
    const int group = groupId(QStringLiteral("Кронштейны"));
    inListMode([&](TForm3& f) {
        // Sets a row other than the first so that the check after the add shows the list stays on
        // row 4 when it reloads.
        f.list().setRecNo(4);
        scripts.expect<TForm7>([&](TForm7& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Заведение нового изделия (7)"));
            EXPECT_EQ(test::chooser(d, "cb_item")->count(), 5);  // the groups in use
            // The spaces around the mark must be trimmed on save, and the apostrophe must reach
            // the database intact; the query below doubles it to match.
            typeText(test::edit(d, "Edit1"), QStringLiteral(" Кронштейн О'Нил  "));
            // typeText goes through the field's key filter, which turns the comma into a point as
            // it is typed.
            typeText(test::edit(d, "Edit2"), QStringLiteral("1,5"));
            EXPECT_EQ(test::text(d, "Edit2"), QStringLiteral("1.5"));
            test::chooser(d, "cb_item")->setKeyValue(group);
            // Return in the mark field submits like Button1, and the dialog closes only when the
            // product has been written.
            QTest::keyClick(test::edit(d, "Edit1"), Qt::Key_Return);
            EXPECT_FALSE(d.isVisible());
        });
        test::click(f, "Button1");
        EXPECT_EQ(f.list().recNo(), 4);
        // The trimmed mark is what is found, so the list reloaded after the write.
        EXPECT_TRUE(f.list().locate(QStringLiteral("marka"), QStringLiteral("Кронштейн О'Нил")));
        EXPECT_EQ(f.list().asString(QStringLiteral("nom")), QStringLiteral("Кронштейны"));

        // The group chooser keeps its last choice for the next new product.
        scripts.expect<TForm7>([](TForm7& d) {
            // The second new-product dialog starts with both text fields empty, while the group
            // chooser keeps the last choice.
            EXPECT_EQ(test::text(d, "Edit1"), QString());
            EXPECT_EQ(test::text(d, "Edit2"), QString());
            EXPECT_EQ(test::chooser(d, "cb_item")->shownText(), QStringLiteral("Кронштейны"));
            // Button2 closes the dialog without writing, so only one product is added by this
            // test.
            test::click(d, "Button2");
        });
        test::click(f, "Button1");
    });
    // In PostgreSQL, || with a NULL yields NULL, so the expected text also shows that every part
    // is non-null. It starts with '|', so the description is stored as empty text. The stored rate
    // reads back as 1.5.
    EXPECT_EQ(scalar(QStringLiteral(
                  "select s_description || '|' || id_msm_bs || '|' || massa::float8 || '|' || "
                  "id_class_item from cmn_gds_and_srv.gds_and_srv where s_caption='Кронштейн "
                  "О''Нил'")),
              QStringLiteral("|6|1.5|%1").arg(group));
    // The dialog's item dataset must be closed again once the dialog is done.
    EXPECT_FALSE(forms.Form7->item.isOpen());
}

// Missing fields, a mark another product has in any letter case, and a pasted text that is not
// a number are refused with their messages; the dialog stays open and nothing is written.
TEST_F(ProductsTest, RefusedProducts) {
    const int group = groupId(QStringLiteral("Кронштейны"));
    const QString empty = QStringLiteral("Все поля должны быть заполнены!");
    const QString duplicate = QStringLiteral("Такая марка изделия уже заведена!");
    const QString notNumber = QStringLiteral("В поле \"Расценка\" должно быть число!");
    // Each case gives the mark, the rate, the group (0 leaves the chooser without a value) and the
    // one error text expected. The duplicate cases differ from stored marks only in letter case or
    // surrounding spaces. "-0,5" shows that a pasted comma is read as a point before the sign is
    // checked. 1000000000000 has thirteen integer digits, one more than the column takes.
    const struct {
        QString mark;
        QString massa;
        int group;
        QString message;
    } cases[] = {
        {QString(), QStringLiteral("1"), group, empty},
        {QStringLiteral("   "), QStringLiteral("1"), group, empty},
        {QStringLiteral("Новый"), QStringLiteral("  "), group, empty},
        {QStringLiteral("Новый"), QStringLiteral("1"), 0, empty},
        {QStringLiteral("шр-11"), QStringLiteral("1"), group, duplicate},
        {QStringLiteral(" Лк-50Х50 "), QStringLiteral("1"), group, duplicate},
        {QStringLiteral("хоз. работы"), QStringLiteral("1"), group, duplicate},
        {QStringLiteral("Новый"), QStringLiteral("12abc"), group, notNumber},
        {QStringLiteral("Новый"), QStringLiteral("1.2.3"), group, notNumber},
        {QStringLiteral("Новый"), QStringLiteral("-1"), group, products::kNegative},
        {QStringLiteral("Новый"), QStringLiteral("-0,5"), group, products::kNegative},
        {QStringLiteral("Новый"), QStringLiteral("1000000000000"), group, products::kTooLarge},
        {QStringLiteral("Новый"), QStringLiteral("99999999999999999999"), group,
         products::kTooLarge},
        {QStringLiteral("Новый"), QStringLiteral("1, 5); delete from accounts_dep.oper; --"), group,
         notNumber},
    };
    // Taken before the form opens, so every case of the loop is covered by the one comparison at
    // the end.
    const qlonglong before = products();
    inListMode([&](TForm3& f) {
        for (const auto& c : cases) {
            // Labels any failure with the mark and rate of the case that produced it.
            SCOPED_TRACE(c.mark.toStdString() + " / " + c.massa.toStdString());
            scripts.expect<TForm7>([&](TForm7& d) {
                test::setText(d, "Edit1", c.mark);
                test::setText(d, "Edit2", c.massa);  // pasted: no key filter
                // A null QVariant clears the chooser, which the dialog must report as an empty
                // field.
                test::chooser(d, "cb_item")->setKeyValue(c.group ? QVariant(c.group) : QVariant());
                test::click(d, "Button1");
                // A refused product leaves the dialog open. Button2 then cancels it, so each case
                // starts in a fresh dialog opened by Button1.
                EXPECT_TRUE(d.isVisible());
                test::click(d, "Button2");
            });
            test::click(f, "Button1");
            // take returns the captured messages and clears them, so each case sees only the
            // message its own submit raised.
            const auto shown = messages.take();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.message);
            EXPECT_EQ(shown[0].caption, QStringLiteral("Ошибка"));
            EXPECT_EQ(shown[0].icon, msg::Icon::Error);
        }
    });
    // No case, including the pasted statement text, added a product.
    EXPECT_EQ(products(), before);
    // The operations table still holds its rows, so the statement text in the last case was never
    // run as SQL.
    EXPECT_GT(count(QStringLiteral("select count(*) from accounts_dep.oper")), 4);
}

// The number field takes digits and turns a comma into a point; other characters are dropped.
TEST_F(ProductsTest, NumberFieldKeys) {
    // The dialog is used directly without being shown; only the key filter of Edit2 is exercised.
    TForm7& d = *forms.Form7;
    const struct {
        QString typed;
        QString shown;
    } cases[] = {
        {QStringLiteral("1,5"), QStringLiteral("1.5")},
        {QStringLiteral("12.25"), QStringLiteral("12.25")},
        {QStringLiteral("1x2-3e4 "), QStringLiteral("1234")},
        {QStringLiteral(",5,"), QStringLiteral(".5.")},
    };
    // The field is cleared before each case so the shown text comes only from that case's keys.
    for (const auto& c : cases) {
        test::edit(d, "Edit2")->clear();
        typeText(test::edit(d, "Edit2"), c.typed);
        EXPECT_EQ(test::text(d, "Edit2"), c.shown) << c.typed.toStdString();
    }
    // Backspace passes the filter and removes the last character: ".5." becomes ".5". The second
    // point survives typing; the rate is checked only on save.
    QTest::keyClick(test::edit(d, "Edit2"), Qt::Key_Backspace);
    EXPECT_EQ(test::text(d, "Edit2"), QStringLiteral(".5"));
}

// The change dialog shows the product; its own mark in other letters may be kept, another
// product's may not; a product of a group no longer in use must get a group in use.
TEST_F(ProductsTest, ChangeAProduct) {
    // Looked up by the exact seeded mark; the change below stores it in lower case.
    const int id = productId(QStringLiteral("ШР-11"));
    inListMode([&](TForm3& f) {
        ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
        // Remembered so that the list can be shown to keep this row after the change reloads it.
        const int rec = f.list().recNo();
        scripts.expect<TForm7>([&](TForm7& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Изменение данных изделия (7)"));
            EXPECT_EQ(test::text(d, "Edit1"), QStringLiteral("ШР-11"));
            EXPECT_EQ(test::text(d, "Edit2"), QStringLiteral("1"));
            EXPECT_EQ(test::chooser(d, "cb_item")->shownText(),
                      QStringLiteral("Шкафы распределительные"));
            // The product's own mark in other letters must pass, so the duplicate check leaves out
            // the product being changed.
            test::setText(d, "Edit1", QStringLiteral("шр-11"));
            test::setText(d, "Edit2", QStringLiteral("2,25"));
            test::chooser(d, "cb_item")->setKeyValue(groupId(QStringLiteral("Лотки кабельные")));
            test::click(d, "Button1");
            EXPECT_FALSE(d.isVisible());
        });
        // Button2 opens the change dialog for the current row, which was set by the locate above.
        test::click(f, "Button2");
        EXPECT_EQ(f.list().recNo(), rec);
        // The mark is stored as typed in lower case, and the pasted "2,25" is stored as 2.25 with
        // the new group.
        EXPECT_EQ(
            scalar(QStringLiteral(
                       "select s_caption || '|' || massa::float8 || '|' || id_class_item from "
                       "cmn_gds_and_srv.gds_and_srv where id=%1")
                       .arg(id)),
            QStringLiteral("шр-11|2.25|%1").arg(groupId(QStringLiteral("Лотки кабельные"))));

        // A negative rate, or one the column cannot hold, is refused and nothing is written.
        for (const QString& massa : {QStringLiteral("-2"), QStringLiteral("1e13")}) {
            // "1e13" may be refused as too large or as not a number, so the check below accepts
            // either text.
            SCOPED_TRACE(massa.toStdString());
            // The list reloads after each dialog, so the product is located again before every
            // attempt.
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
            scripts.expect<TForm7>([&](TForm7& d) {
                test::setText(d, "Edit2", massa);
                test::click(d, "Button1");
                EXPECT_TRUE(d.isVisible());
                test::click(d, "Button2");
            });
            test::click(f, "Button2");
            const auto texts = messages.takeTexts();
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_TRUE(texts[0] == products::kNegative || texts[0] == products::kTooLarge ||
                        texts[0] == QStringLiteral("В поле \"Расценка\" должно быть число!"))
                << texts[0].toStdString();
            // The rate written by the accepted change above is still 2.25 after each refusal.
            EXPECT_EQ(
                scalar(QStringLiteral(
                           "select massa::float8 from cmn_gds_and_srv.gds_and_srv where id=%1")
                           .arg(id))
                    .toDouble(),
                2.25);
        }
        // The largest rate the column holds is written.
        ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
        scripts.expect<TForm7>([&](TForm7& d) {
            // Twelve integer digits pass, while thirteen were refused earlier. The six decimals in
            // the text form show that the value is kept with its fractional part.
            test::setText(d, "Edit2", QStringLiteral("999999999999.5"));
            test::click(d, "Button1");
            EXPECT_FALSE(d.isVisible());
        });
        test::click(f, "Button2");
        EXPECT_EQ(
            scalar(QStringLiteral("select massa::text from cmn_gds_and_srv.gds_and_srv where id=%1")
                       .arg(id))
                .toString(),
            QStringLiteral("999999999999.500000"));

        // The first product now stores "шр-11", so giving "ШР-11" to another product must still be
        // refused by the letter-case-insensitive check.
        ASSERT_TRUE(f.list().locate(QStringLiteral("marka"), QStringLiteral("ШР-15")));
        scripts.expect<TForm7>([&](TForm7& d) {
            test::setText(d, "Edit1", QStringLiteral("ШР-11"));
            test::click(d, "Button1");
            EXPECT_TRUE(d.isVisible());
            test::click(d, "Button2");
        });
        test::click(f, "Button2");
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{QStringLiteral("Такая марка изделия уже заведена!")});

        // This product's group is no longer in use, so the chooser shows nothing and submitting
        // unchanged is refused as an empty field.
        ASSERT_TRUE(f.list().locate(QStringLiteral("marka"), QStringLiteral("ЯУ-5101")));
        scripts.expect<TForm7>([&](TForm7& d) {
            EXPECT_EQ(test::chooser(d, "cb_item")->shownText(), QString());
            test::click(d, "Button1");
            EXPECT_TRUE(d.isVisible());
            test::click(d, "Button2");
        });
        test::click(f, "Button2");
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{QStringLiteral("Все поля должны быть заполнены!")});
    });
}

// The reserved products (also the painting operator's 7780) are neither changed, deleted nor
// handed over, silently.
TEST_F(ProductsTest, ReservedProductsAreLeftAlone) {
    // For each reserved id, change (Button2) and delete (Button3) are tried. Two yes answers are
    // queued, so a question asked by the deletion would be answered and would go on to delete.
    for (const int id : {7777, 7778, 7780}) {
        SCOPED_TRACE(id);
        inListMode([&](TForm3& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
            test::click(f, "Button2");
            messages.answer(true);
            messages.answer(true);
            test::click(f, "Button3");
        });
        // In pick mode, Button2 on a reserved product must not close the form with it. Button4
        // then leaves, and run returns no value.
        scripts.expect<TForm3>([&](TForm3& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
            test::click(f, "Button2");
            EXPECT_TRUE(f.isVisible());
            test::click(f, "Button4");
        });
        EXPECT_FALSE(forms.Form3->run(nullptr, TForm3::kPickMode).has_value());
        // Each reserved product is still there after the delete attempts.
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from cmn_gds_and_srv.gds_and_srv where id=%1")
                      .arg(id)),
            1);
        // The operation counts are those of the seed data, where 7777 has two rows and the others
        // one.
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from accounts_dep.oper where i_id=%1").arg(id)),
            id == 7777 ? 2 : 1);
    }
    // No message box was shown at all, so the refusals are silent and the queued answers were
    // never consumed.
    EXPECT_TRUE(messages.take().empty());
}

// Describes one deletion scenario: the name used as the test name, whether two operations are
// seeded, the date of a seeded production record, the answers queued in order, the questions
// expected in order, and which rows must be gone afterwards.
struct DeleteCase {
    const char* name;
    bool operations;
    QString recordDate;  // empty: no production record
    std::vector<bool> answers;
    std::vector<QString> asked;
    bool operationsGone;
    bool recordsGone;
    bool productGone;
};

// Runs AsksAndDeletes once for each DeleteCase given to INSTANTIATE_TEST_SUITE_P.
class ProductDeletion : public ProductsTest, public ::testing::WithParamInterface<DeleteCase> {};

// The questions a deletion asks and what each answer deletes: the operations on their own
// question, then the product with its records, or the product alone.
TEST_P(ProductDeletion, AsksAndDeletes) {
    const DeleteCase& c = GetParam();
    // A fresh product is inserted directly, so that each case starts with only the operations and
    // records it seeds itself.
    const int id =
        scalar(QStringLiteral(
                   "insert into cmn_gds_and_srv.gds_and_srv (s_caption, massa, id_class_item) "
                   "values ('Аа-1', 1, %1) returning id")
                   .arg(groupId(QStringLiteral("Кронштейны"))))
            .toInt();
    if (c.operations)
        exec(QStringLiteral("insert into accounts_dep.oper (vid, naimen, i_id) values (7779, 0, "
                            "%1), (7780, 1, %1)")
                 .arg(id));
    if (!c.recordDate.isEmpty())
        exec(QStringLiteral("insert into accounts_dep.smena (w_id, i_id, o_id, data, smena) values "
                            "(1001, %1, 7777, '%2', 1)")
                 .arg(id)
                 .arg(c.recordDate));
    // Counted after seeding, so the expected counts hold for rows that are not deleted.
    const qlonglong ops =
        count(QStringLiteral("select count(*) from accounts_dep.oper where i_id=%1").arg(id));
    const qlonglong recs =
        count(QStringLiteral("select count(*) from accounts_dep.smena where i_id=%1").arg(id));
    // Queued before the form opens, because the questions are asked inside the Button3 click.
    for (bool a : c.answers)
        messages.answer(a);
    inListMode([&](TForm3& f) {
        ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
        test::click(f, "Button3");
        // In every case, even when the product stays, the list is back at its first row after the
        // deletion.
        EXPECT_EQ(f.list().recNo(), 1);
        EXPECT_EQ(f.list().locate(QStringLiteral("id"), id), !c.productGone);
    });
    const auto shown = messages.take();
    // The questions must match in number and order; a leftover or missing question means a
    // different branch ran.
    ASSERT_EQ(shown.size(), c.asked.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].text, c.asked[i]);
        EXPECT_EQ(shown[i].caption, QStringLiteral("Удаление"));
        EXPECT_TRUE(shown[i].question);
    }
    // The operations' own question decides them independently of whether the product is deleted
    // afterwards.
    EXPECT_EQ(count(QStringLiteral("select count(*) from accounts_dep.oper where i_id=%1").arg(id)),
              c.operationsGone ? 0 : ops);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from accounts_dep.smena where i_id=%1").arg(id)),
        c.recordsGone ? 0 : recs);
    EXPECT_EQ(
        count(
            QStringLiteral("select count(*) from cmn_gds_and_srv.gds_and_srv where id=%1").arg(id)),
        c.productGone ? 0 : 1);
}

// kRecs also asks about the product itself, so when records are found it replaces kProduct rather
// than being followed by it. kToday uses the SQL date format and always falls after the bound that
// recordsBound gives.
const QString kOps = QStringLiteral("По изделию есть расценки они будут удалены!!!");
const QString kRecs = QStringLiteral(
    "По изделию есть операции в текущем, предыдущем месяцах и ранее, они будут удалены. Удалить "
    "изделие? ");
const QString kProduct = QStringLiteral("Удалить изделие? ");
const QString kToday = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

// operations_no_product_yes shows that declining the operations does not stop the product's
// question, and a yes then deletes the product while its operations stay.
// operations_yes_product_no deletes the operations although the product is kept. In the last case
// the record lies before the bound, so only kProduct is asked, and the record stays while the
// product goes. The name generator turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Answers, ProductDeletion,
    ::testing::Values(
        DeleteCase{"alone_yes", false, {}, {true}, {kProduct}, false, false, true},
        DeleteCase{"alone_no", false, {}, {false}, {kProduct}, false, false, false},
        DeleteCase{"operations_no_product_yes",
                   true,
                   {},
                   {false, true},
                   {kOps, kProduct},
                   false,
                   false,
                   true},
        DeleteCase{"operations_yes_product_no",
                   true,
                   {},
                   {true, false},
                   {kOps, kProduct},
                   true,
                   false,
                   false},
        DeleteCase{"everything_yes", true, kToday, {true, true}, {kOps, kRecs}, true, true, true},
        DeleteCase{"operations_yes_records_no",
                   true,
                   kToday,
                   {true, false},
                   {kOps, kRecs},
                   true,
                   false,
                   false},
        DeleteCase{"records_no", false, kToday, {false}, {kRecs}, false, false, false},
        DeleteCase{"records_of_1999_do_not_count",
                   false,
                   QStringLiteral("1999-05-01"),
                   {true},
                   {kProduct},
                   false,
                   false,
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// The deletion of a product with its operations and records holds together: when one of its
// statements fails, nothing is deleted.
TEST_F(ProductsTest, AFailedDeletionLeavesEverythingAsItWas) {
    // This seeded product has both operations and records, which the two asserts below require.
    const int id = productId(QStringLiteral("ШР-21"));
    const qlonglong ops =
        count(QStringLiteral("select count(*) from accounts_dep.oper where i_id=%1").arg(id));
    const qlonglong recs =
        count(QStringLiteral("select count(*) from accounts_dep.smena where i_id=%1").arg(id));
    ASSERT_GT(ops, 0);
    ASSERT_GT(recs, 0);
    // The function raises on every call, and the trigger fires before each row delete on the
    // product table. The product's delete therefore fails after the operations and records
    // statements in the same deletion.
    exec(
        QStringLiteral("create function pg_temp.refuse() returns trigger language plpgsql as $$ "
                       "begin raise exception "
                       "'удаление изделий запрещено'; end $$"));
    exec(QStringLiteral(
        "create trigger refuse before delete on cmn_gds_and_srv.gds_and_srv for each row "
        "execute function pg_temp.refuse()"));
    // One answer for the operations question and one for the records question. The third message
    // shown is the error raised by the trigger.
    messages.answer(true);
    messages.answer(true);
    inListMode([&](TForm3& f) {
        ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
        test::click(f, "Button3");
    });
    const auto shown = messages.take();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].icon, msg::Icon::Error);
    EXPECT_TRUE(shown[2].text.contains(QStringLiteral("удаление изделий запрещено")))
        << shown[2].text.toStdString();
    // All three counts are back to their values before, so the deletion was rolled back as a
    // whole.
    EXPECT_EQ(count(QStringLiteral("select count(*) from accounts_dep.oper where i_id=%1").arg(id)),
              ops);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from accounts_dep.smena where i_id=%1").arg(id)),
        recs);
    EXPECT_EQ(
        count(
            QStringLiteral("select count(*) from cmn_gds_and_srv.gds_and_srv where id=%1").arg(id)),
        1);
}

// A deletion that meets another workstation in a deadlock runs again and deletes everything:
// the other workstation holds the product and then reaches for its operations while this one
// holds those and waits for the product.
TEST_F(ProductsTest, ADeletionCaughtInADeadlockRunsAgain) {
    const int id = productId(QStringLiteral("ШР-21"));
    ASSERT_GT(count(QStringLiteral("select count(*) from accounts_dep.oper where i_id=%1").arg(id)),
              0);
    // The application's own connection, so that the deletion runs exactly as the product list
    // would run it.
    Database& here = dm->ADO_DB;
    // This session finds the deadlock first, after the server's deadlock_timeout; the other one,
    // the administrator's (the client's role may not change the setting), would wait half a
    // minute for it.
    const qlonglong herePid = here.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
    // Set once the other session holds the product row. It is also set after any failure in the
    // thread, so the wait loop below cannot spin forever.
    std::atomic<bool> productHeld{false};
    std::string otherError;
    std::thread other([&] {
        try {
            // The watcher is a separate connection, so the pg_locks polling stays outside the
            // transaction that holds the product row.
            const std::unique_ptr<Database> conn = adminConnection();
            const std::unique_ptr<Database> watcher = otherConnection();
            // With thirty seconds on this session, the application's session detects the deadlock
            // first, and its transaction is the one aborted and retried.
            conn->exec(QStringLiteral("set deadlock_timeout = '30s'"));
            Transaction t(*conn);
            // Locks the product row, which the deletion will need after it has deleted the
            // operations.
            conn->query(
                QStringLiteral("select id from cmn_gds_and_srv.gds_and_srv where id=%1 for update")
                    .arg(id));
            productHeld = true;
            // This session has deleted the operations and waits for the product.
            while (watcher
                       ->scalar(QStringLiteral(
                                    "select count(*) from pg_locks where pid=%1 and not granted")
                                    .arg(herePid))
                       .toInt() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Asking for the operation rows the deletion already holds closes the cycle. The
            // application's session aborts after its deadlock timeout, and this request is then
            // granted.
            conn->query(QStringLiteral("select id from accounts_dep.oper where i_id=%1 for update")
                            .arg(id));
            // The commit releases the product row, so the retried deletion can take it and finish.
            t.commit();
        } catch (const std::exception& e) {
            otherError = e.what();
        }
        productHeld = true;
    });
    while (!productHeld)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Read just before the deletion, so the difference counts only the retries caused by this
    // deadlock.
    const int retriesBefore = conflictRetries();
    try {
        // All three answers are yes, so operations, records and product are all deleted. A DbError
        // caught here means the retry did not absorb the deadlock.
        products::remove(here, id, {true, true, true});
    } catch (const DbError& e) {
        ADD_FAILURE() << "the deadlock reached the caller: " << e.what();
    }
    // Joined before checking, so the other session's error and commit are final.
    other.join();
    EXPECT_EQ(otherError, std::string());
    // Exactly one retry, because the other session had committed by the time the deletion ran
    // again.
    EXPECT_EQ(conflictRetries(), retriesBefore + 1);
    // Each table is checked for the product's id; the streamed table name tells which one failed.
    for (const char* table : {"accounts_dep.oper where i_id", "accounts_dep.smena where i_id",
                              "cmn_gds_and_srv.gds_and_srv where id"})
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from %1=%2").arg(QLatin1String(table)).arg(id)),
            0)
            << table;
}

// A pick hides the search field for good; list mode then lists every product instead of keeping
// a filter the user cannot see.
TEST_F(ProductsTest, ListModeAfterAPickKeepsNoHiddenFilter) {
    // In pick mode, the typed filter narrows the list to 5 products before Button4 leaves.
    scripts.expect<TForm3>([&](TForm3& f) {
        typeText(test::edit(f, "Edit1"), QStringLiteral("КР"));
        EXPECT_EQ(f.list().recordCount(), 5);
        test::click(f, "Button4");
    });
    forms.Form3->run(nullptr, TForm3::kPickMode);
    // List mode after that pick hides Edit1 and lists all 32 products, so the hidden filter was
    // dropped.
    inListMode([&](TForm3& f) {
        EXPECT_FALSE(test::edit(f, "Edit1")->isVisible());
        EXPECT_EQ(f.list().recordCount(), 32);
    });
}

// The bound is the first day of the month before today's month, with the year always 2000. In the
// first case a mid-January today gives the first of December of 2000, not of 1999.
TEST(ProductRules, RecordsAreCountedFromThePreviousMonthOf2000) {
    const struct {
        QDate today;
        QDate bound;
    } cases[] = {
        {QDate(2025, 1, 15), QDate(2000, 12, 1)},
        {QDate(2025, 7, 1), QDate(2000, 6, 1)},
        {QDate(2024, 12, 31), QDate(2000, 11, 1)},
        {QDate(2024, 3, 1), QDate(2000, 2, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(products::recordsBound(c.today), c.bound) << c.today.toString().toStdString();
}

}  // namespace
