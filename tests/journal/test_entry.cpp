// The record entry dialog and the journal's record actions, driven as a foreman and an
// administrator would: pickers, prices shown, validation, duplicates, the colour rule,
// "Новый", change and copy preparation, delete with its question, and the acceptance toggle.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStyle>
#include <QTest>
#include <QWindow>

#include "data/datamodule.h"
#include "journal/record_actions.h"
#include "journal/records.h"
#include "journal/tform1.h"
#include "journal/tform11.h"
#include "reference/tform4.h"
#include "reference/tform5.h"
#include "tests/support/hourscheck.h"
#include "tests/support/modal.h"
#include "tests/support/testdb.h"

using namespace korvet;
using korvet::test::DbTest;
using korvet::test::ModalScripts;

class EntryTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(
            QStringLiteral("insert into accounts_dep.person(id, fio) values (11,'Иванов Иван  "
                           "'),(12,'Петров Пётр')"));
        exec(
            QStringLiteral("insert into cmn_classifier.item(id, id_level, s_caption, b_excluded) "
                           "values (501, 2, 'Шкафы', 0)"));
        exec(
            QStringLiteral("insert into cmn_gds_and_srv.gds_and_srv(id, s_caption, id_class_item) "
                           "values (101,'КМ-2',501)"));
        exec(
            QStringLiteral("insert into accounts_dep.vid_oper(id, vid) values "
                           "(201,'СВАРКА'),(202,'ПОКРАСКА ПОРОШКОВАЯ')"));
        exec(
            QStringLiteral("insert into accounts_dep.oper(id, vid, naimen, i_id) values "
                           "(301,201,0,101),(302,202,1,101)"));
        exec(
            QStringLiteral("insert into accounts_dep.norm(o_id, norma, price) values "
                           "(301,1,1.25),(301,2,1.5),(302,1,2.4)"));
        forms.DataModule6 = dm.get();
        f1 = std::make_unique<TForm1>(forms);
        forms.Form1 = f1.get();
        f4 = std::make_unique<TForm4>(forms);
        forms.Form4 = f4.get();
        f5 = std::make_unique<TForm5>(forms);
        forms.Form5 = f5.get();
        f11 = std::make_unique<TForm11>(forms);
        forms.Form11 = f11.get();
        for (Dataset* q : {&dm->Smena1, &dm->Smena2, &dm->Smena3, &dm->Smena4})
            q->setParam(QStringLiteral("ok"), QStringLiteral("ta"));
        f1->today = [] { return QDate(2024, 7, 22); };  // a Monday
        f1->currentShift = 1;
        f1->FormActivate();
    }
    void TearDown() override {
        f11.reset();
        f5.reset();
        f4.reset();
        f1.reset();
        DbTest::TearDown();
    }
    // The pickers as a user works them: the row with the given key, then "Выбрать".
    void expectWorkerPick(int id) {
        scripts.expect<TForm5>([id](TForm5& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), id));
            f.Button2->click();
        });
    }
    void expectOperationPick(int id) {
        scripts.expect<TForm4>([this, id](TForm4& f) {
            ASSERT_TRUE(dm->Oper.locate(QStringLiteral("id"), id));
            f.Button2->click();
        });
    }
    // Fills the dialog in add mode through its pickers and fields.
    void fill(int worker, int op, const QString& qty, const QString& hours,
              const QString& colour = QString()) {
        expectWorkerPick(worker);
        f11->Button3->click();
        expectOperationPick(op);
        f11->Button4->click();
        f11->Edit3->setText(qty);
        f11->Edit6->setText(hours);
        if (!colour.isNull())
            f11->Edit5->setText(colour);
        f11->Edit6Exit();
    }
    // Opens the dialog from the journal as its actions do, and works it with the script.
    std::optional<int> openDialog(std::function<void(TForm11&)> script) {
        scripts.expect<TForm11>(std::move(script));
        return f11->run(f1.get(), records::Add, f1->day());
    }
    int records(const QString& where = QStringLiteral("true")) {
        return scalar(QStringLiteral("select count(*) from accounts_dep.smena where ") + where)
            .toInt();
    }

    ModalScripts scripts;
    Forms forms;
    std::unique_ptr<TForm1> f1;
    std::unique_ptr<TForm4> f4;
    std::unique_ptr<TForm5> f5;
    std::unique_ptr<TForm11> f11;
};

