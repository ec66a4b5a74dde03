// The operation kinds list: add and rename with the duplicate check that ignores letter case
// (Cyrillic included), delete, and the reserved kinds 7777 and 7778.
#include <gtest/gtest.h>

#include <QTest>

#include "reference/opkinds.h"
#include "tests/reference/test_lists_fixture.h"
#include "ui/messages.h"

using namespace korvet;
using korvet::test::DemoReferenceWindows;
using korvet::test::typeText;

namespace {

class OpKindsTest : public DemoReferenceWindows {
protected:
    qlonglong kinds(const QString& vid) {
        return count(QStringLiteral("select count(*) from accounts_dep.vid_oper where vid='%1'")
                         .arg(QString(vid).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }
    // Shows the list in list mode and runs body on it.
    void inListMode(const std::function<void(TForm8&)>& body) {
        scripts.expect<TForm8>([&](TForm8& f) {
            body(f);
            test::click(f, "Button4");
        });
        forms.Form8->run(nullptr, TForm8::kListMode);
    }
    // Opens the dialog from the list with the given button and types the name.
    void save(TForm8& f, const char* button, const QString& name, bool staysOpen) {
        scripts.expect<TForm9>([&](TForm9& d) {
            test::setText(d, "Edit1", name);
            test::click(d, "Button1");
            EXPECT_EQ(d.isVisible(), staysOpen) << name.toStdString();
            if (d.isVisible())
                test::click(d, "Button2");
        });
        test::click(f, button);
    }
};

// A new kind is stored without its surrounding blanks; the same name in other letters is refused
// and the dialog stays open; a kind may be renamed to its own name in other letters; quotes are
// stored as typed.
TEST_F(OpKindsTest, AddAndRenameWithTheDuplicateCheck) {
    const struct {
        const char* step;
        bool add;  // add, else rename the current kind
        QString typed;
        bool refused;
        QString stored;  // the name found afterwards
    } steps[] = {
        {"new kind", true, QStringLiteral("  Правка листа  "), false,
         QStringLiteral("Правка листа")},
        {"same in capitals", true, QStringLiteral("ПРАВКА ЛИСТА"), true, {}},
        {"same in small letters", true, QStringLiteral("покраска порошковая"), true, {}},
        {"quote", true, QStringLiteral("Гибка 'П'"), false, QStringLiteral("Гибка 'П'")},
        {"quote again", true, QStringLiteral("ГИБКА 'п'"), true, {}},
        {"rename to itself", false, QStringLiteral("гибка 'п'"), false,
         QStringLiteral("гибка 'п'")},
        {"rename to another", false, QStringLiteral("Сварка"), true, {}},
    };
    QString renamed = QStringLiteral("Гибка 'П'");
    inListMode([&](TForm8& f) {
        for (const auto& s : steps) {
            SCOPED_TRACE(s.step);
            if (!s.add) {
                ASSERT_TRUE(f.list().locate(QStringLiteral("vid"), renamed));
            }
            scripts.expect<TForm9>([&](TForm9& d) {
                EXPECT_EQ(d.windowTitle(), s.add
                                               ? QStringLiteral("Заведение нового вида операций")
                                               : QStringLiteral("Изменение данных вида операции"));
                EXPECT_EQ(test::text(d, "Edit1"), s.add ? QString() : renamed);
                test::setText(d, "Edit1", s.typed);
                QTest::keyClick(test::edit(d, "Edit1"), Qt::Key_Return);
                EXPECT_EQ(d.isVisible(), s.refused);
                if (s.refused) {
                    EXPECT_EQ(test::text(d, "Edit1"), s.typed);
                    test::click(d, "Button2");
                }
            });
            test::click(f, s.add ? "Button1" : "Button2");
            const auto shown = messages.take();
            if (s.refused) {
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_EQ(shown[0].text, QStringLiteral("Такая операция уже заведена!"));
                EXPECT_EQ(shown[0].caption, QStringLiteral("Ошибка"));
            } else {
                EXPECT_TRUE(shown.empty());
                EXPECT_EQ(kinds(s.stored), 1);
                if (!s.add)
                    renamed = s.stored;
            }
        }
    });
    EXPECT_EQ(count(QStringLiteral("select count(*) from accounts_dep.vid_oper")), 16);
}

TEST_F(OpKindsTest, AnEmptyNameIsRefused) {
    inListMode([&](TForm8& f) {
        for (const QString& typed : {QString(), QStringLiteral("   ")}) {
            save(f, "Button1", typed, true);
            EXPECT_EQ(messages.takeTexts(),
                      std::vector<QString>{QStringLiteral("Все поля должны быть заполнены!")});
        }
    });
    EXPECT_EQ(count(QStringLiteral("select count(*) from accounts_dep.vid_oper")), 14);
}

// A deletion asks first; afterwards the list is back on its first row. A kind whose operations
// no record uses may go, operations and all.
TEST_F(OpKindsTest, DeleteAsksAndReturnsToTheFirstRow) {
    const int kind =
        scalar(QStringLiteral("insert into accounts_dep.vid_oper (vid) values ('ШТАМПОВКА') "
                              "returning id"))
            .toInt();
    exec(QStringLiteral("insert into accounts_dep.oper (vid, naimen, i_id) values (%1, 0, 7777)")
             .arg(kind));
    inListMode([&](TForm8& f) {
        ASSERT_TRUE(f.list().locate(QStringLiteral("vid"), QStringLiteral("ШТАМПОВКА")));
        test::click(f, "Button3");
        EXPECT_EQ(kinds(QStringLiteral("ШТАМПОВКА")), 1);
        messages.answer(true);
        test::click(f, "Button3");
        EXPECT_EQ(kinds(QStringLiteral("ШТАМПОВКА")), 0);
        EXPECT_EQ(f.list().recNo(), 1);
    });
    const auto shown = messages.take();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, QStringLiteral("Удалить вид операции?"));
    EXPECT_EQ(shown[1].caption, QStringLiteral("Удаление"));
    EXPECT_TRUE(shown[1].question);
}

// A kind that production records (through its operations) or maintenance records use is not
// deleted: the user is told why, nothing is asked and nothing is deleted, so that no record
// drops out of the lists while its hours still count.
TEST_F(OpKindsTest, AKindThatRecordsUseIsNotDeleted) {
    const int kind =
        scalar(QStringLiteral("insert into accounts_dep.vid_oper (vid) values ('ГИБКА-2') "
                              "returning id"))
            .toInt();
    const int op = scalar(QStringLiteral("insert into accounts_dep.oper (vid, naimen, i_id) "
                                         "values (%1, 0, 7777) returning id")
                              .arg(kind))
                       .toInt();
    const struct {
        const char* uses;
        QString insert;
    } cases[] = {
        {"a production record",
         QStringLiteral("insert into accounts_dep.smena (w_id, i_id, o_id, data, smena) values "
                        "(1, 7777, %1, '2024-07-01', 1)")
             .arg(op)},
        {"a maintenance record",
         QStringLiteral("insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date) values "
                        "(1, %1, 1, '2024-07-01')")
             .arg(kind)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uses);
        exec(QStringLiteral("delete from accounts_dep.smena where o_id=%1").arg(op));
        exec(QStringLiteral("delete from accounts_dep.fatigue where id_o=%1").arg(kind));
        exec(c.insert);
        inListMode([&](TForm8& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("vid"), QStringLiteral("ГИБКА-2")));
            messages.answer(true);
            test::click(f, "Button3");
            const auto shown = messages.take();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_FALSE(shown[0].question);
            EXPECT_EQ(shown[0].icon, msg::Icon::Error);
            EXPECT_EQ(shown[0].caption, QStringLiteral("Ошибка"));
            EXPECT_EQ(shown[0].text, opkinds::kInUse);
            EXPECT_EQ(kinds(QStringLiteral("ГИБКА-2")), 1);
            EXPECT_TRUE(f.list().locate(QStringLiteral("vid"), QStringLiteral("ГИБКА-2")));
        });
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from accounts_dep.oper where id=%1").arg(op)), 1);
    }
    // The logic refuses on its own too, whoever calls it.
    EXPECT_EQ(opkinds::remove(dm->ADO_DB, kind), opkinds::RemoveResult::InUse);
    EXPECT_EQ(kinds(QStringLiteral("ГИБКА-2")), 1);
}

