// The nomenclature groups list: add and change through the group dialog, delete with its
// dependants check, and pick mode 24 that lists only the groups in use.
#include <gtest/gtest.h>

#include <QTest>

#include "reference/nomgroups.h"
#include "tests/reference/test_lists_fixture.h"
#include "ui/messages.h"

using namespace korvet;
using korvet::test::DemoReferenceWindows;
using korvet::test::typeText;

namespace {

class NomGroupsTest : public DemoReferenceWindows {
protected:
    void inListMode(const std::function<void(TForm26&)>& body) {
        scripts.expect<TForm26>([&](TForm26& f) {
            body(f);
            test::click(f, "Button4");
        });
        forms.Form26->run(nullptr, TForm26::kListMode);
    }
    // A new group with its id.
    int addGroup(const QString& caption, int excluded = 0) {
        return scalar(
                   QStringLiteral("insert into cmn_classifier.item (s_caption, b_excluded) values "
                                  "('%1', %2) returning id")
                       .arg(caption)
                       .arg(excluded))
            .toInt();
    }
    QStringList names(TForm26& f) { return column(f.item, QStringLiteral("s_caption")); }
};

// A new group is listed at once with its level and classifier from the database's defaults;
// the check box keeps its state for the next new group; a change puts the cursor back on its
// row; an empty name is saved as an empty caption.
TEST_F(NomGroupsTest, AddAndChangeGroups) {
    inListMode([&](TForm26& f) {
        EXPECT_EQ(names(f).size(), 6);
        f.item.setRecNo(3);
        scripts.expect<TForm29>([](TForm29& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Ведение групп (29)"));
            typeText(test::edit(d, "Edit1"), QStringLiteral(" Шкафы 'Нева' "));
            test::child<QCheckBox>(d, "CheckBox1")->setChecked(true);
            QTest::keyClick(test::edit(d, "Edit1"), Qt::Key_Return);
            EXPECT_FALSE(d.isVisible());
        });
        test::click(f, "Button2");
        EXPECT_EQ(f.item.recNo(), 3);
        ASSERT_TRUE(f.item.locate(QStringLiteral("s_caption"), QStringLiteral("Шкафы 'Нева'")));
        EXPECT_EQ(f.item.asString(QStringLiteral("s_excl")), QStringLiteral("V"));
        const int id = f.item.asInt(QStringLiteral("id"));
        EXPECT_EQ(scalar(QStringLiteral("select id_level::int * 10 + id_classifier::int from "
                                        "cmn_classifier.item where id=%1")
                             .arg(id))
                      .toInt(),
                  21);

        scripts.expect<TForm29>([](TForm29& d) {
            EXPECT_TRUE(
                test::child<QCheckBox>(d, "CheckBox1")->isChecked());  // as the last use left it
            EXPECT_EQ(test::text(d, "Edit1"), QString());
            test::click(d, "Button6");
        });
        test::click(f, "Button2");

        const int rec = f.item.recNo();
        scripts.expect<TForm29>([](TForm29& d) {
            EXPECT_EQ(test::text(d, "Edit1"), QStringLiteral("Шкафы 'Нева'"));
            EXPECT_TRUE(test::child<QCheckBox>(d, "CheckBox1")->isChecked());
            test::setText(d, "Edit1", QStringLiteral("Шкафы \"Нева\" и 'Ладога'"));
            test::child<QCheckBox>(d, "CheckBox1")->setChecked(false);
            test::click(d, "Button1");
        });
        test::click(f, "Button3");
        EXPECT_EQ(f.item.recNo(), rec);
        EXPECT_EQ(scalar(QStringLiteral(
                             "select s_caption || b_excluded from cmn_classifier.item where id=%1")
                             .arg(id)),
                  QStringLiteral("Шкафы \"Нева\" и 'Ладога'0"));

        scripts.expect<TForm29>([](TForm29& d) {
            test::edit(d, "Edit1")->clear();
            test::click(d, "Button1");
        });
        test::click(f, "Button3");
        EXPECT_EQ(
            scalar(QStringLiteral("select s_caption from cmn_classifier.item where id=%1").arg(id)),
            QString());
    });
}

// A group with products, or with maintenance or production records, is not deleted; the
// products are reported first.
TEST_F(NomGroupsTest, GroupsWithDependantsAreNotDeleted) {
    const int withProducts =
        scalar(QStringLiteral("select id from cmn_classifier.item where s_caption='Кронштейны'"))
            .toInt();
    const int withFatigue = addGroup(QStringLiteral("Аа с работами"));
    exec(QStringLiteral("insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, "
                        "i_year, cnt, price) "
                        "values (%1, 7777, 1001, current_date, 1, 2024, 8, 150)")
             .arg(withFatigue));
    const struct {
        int id;
        QString refusal;
    } cases[] = {
        {withProducts, QStringLiteral("В номенклатурной группе есть изделия.")},
        {withFatigue, QStringLiteral("В номенклатурной группе есть операции.")},
    };
    inListMode([&](TForm26& f) {
        for (const auto& c : cases) {
            ASSERT_TRUE(f.item.locate(QStringLiteral("id"), c.id));
            const int rec = f.item.recNo();
            messages.answer(true);
            test::click(f, "Button1");
            const auto shown = messages.take();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.refusal);
            EXPECT_EQ(shown[0].caption, QStringLiteral("Удаление"));
            EXPECT_EQ(shown[0].icon, msg::Icon::Error);
            EXPECT_FALSE(shown[0].question);
            EXPECT_EQ(f.item.recNo(), rec);
            EXPECT_EQ(count(QStringLiteral("select count(*) from cmn_classifier.item where id=%1")
                                .arg(c.id)),
                      1);
        }
    });
}