TEST_F(EntryTest, AForemanAddsARecordWithThePickersAndTheJournalAndHoursFollow) {
    const auto saved = openDialog([&](TForm11&) {
        EXPECT_EQ(f11->tag(), records::Add);
        EXPECT_EQ(f11->windowTitle(), QStringLiteral("Заведение новой позиции (11)"));
        EXPECT_EQ(f11->DTimeP->date(), QDate(2024, 7, 22));
        fill(11, 301, QStringLiteral("10"), QStringLiteral("8"));
        EXPECT_EQ(f11->Edit1->text(), QStringLiteral("Иванов Иван"));  // trimmed
        EXPECT_EQ(f11->Edit2->text(), QStringLiteral("КМ-2; СВАРКА; Готовая продукция"));
        EXPECT_EQ(f11->Edit8->text(), QStringLiteral("1,25"));  // the lowest norm price
        EXPECT_EQ(f11->Edit7->text(), QStringLiteral("1,25"));
        EXPECT_EQ(f11->Edit9->text(), QStringLiteral("12,5"));
        EXPECT_FALSE(f11->Edit5->isEnabled());

        f11->Button1->click();
        ASSERT_EQ(records(QStringLiteral("w_id=11 and o_id=301 and i_id=101 and smena=1 and "
                                         "cena=1.25 and kol_vo=10 and time=8")),
                  1);
        EXPECT_TRUE(f11->isSaved());
        EXPECT_FALSE(f11->Edit3->isEnabled());
        EXPECT_EQ(dm->Smena1.recordCount(), 1);  // the journal shows it
        EXPECT_EQ(
            scalar(QStringLiteral("select d22 from accounts_dep.h_tabel where w_id=11 and smena=1"))
                .toInt(),
            8);
        EXPECT_GT(f11->savedId, 0);

        // "Новый" keeps the date and clears the record.
        f11->Button8->click();
        EXPECT_EQ(f11->DTimeP->date(), QDate(2024, 7, 22));
        EXPECT_TRUE(f11->Edit1->text().isEmpty());
        EXPECT_TRUE(f11->Edit3->text().isEmpty());
        EXPECT_EQ(f11->Edit4->text(), QStringLiteral("0"));
        EXPECT_EQ(f11->Edit6->text(), QStringLiteral("0"));
        EXPECT_EQ(f11->tag(), records::Add);
        EXPECT_EQ(f11->savedId, 0);
        EXPECT_TRUE(f11->Button1->isEnabled());

        // The same record again is refused.
        fill(11, 301, QStringLiteral("3"), QStringLiteral("1"));
        f11->Button1->click();
        EXPECT_EQ(
            messages.takeTexts(),
            std::vector<QString>{QStringLiteral("Позиция с такими параметрами уже заведена!")});
        EXPECT_EQ(records(), 1);
        EXPECT_TRUE(f11->Button1->isEnabled());
        f11->Button2->click();
    });
    // The dialog tells which record it saved.
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(records(QStringLiteral("id=%1 and w_id=11").arg(*saved)), 1);
}

TEST_F(EntryTest, PaintingNeedsAColourAndTheFactorsOfADayOffAndShift3Apply) {
    f1->RadioButton3->click();
    f1->CBox1->setChecked(true);
    openDialog([&](TForm11&) {
        fill(12, 302, QStringLiteral("4"), QStringLiteral("2"));
        EXPECT_TRUE(f11->Edit5->isEnabled());
        EXPECT_EQ(f11->Edit7->text(), QStringLiteral("5,76"));  // 2.4 * 2 * 1.2
        f11->Button1->click();
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{QStringLiteral("Все поля должны быть заполнены!")});
        EXPECT_EQ(records(), 0);
        f11->Edit5->setText(QStringLiteral("3020"));
        f11->Button1->click();
        EXPECT_EQ(records(QStringLiteral("color=3020 and smena=3 and cena=5.76")), 1);

        // Picking a non-painting operation empties and disables the colour.
        f11->Button8->click();
        fill(12, 301, QStringLiteral("1"), QStringLiteral("1"));
        EXPECT_FALSE(f11->Edit5->isEnabled());
        EXPECT_TRUE(f11->Edit5->text().isEmpty());
    });
}

TEST_F(EntryTest, TheDialogOpensOverTheJournalWithAFixedBorderAndItsOwnCaption) {
    f1->show();
    f1->move(40, 30);
    openDialog([&](TForm11& f) {
        const QPoint offset = f.frameGeometry().center() - f1->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
        EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(f.minimumSize(), f.maximumSize());
        EXPECT_EQ(f.windowHandle()->title(), QStringLiteral("Заведение новой позиции (11)"));
    });
    f1->hide();
}

