// The workers list: add, change and delete through the worker dialog, the search of list mode,
// the pick modes with the hours dialog, and the dialog's choosers.
#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>

#include "tests/reference/test_lists_fixture.h"
#include "ui/messages.h"

using namespace korvet;
using korvet::test::DemoReferenceWindows;
using korvet::test::typeText;

namespace {

class WorkersTest : public DemoReferenceWindows {
protected:
    Dataset& workers() { return dm->Workers; }
    // Puts the list's cursor on the worker of that name.
    void locate(TForm5& f, const QString& fio) {
        ASSERT_TRUE(f.list().locate(QStringLiteral("fio"), fio)) << fio.toStdString();
    }
};

// A worker is added with the name trimmed and the text of the "Подразделение" chooser as
// position, and becomes a contractor too; a change keeps the list on its row and the choosers on
// their last choice; a delete asks first and lands on the row that took the worker's place.
TEST_F(WorkersTest, AddChangeAndDeleteAWorker) {
    scripts.expect<TForm5>([&](TForm5& f) {
        scripts.expect<TForm2>([&](TForm2& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Заведение данных нового работника"));
            EXPECT_EQ(test::text(d, "Edit1"), QString());
            EXPECT_EQ(test::chooser(d, "LCB_department")->count(), 6);
            typeText(test::edit(d, "Edit1"), QStringLiteral("  О'Коннор Шон  "));
            test::chooser(d, "LCB_department")->setKeyValue(3);  // Сварочный участок
            test::chooser(d, "LCB_staffpos")->setKeyValue(4);    // Маляр: not stored
            test::click(d, "Button1");
            EXPECT_FALSE(d.isVisible());
        });
        test::click(f, "Button1");
        EXPECT_EQ(f.list().recNo(), 1);
        EXPECT_EQ(f.list().recordCount(), 41);

        locate(f, QStringLiteral("О'Коннор Шон"));
        const int id = f.list().asInt(QStringLiteral("id"));
        const int rec = f.list().recNo();
        EXPECT_EQ(scalar(QStringLiteral("select s_staffpos_hl from accounts_dep.person where id=%1")
                             .arg(id)),
                  QStringLiteral("Сварочный участок"));
        EXPECT_EQ(
            scalar(QStringLiteral("select s_caption from cmn_contractor.person where s_code='%1'")
                       .arg(id)),
            QStringLiteral("О'Коннор Шон"));

        scripts.expect<TForm2>([&](TForm2& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Изменение данных работника"));
            EXPECT_EQ(test::text(d, "Edit1"), QStringLiteral("О'Коннор Шон"));
            EXPECT_EQ(test::chooser(d, "LCB_department")->shownText(),
                      QStringLiteral("Сварочный участок"));
            test::setText(d, "Edit1", QStringLiteral("О'Коннор Шон Патрик "));
            test::click(d, "Button1");
        });
        test::click(f, "Button2");
        EXPECT_EQ(f.list().recNo(), rec);
        EXPECT_EQ(f.list().asString(QStringLiteral("fio")), QStringLiteral("О'Коннор Шон Патрик"));
        EXPECT_EQ(
            scalar(
                QStringLiteral("select s_caption from cmn_contractor.person where id=%1").arg(id)),
            QStringLiteral("О'Коннор Шон Патрик"));

        // Cancelling the dialog writes nothing.
        scripts.expect<TForm2>([](TForm2& d) {
            test::setText(d, "Edit1", QStringLiteral("Другое имя"));
            test::click(d, "Button2");
        });
        test::click(f, "Button2");
        EXPECT_EQ(f.list().asString(QStringLiteral("fio")), QStringLiteral("О'Коннор Шон Патрик"));

        const QString next = [&] {
            f.list().next();
            const QString n = f.list().asString(QStringLiteral("fio"));
            f.list().prior();
            return n;
        }();
        test::click(f, "Button3");  // answered No
        EXPECT_EQ(f.list().recordCount(), 41);
        messages.answer(true);
        test::click(f, "Button3");
        EXPECT_EQ(f.list().recordCount(), 40);
        EXPECT_EQ(f.list().recNo(), rec);
        EXPECT_EQ(f.list().asString(QStringLiteral("fio")), next);
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from accounts_dep.person where id=%1").arg(id)),
            0);
        test::click(f, "Button4");
    });
    forms.Form5->run(nullptr, TForm5::kListMode);
    const auto shown = messages.take();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& m : shown) {
        EXPECT_TRUE(m.question);
        EXPECT_EQ(m.caption, QStringLiteral("Удаление"));
        EXPECT_EQ(m.text, QStringLiteral("Удалить работника?"));
    }
    EXPECT_FALSE(workers().isOpen());
}