// The reserved kinds are neither changed, deleted nor handed over, silently; the picker stays
// open on them.
TEST_F(OpKindsTest, ReservedKindsAreLeftAlone) {
    for (const int id : {7777, 7778}) {
        SCOPED_TRACE(id);
        inListMode([&](TForm8& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
            test::click(f, "Button2");  // an unexpected dialog would fail the test
            messages.answer(true);
            test::click(f, "Button3");
        });
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from accounts_dep.vid_oper where id=%1").arg(id)),
            1);
        scripts.expect<TForm8>([&](TForm8& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
            test::doubleClickRow(f, f.list().currentRow());
            EXPECT_TRUE(f.isVisible());
            test::click(f, "Button4");
        });
        EXPECT_FALSE(forms.Form8->run(nullptr, TForm8::kPickMode).has_value());
    }
    EXPECT_TRUE(messages.take().empty());
}

// The search box belongs to pick mode: list mode hides it and lists every kind, whatever a pick
// left in it.
TEST_F(OpKindsTest, ListModeShowsEveryKindAfterAPick) {
    scripts.expect<TForm8>([&](TForm8& f) {
        typeText(test::edit(f, "Edit1"), QStringLiteral("ПОКР"));
        EXPECT_EQ(f.list().recordCount(), 2);
        test::click(f, "Button4");
    });
    forms.Form8->run(nullptr, TForm8::kPickMode);
    inListMode([&](TForm8& f) {
        EXPECT_FALSE(test::edit(f, "Edit1")->isVisible());
        EXPECT_EQ(f.list().recordCount(), 14);
        EXPECT_TRUE(test::button(f, "Button1")->isDefault());
    });
}

}  // namespace