TEST_F(EntryTest, EmptyQuantityTurnsIntoZeroAndTheKeyFilterTakesDigitsOnly) {
    openDialog([&](TForm11& f) {
        f.Edit3->setFocus();
        QTest::keyClicks(f.Edit3, QStringLiteral("1a2,b"));
        EXPECT_EQ(f.Edit3->text(), QStringLiteral("12"));
        f.Edit3->clear();
        f.Edit6->clear();
        f.Edit6Exit();
        EXPECT_EQ(f.Edit3->text(), QStringLiteral("0"));
        EXPECT_EQ(f.Edit6->text(), QStringLiteral("0"));
    });
}

TEST_F(EntryTest, ANumberFieldEnteredByClickOrTabIsReplacedByWhatIsTyped) {
    openDialog([&](TForm11& f) {
        f.activateWindow();
        QTest::qWait(10);
        for (QLineEdit* e : {f.Edit3, f.Edit4, f.Edit6}) {
            e->setText(QStringLiteral("0"));
            f.Button3->setFocus();
            QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 4, e->height() / 2));
            QTest::qWait(10);
            QTest::keyClick(e, Qt::Key_7);
            EXPECT_EQ(e->text(), QStringLiteral("7")) << e->objectName().toStdString();
        }
    });
}

struct NumberCase {
    const char* what;
    const char* quantity;
    const char* rejects;
    const char* hours;
    const char* message;
};

TEST_F(EntryTest, NumbersBeyondTheColumnsOrRejectsAboveTheQuantityAreRefusedBeforeAnyWrite) {
    const NumberCase cases[] = {
        {"rejects above quantity", "5", "6", "1", "Брак не может быть больше количества!"},
        {"hours too large", "5", "0", "999999999999", "Время не может быть больше 2147483647!"},
        {"quantity too large", "2147483648", "0", "1", "Кол-во не может быть больше 2147483647!"},
        {"rejects too large", "5", "99999999999999999999", "1",
         "Брак не может быть больше 2147483647!"},
    };
    openDialog([&](TForm11& f) {
        for (const auto& c : cases) {
            fill(11, 301, QString::fromLatin1(c.quantity), QString::fromLatin1(c.hours));
            f.Edit4->setText(QString::fromLatin1(c.rejects));
            f.Button1->click();
            EXPECT_EQ(messages.takeTexts(), std::vector<QString>{QString::fromUtf8(c.message)})
                << c.what;
            EXPECT_TRUE(f.Button1->isEnabled()) << c.what;  // still the entry phase
        }
        EXPECT_EQ(records(), 0);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel")).toInt(), 0);
        // The largest values the columns take are accepted; rejects equal to the quantity too.
        fill(11, 301, QStringLiteral("2147483647"), QStringLiteral("2147483647"));
        f.Edit4->setText(QStringLiteral("2147483647"));
        f.Button1->click();
        EXPECT_EQ(records(QStringLiteral("kol_vo=2147483647 and brak=2147483647")), 1);
    });
}

TEST_F(EntryTest, AddTakesTheDateThePickerHoldsAndLoadsTheJournalForItFirst) {
    // Saturday loaded; a Wednesday typed into the picker without Enter.
    f1->today = [] { return QDate(2024, 7, 20); };
    f1->FormActivate();
    ASSERT_TRUE(f1->CBox1->isChecked());
    exec(
        QStringLiteral("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, data, "
                       "smena, time, ok) values (12, 101, 301, 1.25, 1, '2024-07-24', 1, 1, "
                       "'no')"));
    f1->DateT->setDate(QDate(2024, 7, 24));
    scripts.expect<TForm11>([&](TForm11& f) {
        // The journal shows the Wednesday and no day off, as the dialog prices it.
        EXPECT_FALSE(f1->CBox1->isChecked());
        EXPECT_EQ(dm->Smena1.param(QStringLiteral("data")).toDate(), QDate(2024, 7, 24));
        EXPECT_EQ(dm->Smena1.recordCount(), 1);
        EXPECT_EQ(f.DTimeP->date(), QDate(2024, 7, 24));
        fill(11, 301, QStringLiteral("2"), QStringLiteral("1"));
        EXPECT_EQ(f.Edit7->text(), QStringLiteral("1,25"));  // not doubled
        f.Button1->click();
    });
    f1->addRecord();
    EXPECT_EQ(records(QStringLiteral("w_id=11 and data='2024-07-24' and cena=1.25")), 1);
}