TEST_F(WorkersTest, AWorkerWithoutANameIsRefused) {
    for (const QString& typed : {QString(), QStringLiteral("   ")}) {
        scripts.expect<TForm5>([&](TForm5& f) {
            scripts.expect<TForm2>([&](TForm2& d) {
                test::setText(d, "Edit1", typed);
                test::click(d, "Button1");
                EXPECT_TRUE(d.isVisible());
                test::click(d, "Button2");
            });
            test::click(f, "Button1");
            test::click(f, "Button4");
        });
        forms.Form5->run(nullptr, TForm5::kListMode);
        const auto shown = messages.take();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QStringLiteral("ФИО нужно заполнить!"));
        EXPECT_EQ(shown[0].caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(shown[0].icon, msg::Icon::Error);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from accounts_dep.person")), 40);
}

// List mode keeps the search text and its filter from one showing to the next; a pick empties
// it.
TEST_F(WorkersTest, ListModeKeepsItsSearchAndAPickEmptiesIt) {
    scripts.expect<TForm5>([&](TForm5& f) {
        typeText(test::edit(f, "Edit1"), QStringLiteral("Ив"));
        EXPECT_EQ(column(f.list(), QStringLiteral("fio")),
                  QStringList{QStringLiteral("Иванов Иван Иванович")});
        test::click(f, "Button4");
    });
    scripts.expect<TForm5>([&](TForm5& f) {
        EXPECT_EQ(test::text(f, "Edit1"), QStringLiteral("Ив"));
        EXPECT_EQ(f.list().recordCount(), 1);
        test::edit(f, "Edit1")->clear();
        EXPECT_EQ(f.list().recordCount(), 40);
        typeText(test::edit(f, "Edit1"), QStringLiteral("ив"));
        test::click(f, "Button4");
    });
    scripts.expect<TForm5>([&](TForm5& f) {
        EXPECT_EQ(test::text(f, "Edit1"), QString());
        EXPECT_EQ(f.list().recordCount(), 40);
        test::click(f, "Button4");
    });
    forms.Form5->run(nullptr, TForm5::kListMode);
    forms.Form5->run(nullptr, TForm5::kListMode);
    forms.Form5->run(nullptr, TForm5::kPickMaintenance);
}

// Which buttons each pick mode shows, and what "Выбрать" hands over: the name without its blanks
// and the id; a mode nobody uses hands nothing over.
TEST_F(WorkersTest, PickModesShowTheirButtonsAndHandTheWorkerOver) {
    exec(QStringLiteral("insert into accounts_dep.person (fio) values ('Аавик Тоомас   ')"));
    const int id =
        scalar(QStringLiteral("select id from accounts_dep.person where fio like 'Аавик%'"))
            .toInt();
    const struct {
        int tag;
        bool addVisibleAfterListMode;
        bool chosen;
    } cases[] = {
        {TForm5::kPickRecordWorker, false, true},
        {TForm5::kPickMaintenance, false, true},
        {TForm5::kPickPainting, false, true},
        {5, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        scripts.expect<TForm5>([](TForm5& f) { test::click(f, "Button4"); });
        forms.Form5->run(nullptr, TForm5::kListMode);
        scripts.expect<TForm5>([&](TForm5& f) {
            EXPECT_EQ(test::button(f, "Button1")->isVisible(), c.addVisibleAfterListMode);
            EXPECT_FALSE(test::button(f, "Button3")->isVisible());
            EXPECT_TRUE(test::button(f, "Button2")->isDefault());
            EXPECT_EQ(f.list().asString(QStringLiteral("fio")), QStringLiteral("Аавик Тоомас   "));
            QTest::keyClick(test::edit(f, "Edit1"), Qt::Key_Return);
            EXPECT_FALSE(f.isVisible());
        });
        const auto worker = forms.Form5->run(nullptr, c.tag);
        EXPECT_EQ(worker.has_value(), c.chosen);
        EXPECT_EQ(forms.Form5->chosen(), c.chosen ? 1 : 0);
        if (worker) {
            EXPECT_EQ(worker->id, id);
            EXPECT_EQ(worker->fio, QStringLiteral("Аавик Тоомас"));
        }
    }
}

// Pick mode 11 asks for the hours: hours that are not above 0 are refused and leave the list
// open, as does "Отмена"; a number hands the worker over with the hours and closes the list.
TEST_F(WorkersTest, AnAuxiliaryWorkerIsHandedOverWithTheHours) {
    exec(QStringLiteral("insert into accounts_dep.person (fio) values ('Аавик Тоомас   ')"));
    const int id =
        scalar(QStringLiteral("select id from accounts_dep.person where fio like 'Аавик%'"))
            .toInt();
    // "Добавить" keeps the visibility list mode gave it.
    scripts.expect<TForm5>([](TForm5& f) { test::click(f, "Button4"); });
    forms.Form5->run(nullptr, TForm5::kListMode);

    const struct {
        QString typed;
        bool refused;
    } refusals[] = {{QString(), true}, {QStringLiteral("0"), true}, {QStringLiteral("000"), true}};
    scripts.expect<TForm5>([&](TForm5& f) {
        EXPECT_TRUE(test::button(f, "Button1")->isVisible());
        EXPECT_FALSE(test::button(f, "Button3")->isVisible());
        for (const auto& r : refusals) {
            scripts.expect<TForm132>([&](TForm132& d) {
                EXPECT_EQ(d.windowTitle(), QStringLiteral("Ввод данных (132)"));
                EXPECT_EQ(test::child<QLabel>(d, "Label1")->text(),
                          QStringLiteral("Аавик Тоомас   "));
                EXPECT_EQ(test::text(d, "Edit1"), QString());
                test::setText(d, "Edit1", r.typed);
                test::click(d, "Button1");
            });
            test::click(f, "Button2");
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.chosen(), 0);
            EXPECT_EQ(messages.takeTexts(),
                      std::vector<QString>{QStringLiteral("Значение должно быть больше 0!")});
        }
        scripts.expect<TForm132>([](TForm132& d) {
            test::setText(d, "Edit1", QStringLiteral("5"));
            test::click(d, "Button2");
        });
        test::click(f, "Button2");
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.chosen(), 0);

        scripts.expect<TForm132>([](TForm132& d) {
            typeText(test::edit(d, "Edit1"), QStringLiteral("1x2,5"));  // digits only
            EXPECT_EQ(test::text(d, "Edit1"), QStringLiteral("125"));
            test::setText(d, "Edit1", QStringLiteral("8"));
            QTest::keyClick(test::edit(d, "Edit1"), Qt::Key_Return);
        });
        test::click(f, "Button2");
        EXPECT_FALSE(f.isVisible());
    });
    const auto worker = forms.Form5->run(nullptr, TForm5::kPickAuxiliary);
    ASSERT_TRUE(worker.has_value());
    EXPECT_EQ(forms.Form5->chosen(), 1);
    EXPECT_EQ(worker->id, id);
    EXPECT_EQ(worker->hours, 8.0);

    // Cancelling the hours and leaving the list hands nothing over.
    scripts.expect<TForm5>([&](TForm5& f) {
        scripts.expect<TForm132>([](TForm132& d) { test::click(d, "Button2"); });
        test::click(f, "Button2");
        test::click(f, "Button4");
    });
    EXPECT_FALSE(forms.Form5->run(nullptr, TForm5::kPickAuxiliary).has_value());
    EXPECT_EQ(forms.Form5->chosen(), 0);
}