// The dependants of a group with products and production records, and of one with records only
// through its products.
TEST_F(NomGroupsTest, DependantsAreCounted) {
    const int id =
        scalar(QStringLiteral(
                   "select id from cmn_classifier.item where s_caption='Шкафы распределительные'"))
            .toInt();
    const auto d = nomgroups::dependants(forms.Form26->item_gds, id);
    EXPECT_EQ(d.products, 5);
    EXPECT_EQ(
        d.records,
        count(QStringLiteral(
                  "select count(*) from accounts_dep.smena s join cmn_gds_and_srv.gds_and_srv g "
                  "on g.id=s.i_id where g.id_class_item=%1")
                  .arg(id)));
    EXPECT_GT(d.records, 0);
    EXPECT_EQ(nomgroups::deleteRefusal({0, 0, 3}),
              QStringLiteral("В номенклатурной группе есть операции."));
    EXPECT_EQ(nomgroups::deleteRefusal({1, 1, 1}),
              QStringLiteral("В номенклатурной группе есть изделия."));
    EXPECT_EQ(nomgroups::deleteRefusal({0, 0, 0}), QString());
}

// A deletion asks first; answered No it still refreshes the list and keeps the row; answered Yes
// the cursor lands on the row that took the group's place, or on the last row.
TEST_F(NomGroupsTest, DeleteKeepsTheCursorInPlace) {
    addGroup(QStringLiteral("Аа первая"));
    addGroup(QStringLiteral("Аб вторая"));
    addGroup(QStringLiteral("Яя последняя"));
    inListMode([&](TForm26& f) {
        ASSERT_EQ(names(f).first(), QStringLiteral("Аа первая"));
        f.item.setRecNo(1);
        exec(QStringLiteral(
            "update cmn_classifier.item set s_caption='Аа первая!' where s_caption='Аа первая'"));
        test::click(f, "Button1");  // No: nothing deleted, yet the list is read again
        EXPECT_EQ(f.item.recNo(), 1);
        EXPECT_EQ(f.item.asString(QStringLiteral("s_caption")), QStringLiteral("Аа первая!"));

        messages.answer(true);
        test::click(f, "Button1");
        EXPECT_EQ(f.item.recNo(), 1);
        EXPECT_EQ(f.item.asString(QStringLiteral("s_caption")), QStringLiteral("Аб вторая"));

        f.item.last();
        const int last = f.item.recNo();
        messages.answer(true);
        test::click(f, "Button1");
        EXPECT_EQ(f.item.recNo(), last - 1);
        EXPECT_EQ(f.item.recordCount(), last - 1);
    });
    const auto texts = messages.takeTexts();
    EXPECT_EQ(texts, std::vector<QString>(3, QStringLiteral("Удалить позицию из списка?")));
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from cmn_classifier.item where s_caption like 'Аа%' or "
                  "s_caption like 'Яя%'")),
              0);
}

// Pick mode lists only the groups in use, also while a search text is typed; it hides the
// "Не используется" column in a narrower window, hands the name over as stored, and list mode
// afterwards is as before.
TEST_F(NomGroupsTest, PickModeListsTheGroupsInUse) {
    const int spaced = addGroup(QStringLiteral("Ящики навесные  "));
    addGroup(QStringLiteral("Ящики старые"), 1);
    scripts.expect<TForm26>([&](TForm26& f) {
        EXPECT_EQ(f.width(), TForm26::kPickWidth);
        EXPECT_TRUE(test::grid(f)->isColumnHidden(1));
        EXPECT_FALSE(test::button(f, "Button1")->isVisible());
        EXPECT_FALSE(test::button(f, "Button2")->isVisible());
        EXPECT_EQ(test::button(f, "Button3")->text(), QStringLiteral("Выбрать"));
        EXPECT_EQ(names(f).size(), 6);
        EXPECT_FALSE(names(f).contains(QStringLiteral("Ящики старые")));
        typeText(test::edit(f, "Edit1"), QStringLiteral("я"));
        EXPECT_EQ(names(f), QStringList{QStringLiteral("Ящики навесные  ")});
        test::edit(f, "Edit1")->clear();
        EXPECT_EQ(names(f).size(), 6);
        typeText(test::edit(f, "Edit1"), QStringLiteral("Ящ"));
        test::click(f, "Button3");
        EXPECT_FALSE(f.isVisible());
    });
    const auto group = forms.Form26->run(nullptr, TForm26::kPickMode);
    ASSERT_TRUE(group.has_value());
    EXPECT_EQ(group->id, spaced);
    EXPECT_EQ(group->s_caption, QStringLiteral("Ящики навесные  "));

    inListMode([&](TForm26& f) {
        EXPECT_EQ(f.width(), TForm26::kListWidth);
        EXPECT_FALSE(test::grid(f)->isColumnHidden(1));
        EXPECT_TRUE(test::button(f, "Button1")->isVisible());
        EXPECT_TRUE(test::button(f, "Button2")->isVisible());
        EXPECT_EQ(test::button(f, "Button3")->text(), QStringLiteral("Изменить"));
        // The text stays, without filtering.
        EXPECT_EQ(test::text(f, "Edit1"), QStringLiteral("Ящ"));
        EXPECT_EQ(names(f).size(), 8);
        scripts.expect<TForm29>([](TForm29& d) { test::click(d, "Button6"); });
        test::grid(f)->setFocus();
        test::doubleClickRow(f, 0);  // change
    });
}

}  // namespace