TEST_F(EntryTest, ALostConnectionIsReportedOnceAndTheNextSaveWritesOnANewConnection) {
    openDialog([&](TForm11& f) {
        fill(11, 301, QStringLiteral("10"), QStringLiteral("8"));
        // Another session ends this one, as a server restart would.
        otherConnection()->scalar(
            QStringLiteral("select pg_terminate_backend(pid, 5000) from pg_stat_activity where "
                           "datname=current_database() and pid<>pg_backend_pid()"));
        f.Button1->click();
        EXPECT_EQ(messages.takeTexts(), std::vector<QString>{kConnectionLostMessage});
        // Still in the entry phase, with what was typed.
        EXPECT_TRUE(f.Button1->isEnabled());
        EXPECT_EQ(f.Edit1->text(), QStringLiteral("Иванов Иван"));
        EXPECT_EQ(f.Edit3->text(), QStringLiteral("10"));
        EXPECT_EQ(f.Edit6->text(), QStringLiteral("8"));
        EXPECT_EQ(records(), 0);

        f.Button1->click();
        EXPECT_TRUE(messages.take().empty());
        EXPECT_TRUE(f.isSaved());
        EXPECT_EQ(records(QStringLiteral("w_id=11 and kol_vo=10 and time=8")), 1);
        EXPECT_EQ(dm->Smena1.recordCount(), 1);
        f.Button2->click();
    });
    EXPECT_EQ(korvet::test::hoursRowsDiffer(dm->ADO_DB, QDate(2024, 7, 22)), QString());
}

TEST_F(EntryTest, AfterALostConnectionTheJournalReadsItsRowsAgainAtTheNextRefresh) {
    exec(
        QStringLiteral("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, data, "
                       "smena, time, ok) values (12, 101, 301, 1.25, 1, '2024-07-22', 1, 1, "
                       "'no'), (11, 101, 301, 1.25, 1, '2024-07-22', 2, 1, 'no')"));
    f1->FormActivate();
    ASSERT_EQ(dm->Smena1.recordCount(), 1);
    otherConnection()->scalar(
        QStringLiteral("select pg_terminate_backend(pid, 5000) from pg_stat_activity where "
                       "datname=current_database() and pid<>pg_backend_pid()"));
    f1->Button8Click();  // "Обновить"
    EXPECT_TRUE(messages.take().empty());
    EXPECT_EQ(dm->Smena1.recordCount(), 1);
    EXPECT_EQ(dm->Smena2.recordCount(), 1);
    EXPECT_EQ(f1->DBGrid2->model()->rowCount(), 1);
}

class JournalActionsTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        exec(
            QStringLiteral("insert into accounts_dep.smena(id, w_id, i_id, o_id, cena, kol_vo, "
                           "brak, data, smena, color, time, ok) values "
                           "(9001, 11, 101, 301, 0.123456, 3, 0, '2024-07-22', 1, 0, 4, 'no'),"
                           "(9002, 12, 101, 302, 2.4, 5, 1, '2024-07-22', 1, 9016, 2, 'да'),"
                           "(9003, 12, 7780, 7780, 1.5, 1, 0, '2024-07-22', 1, 7780, 1, 'no'),"
                           "(9004, 12, 101, 7779, 3.15, 1, 0, '2024-07-22', 1, 0, 4, 'no')"));
        exec(
            QStringLiteral("insert into accounts_dep.h_tabel(w_id, smena, month, year, d22) values "
                           "(11,1,7,2024,4),(12,1,7,2024,3)"));
        f1->Button8Click();  // "Обновить"
    }
    Dataset& journal() { return dm->Smena1; }
    void goTo(int id) { ASSERT_TRUE(journal().locate(QStringLiteral("id"), id)); }
};

TEST_F(JournalActionsTest, ChangeShowsTheRecordRoundedAndSavesInPlace) {
    goTo(9001);
    scripts.expect<TForm11>([&](TForm11& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Изменение данных о позиции (11)"));
        EXPECT_EQ(f.tag(), records::Change);
        EXPECT_EQ(f.Edit7->text(), QStringLiteral("0,1235"));
        EXPECT_EQ(f.Edit9->text(), QStringLiteral("0,3704"));
        EXPECT_EQ(f.Edit3->text(), QStringLiteral("3"));
        EXPECT_EQ(f.Edit6->text(), QStringLiteral("4"));
        EXPECT_FALSE(f.Edit5->isEnabled());
        f.Edit6->setText(QStringLiteral("6"));
        f.Button1->click();
        f.Button2->click();
    });
    f1->changeRecord();
    EXPECT_EQ(records(QStringLiteral("id=9001 and time=6 and cena=0.1235")), 1);
    EXPECT_EQ(records(), 4);
    EXPECT_EQ(scalar(QStringLiteral("select d22 from accounts_dep.h_tabel where w_id=11")).toInt(),
              6);
}