// An empty list hands nothing over, and the chosen flag stays 0.
TEST_F(WorkersTest, AnEmptyListHandsNothingOver) {
    scripts.expect<TForm5>([&](TForm5& f) {
        typeText(test::edit(f, "Edit1"), QStringLiteral("Щщщ"));
        EXPECT_EQ(f.list().recordCount(), 0);
        test::click(f, "Button2");
        EXPECT_TRUE(f.isVisible());
        test::click(f, "Button3");  // hidden in pick mode; nothing to delete anyway
        test::click(f, "Button4");
    });
    EXPECT_FALSE(forms.Form5->run(nullptr, TForm5::kPickAuxiliary).has_value());
    EXPECT_EQ(forms.Form5->chosen(), 0);
}

// The mouse wheel anywhere over the worker dialog moves the chooser that has the focus by one
// row; with the focus in the name field it moves nothing.
TEST_F(WorkersTest, TheMouseWheelMovesTheFocusedChooser) {
    scripts.expect<TForm2>([&](TForm2& d) {
        QWidget* name = test::edit(d, "Edit1");
        LookupCombo* staffpos = test::chooser(d, "LCB_staffpos");
        LookupCombo* roles = test::chooser(d, "LCB_roles");
        staffpos->setCurrentIndex(2);
        roles->setCurrentIndex(0);
        auto wheel = [&](QWidget* over, int dy) {
            QWheelEvent e(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(over, &e);
        };
        const struct {
            QWidget* focus;
            QWidget* over;
            int dy;
            int staffpos;
            int roles;
        } cases[] = {
            {staffpos, name, -120, 3, 0},  {staffpos, roles, -120, 4, 0}, {staffpos, &d, 120, 3, 0},
            {roles, staffpos, -120, 3, 1}, {name, staffpos, -120, 3, 1},  {name, roles, 120, 3, 1},
        };
        for (const auto& c : cases) {
            c.focus->setFocus();
            wheel(c.over, c.dy);
            EXPECT_EQ(staffpos->currentIndex(), c.staffpos);
            EXPECT_EQ(roles->currentIndex(), c.roles);
        }
        test::click(d, "Button2");
    });
    forms.Form2->run(nullptr, EditMode::Add);
}

// The three choosers show the current rows of their tables each time the dialog is opened and
// keep their choice.
TEST_F(WorkersTest, ChoosersShowTheCurrentRowsAndKeepTheirChoice) {
    scripts.expect<TForm2>([&](TForm2& d) {
        test::chooser(d, "LCB_department")->setKeyValue(4);
        test::click(d, "Button2");
    });
    forms.Form2->run(nullptr, EditMode::Add);
    exec(QStringLiteral(
        "insert into cmn_department.department (id, s_caption) values (7, 'Склад')"));
    scripts.expect<TForm2>([&](TForm2& d) {
        const LookupCombo* department = test::chooser(d, "LCB_department");
        EXPECT_EQ(department->count(), 7);
        EXPECT_EQ(department->shownText(), QStringLiteral("Участок покраски"));
        EXPECT_EQ(test::chooser(d, "LCB_roles")->count(), 5);
        EXPECT_EQ(test::chooser(d, "LCB_staffpos")->count(), 10);
        test::click(d, "Button2");
    });
    forms.Form2->run(nullptr, EditMode::Change, 1, QStringLiteral("Иванов"));
}

}  // namespace