TEST_F(JournalActionsTest, CopyOfAnUnchangedRecordIsADuplicateAndWithAnotherColourANewRecord) {
    goTo(9002);
    scripts.expect<TForm11>([&](TForm11& f) {
        EXPECT_EQ(f.tag(), records::Copy);
        EXPECT_TRUE(f.Edit5->isEnabled());
        EXPECT_EQ(f.Edit5->text(), QStringLiteral("9016"));
        f.Button1->click();
        EXPECT_EQ(
            messages.takeTexts(),
            std::vector<QString>{QStringLiteral("Позиция с такими параметрами уже заведена!")});
        f.Edit5->setText(QStringLiteral("3020"));
        f.Button1->click();
        f.Button2->click();
    });
    f1->copyRecord();
    EXPECT_EQ(f11->tag(), 0);
    EXPECT_EQ(records(), 5);
    EXPECT_EQ(records(QStringLiteral("color=3020 and w_id=12 and ok='no'")), 1);
    EXPECT_EQ(records(QStringLiteral("id=9002 and color=9016 and ok='да'")),
              1);  // the original stays
}

TEST_F(JournalActionsTest, CopyShowsTheBasePriceOfTheRecordsOwnOperation) {
    // An operation picked earlier in an add dialog (base price 2.4)...
    openDialog([&](TForm11& f) {
        fill(12, 302, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("5"));
        EXPECT_EQ(f.Edit8->text(), QStringLiteral("2,4"));
        f.Button2->click();
    });
    // ...then a copy of a record of operation 301, whose lowest norm price is 1.25.
    goTo(9001);
    scripts.expect<TForm11>([&](TForm11& f) {
        EXPECT_EQ(f.Edit8->text(), QStringLiteral("1,25"));
        f.Edit3->setText(QStringLiteral("4"));
        f.Edit6Exit();
        EXPECT_EQ(f.Edit8->text(), QStringLiteral("1,25"));
        EXPECT_EQ(f.Edit7->text(), QStringLiteral("0,1235"));  // the record's own price
    });
    f1->copyRecord();
}

TEST_F(JournalActionsTest, SpecialRecordsAreNotOpenedAndAnEmptyListDoesNothing) {
    for (int special : {9003, 9004}) {  // the painting operator's and an auxiliary worker's
        goTo(special);
        f1->changeRecord();  // no dialog expected
        f1->copyRecord();
    }
    EXPECT_EQ(scripts.shownCount(), 0);
    f1->RadioButton2->click();  // an empty shift
    f1->changeRecord();
    f1->deleteRecord();
    f1->toggleAcceptance();
    EXPECT_EQ(scripts.shownCount(), 0);
    EXPECT_TRUE(messages.take().empty());
}

TEST_F(JournalActionsTest, DeleteAsksAndRecomputesTheHoursOnlyOnYes) {
    goTo(9001);
    messages.answer(false);
    f1->deleteRecord();
    auto shown = messages.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Удалить позицию из списка?"));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Удаление"));
    EXPECT_TRUE(shown[0].question);
    EXPECT_EQ(records(), 4);
    EXPECT_EQ(journal().recNo(), 1);  // reopened on the first row

    goTo(9001);
    messages.answer(true);
    f1->deleteRecord();
    messages.take();
    EXPECT_EQ(records(QStringLiteral("id=9001")), 0);
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from accounts_dep.h_tabel where w_id=11")).toInt(),
        0);
    EXPECT_EQ(journal().recordCount(), 3);
}

TEST_F(JournalActionsTest, DoubleClickTogglesAcceptanceExceptForTheForeman) {
    const struct {
        int id;
        const char* after;
    } cases[] = {{9001, "ok"}, {9001, "no"}, {9002, "no"}};
    for (const auto& c : cases) {
        goTo(c.id);
        f1->toggleAcceptance();
        EXPECT_EQ(scalar(QStringLiteral("select ok from accounts_dep.smena where id=%1").arg(c.id))
                      .toString(),
                  QString::fromUtf8(c.after));
        EXPECT_EQ(journal().asInt(QStringLiteral("id")), c.id);  // the cursor stays on the row
    }
    f1->role = Role::Foreman;
    goTo(9001);
    f1->toggleAcceptance();
    EXPECT_EQ(scalar(QStringLiteral("select ok from accounts_dep.smena where id=9001")).toString(),
              QStringLiteral("no"));
}
