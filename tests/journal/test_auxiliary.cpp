// Auxiliary workers of a saved record, driven through the record entry dialog as a foreman
// would: the guard of the record's hours, "Добавить" through the workers list and the hours
// dialog, the rate, "Удалить", "Сохранить", the question of "Новый", the cleanup on close, and
// the save of the working rows with the hours timesheet in one transaction.
#include <gtest/gtest.h>

#include "data/datamodule.h"
#include "journal/auxiliary.h"
#include "journal/records.h"
#include "journal/tform1.h"
#include "journal/tform11.h"
#include "reference/tform132.h"
#include "reference/tform4.h"
#include "reference/tform5.h"
#include "tests/journal/journal_fixture.h"
#include "tests/support/hourscheck.h"
#include "tests/support/modal.h"

using namespace korvet;
using korvet::test::JournalDbTest;
using korvet::test::ModalScripts;

struct RateCase {
    double price, quantity, rejects, hours, rate;
};

TEST(AuxiliaryRate, IsSeventyPercentOfThePieceEarningsPerHourRoundedHalfToEven) {
    const RateCase cases[] = {
        {1.5, 20, 2, 6, 3.15},    // 0.7 × 1.5 × 18 / 6
        {1.25, 1, 0, 7, 0.12},    // exactly 0.125: the half goes to the even neighbour
        {1.35, 1, 0, 7, 0.14},    // exactly 0.135: up to the even neighbour
        {0.161, 10, 1, 3, 0.34},  // 0.33810
        {2, 5, 5, 8, 0},          // every piece rejected
    };
    for (const RateCase& c : cases)
        EXPECT_DOUBLE_EQ(auxiliary::rate(c.price, c.quantity, c.rejects, c.hours), c.rate)
            << c.price << " " << c.quantity << " " << c.rejects << " " << c.hours;
}

TEST(AuxiliaryStatements, AreSentAsWritten) {
    EXPECT_EQ(auxiliary::insertRowSql(812, 12, 3.15, 4),
              QStringLiteral("insert into accounts_dep.person_temp(id_smena, id_person, f_count, "
                             "f_time, type) values(812,12, 3.15, 4,1)"));
    EXPECT_EQ(auxiliary::deleteRowSql(5),
              QStringLiteral("DELETE FROM accounts_dep.person_temp WHERE id=5"));
    EXPECT_EQ(auxiliary::discardSql(812),
              QStringLiteral("DELETE FROM accounts_dep.person_temp WHERE id_smena=812"));
    EXPECT_EQ(auxiliary::recordInsertSql({812, 101, 3020, QDate(2024, 7, 22), 3}, 12, 12.6, 4),
              QStringLiteral(
                  "insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, "
                  "smena, color, time, vvod,ok, prize, id_doc, id_doc_item, f_gds_qty_use, "
                  "id_gds_use, id_cons_use) values(12, 101, 7779, 12.6,1,0, "
                  "to_date('22.07.2024', 'DD.MM.YYYY HH24:MI:SS'), 3, 3020, 4, Now(), 'no', 0, "
                  "0, 0, 0, 0, 0)"));
}

class AuxiliaryTest : public JournalDbTest {
protected:
    void SetUp() override {
        JournalDbTest::SetUp();
        exec(
            QStringLiteral("insert into accounts_dep.person(id, fio) values "
                           "(11,'Иванов Иван'),(12,'Петров Пётр'),(13,'Сидоров Сидор')"));
        exec(
            QStringLiteral("insert into cmn_classifier.item(id, id_level, s_caption, b_excluded) "
                           "values (501, 2, 'Шкафы', 0)"));
        exec(
            QStringLiteral("insert into cmn_gds_and_srv.gds_and_srv(id, s_caption, "
                           "id_class_item) values (101,'КМ-2',501)"));
        exec(
            QStringLiteral("insert into accounts_dep.vid_oper(id, vid) values "
                           "(201,'СВАРКА'),(202,'ПОКРАСКА ПОРОШКОВАЯ')"));
        exec(
            QStringLiteral("insert into accounts_dep.oper(id, vid, naimen, i_id) values "
                           "(301,201,0,101),(302,202,0,101)"));
        exec(
            QStringLiteral("insert into accounts_dep.norm(o_id, norma, price) values "
                           "(301,1,1.5),(302,1,2)"));
        forms.DataModule6 = dm.get();
        f1 = std::make_unique<TForm1>(forms);
        forms.Form1 = f1.get();
        f4 = std::make_unique<TForm4>(forms);
        forms.Form4 = f4.get();
        f5 = std::make_unique<TForm5>(forms);
        forms.Form5 = f5.get();
        f11 = std::make_unique<TForm11>(forms);
        forms.Form11 = f11.get();
        f132 = std::make_unique<TForm132>(forms);
        forms.Form132 = f132.get();
        for (Dataset* q : {&dm->Smena1, &dm->Smena2, &dm->Smena3, &dm->Smena4})
            q->setParam(QStringLiteral("ok"), QStringLiteral("ta"));
        f1->today = [] { return QDate(2024, 7, 22); };
        f1->currentShift = 1;
        f1->FormActivate();
    }
    void TearDown() override {
        f132.reset();
        f11.reset();
        f5.reset();
        f4.reset();
        f1.reset();
        JournalDbTest::TearDown();
    }
    // The record of the worked example: 20 pieces, 2 rejects, 1.5 each, 6 hours, saved.
    void saveRecord(const QString& hours = QStringLiteral("6"), int op = 301,
                    const QString& colour = QString()) {
        scripts.expect<TForm5>([](TForm5& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), 11));
            f.Button2->click();
        });
        f11->Button3->click();
        scripts.expect<TForm4>([this, op](TForm4& f) {
            ASSERT_TRUE(dm->Oper.locate(QStringLiteral("id"), op));
            f.Button2->click();
        });
        f11->Button4->click();
        f11->Edit3->setText(QStringLiteral("20"));
        f11->Edit4->setText(QStringLiteral("2"));
        f11->Edit6->setText(hours);
        if (!colour.isNull())
            f11->Edit5->setText(colour);
        f11->Edit6Exit();
        f11->Button1->click();
        ASSERT_TRUE(f11->isSaved());
    }
    // "Добавить" with the worker chosen in the list and the hours typed into the hours dialog.
    void addWorker(int worker, const QString& hours) {
        ASSERT_TRUE(f11->CheckBox1->isEnabled());
        f11->CheckBox1->click();
        ASSERT_TRUE(f11->Button5->isEnabled());
        scripts.expect<TForm5>([this, worker, hours](TForm5& f) {
            EXPECT_EQ(f.tag(), TForm5::kPickAuxiliary);
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), worker));
            scripts.expect<TForm132>([hours](TForm132& d) {
                d.Edit1->setText(hours);
                d.Button1->click();
            });
            f.Button2->click();
        });
        f11->Button5->click();
    }
    std::optional<int> openDialog(std::function<void(TForm11&)> script, int mode = records::Add,
                                  std::optional<records::Record> record = std::nullopt) {
        scripts.expect<TForm11>(std::move(script));
        return f11->run(f1.get(), mode, f1->day(), record);
    }
    // The record of the worked example saved beforehand, opened from the journal in change mode:
    // there "Запись" may save it again unchanged, which opens the section after each add.
    void openChange(std::function<void(TForm11&)> script) {
        records::Entry e;
        e.mode = records::Add;
        e.workerId = 11;
        e.operationId = 301;
        e.productId = 101;
        e.finalPrice = 1.5;
        e.worker = QStringLiteral("Иванов Иван");
        e.operation = QStringLiteral("КМ-2; СВАРКА; Готовая продукция");
        e.quantity = QStringLiteral("20");
        e.rejects = QStringLiteral("2");
        e.hours = QStringLiteral("6");
        e.date = QDate(2024, 7, 22);
        e.today = e.date;
        e.shift = f1->currentShift;
        int id = 0;
        ASSERT_EQ(records::save(*dm, e, &id), records::SaveResult::Saved);
        f1->FormActivate();
        const auto record = records::recordOf(f1->currentQuery());
        ASSERT_TRUE(record.has_value());
        openDialog(std::move(script), records::Change, record);
    }
    int workingRows() { return count(QStringLiteral("accounts_dep.person_temp")); }
    int auxiliaryRecords(const QString& where = QStringLiteral("true")) {
        return count(QStringLiteral("accounts_dep.smena"),
                     QStringLiteral("o_id=7779 and ") + where);
    }
    QString hoursDiffer() { return korvet::test::hoursRowsDiffer(dm->ADO_DB, QDate(2024, 7, 1)); }

    ModalScripts scripts;
    Forms forms;
    std::unique_ptr<TForm1> f1;
    std::unique_ptr<TForm4> f4;
    std::unique_ptr<TForm5> f5;
    std::unique_ptr<TForm11> f11;
    std::unique_ptr<TForm132> f132;
};

TEST_F(AuxiliaryTest, TheWorkedExampleBecomesARecordAtTheRateAndNewAnsweredYesSavesIt) {
    openDialog([&](TForm11&) {
        saveRecord();
        const int saved = f11->savedId;
        EXPECT_TRUE(f11->DBGrid1->isEnabled());
        EXPECT_TRUE(f11->CheckBox1->isEnabled());
        EXPECT_FALSE(f11->Button5->isEnabled());  // the check box turns the buttons on

        addWorker(12, QStringLiteral("4"));
        EXPECT_EQ(count(QStringLiteral("accounts_dep.person_temp"),
                        QStringLiteral("id_smena=%1 and id_person=12 and f_count=3.15 and "
                                       "f_time=4 and type=1")
                            .arg(saved)),
                  1);
        // The list shows the new row with its amount; the section is off again and the record
        // fields are on (the dialog was activated when the list closed).
        ASSERT_EQ(f11->person.recordCount(), 1);
        EXPECT_DOUBLE_EQ(f11->person.asDouble(QStringLiteral("f_count")), 12.6);
        EXPECT_EQ(f11->DBGrid1->datasetModel()->displayText(0, 3), QStringLiteral("12,6"));
        EXPECT_DOUBLE_EQ(f11->auxRate, 3.15);
        for (QWidget* w :
             {static_cast<QWidget*>(f11->DBGrid1), static_cast<QWidget*>(f11->CheckBox1),
              static_cast<QWidget*>(f11->Button5), static_cast<QWidget*>(f11->Button6),
              static_cast<QWidget*>(f11->Button7)})
            EXPECT_FALSE(w->isEnabled());
        EXPECT_FALSE(f11->CheckBox1->isChecked());
        EXPECT_TRUE(f11->Edit3->isEnabled());
        EXPECT_EQ(auxiliaryRecords(), 0);

        messages.answer(true);
        f11->Button8->click();
        const auto asked = messages.take();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked[0].question);
        EXPECT_EQ(asked[0].text,
                  QStringLiteral("Данные о подсобных рабочих не сохранены. Сохранить?"));
        EXPECT_EQ(asked[0].caption, QStringLiteral("Удаление"));
        EXPECT_TRUE(f11->isVisible());  // the dialog stays for the next record
        EXPECT_EQ(f11->savedId, 0);
        f11->Button2->click();
    });
    // Quantity 1, the amount as the price, the auxiliary hours, the main record's product,
    // colour, date and shift, operation 7779.
    EXPECT_EQ(auxiliaryRecords(QStringLiteral("w_id=12 and i_id=101 and cena=12.6 and kol_vo=1 "
                                              "and brak=0 and time=4 and smena=1 and color=0 and "
                                              "data='2024-07-22' and ok='no'")),
              1);
    EXPECT_EQ(workingRows(), 0);
    // The hours timesheet counts the auxiliary worker's hours at once.
    EXPECT_EQ(scalar(QStringLiteral("select d22 from accounts_dep.h_tabel where w_id=12 and "
                                    "smena=1 and month=7 and year=2024"))
                  .toInt(),
              4);
    EXPECT_EQ(hoursDiffer(), QString());
}

TEST_F(AuxiliaryTest, NewAnsweredNoSavesNothingAndLeavesTheRowsWhereTheyAre) {
    openDialog([&](TForm11&) {
        saveRecord();
        addWorker(12, QStringLiteral("4"));
        messages.answer(false);
        f11->Button8->click();
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{
                      QStringLiteral("Данные о подсобных рабочих не сохранены. Сохранить?")});
        EXPECT_EQ(f11->savedId, 0);
        EXPECT_FALSE(f11->person.isOpen());
        f11->Button2->click();
    });
    EXPECT_EQ(auxiliaryRecords(), 0);
    // Tied to the record saved before "Новый": the cleanup of the new (unsaved) record does
    // not reach them.
    EXPECT_EQ(workingRows(), 1);
}

TEST_F(AuxiliaryTest, ClosingWithoutSaveDiscardsTheRowsOfTheRecord) {
    // A row of another record stays.
    exec(
        QStringLiteral("insert into accounts_dep.person_temp(id_smena, id_person, f_count, "
                       "f_time, type) values (999999, 13, 1, 1, 1)"));
    for (const int way : {0, 1}) {
        SCOPED_TRACE(way);
        if (way == 1)
            f1->RadioButton2->click();  // another shift, so another record
        openChange([&](TForm11& f) {
            f.Button1->click();
            addWorker(12, QStringLiteral("3"));
            f.Button1->click();
            addWorker(13, QStringLiteral("2"));
            EXPECT_EQ(workingRows(), 1 + 2);
            if (way == 0)
                f.Button2->click();  // "Выход"
            else
                f.reject();  // Esc or the close box
        });
        EXPECT_EQ(workingRows(), 1);
        EXPECT_EQ(auxiliaryRecords(), 0);
    }
}

TEST_F(AuxiliaryTest, RecordHoursOfZeroKeepTheSectionOff) {
    openDialog([&](TForm11&) {
        saveRecord(QStringLiteral("0"));
        f11->CheckBox1->click();
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{QStringLiteral("Время должно быть больше 0")});
        EXPECT_EQ(messages.shown().size(), 0u);
        EXPECT_FALSE(f11->CheckBox1->isChecked());
        EXPECT_FALSE(f11->Button5->isEnabled());
        f11->Button2->click();
    });
}

TEST_F(AuxiliaryTest, CancellingTheHoursOrClosingTheListAddsNothing) {
    openDialog([&](TForm11&) {
        saveRecord();
        f11->CheckBox1->click();
        scripts.expect<TForm5>([this](TForm5& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), 12));
            scripts.expect<TForm132>([](TForm132& d) {
                d.Edit1->setText(QStringLiteral("4"));
                d.Button2->click();  // "Отмена"
            });
            f.Button2->click();
            EXPECT_TRUE(f.isVisible());  // the list stays open
            // Hours of 0 are refused: nothing handed over either.
            scripts.expect<TForm132>([](TForm132& d) {
                d.Edit1->setText(QStringLiteral("0"));
                d.Button1->click();
            });
            f.Button2->click();
            EXPECT_EQ(messages.takeTexts(),
                      std::vector<QString>{QStringLiteral("Значение должно быть больше 0!")});
            f.Button4->click();  // "Выход"
        });
        f11->Button5->click();
        EXPECT_EQ(f11->person.recordCount(), 0);
        f11->Button2->click();
    });
    EXPECT_EQ(workingRows(), 0);
}

TEST_F(AuxiliaryTest, ARowTheDatabaseRefusesIsReportedAndTheListShowsWhatIsThere) {
    refuseWrites(QStringLiteral("accounts_dep.person_temp"), QStringLiteral("new.id_person=13"));
    openChange([&](TForm11& f) {
        f.Button1->click();
        addWorker(12, QStringLiteral("4"));
        EXPECT_TRUE(messages.takeTexts().empty());
        f.Button1->click();
        addWorker(13, QStringLiteral("2"));
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{QStringLiteral("Невозможно сохранить данные в БД!")});
        EXPECT_TRUE(f.person.isOpen());
        EXPECT_EQ(f.person.recordCount(), 1);
        f.Button2->click();
    });
}

TEST_F(AuxiliaryTest, InChangeModeRowsAreRemovedAndSavedAndSaveClosesTheDialog) {
    f1->RadioButton2->click();  // the journal shows shift 2: the records go there
    openChange([&](TForm11& f) {
        f.Button1->click();  // an unchanged save is allowed in change mode
        addWorker(12, QStringLiteral("4"));
        f.Button1->click();
        addWorker(13, QStringLiteral("2"));
        f.Button1->click();
        ASSERT_EQ(f.person.recordCount(), 2);
        f.CheckBox1->click();
        // "Удалить" asks; No keeps the row.
        ASSERT_TRUE(f.person.locate(QStringLiteral("id"), 13));
        messages.answer(false);
        f.Button7->click();
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{QStringLiteral("Удалить позицию из списка?")});
        EXPECT_EQ(f.person.recordCount(), 2);
        ASSERT_TRUE(f.person.locate(QStringLiteral("id"), 13));
        messages.answer(true);
        f.Button7->click();
        messages.take();
        EXPECT_EQ(f.person.recordCount(), 1);
        f.Button6->click();
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(auxiliaryRecords(QStringLiteral("w_id=12 and cena=12.6 and time=4 and smena=2")), 1);
    EXPECT_EQ(auxiliaryRecords(), 1);
    EXPECT_EQ(workingRows(), 0);
    EXPECT_EQ(dm->Smena2.recordCount(), 2);  // the journal was refreshed
    EXPECT_EQ(hoursDiffer(), QString());
}

TEST_F(AuxiliaryTest, SaveWithAnEmptyListWritesNothingAndCloses) {
    openDialog([&](TForm11& f) {
        saveRecord();
        f.CheckBox1->click();
        f.Button6->click();
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(auxiliaryRecords(), 0);
    EXPECT_EQ(count(QStringLiteral("accounts_dep.smena")), 1);
}

// A failure in the middle of the save neither writes a record twice nor loses a row: the rows
// and the records stay as they were, and the save can be run again.
TEST_F(AuxiliaryTest, AFailingSaveWritesNoRecordAndKeepsEveryRow) {
    const auxiliary::Target t{4242, 101, 0, QDate(2024, 7, 22), 1};
    ASSERT_TRUE(auxiliary::addRow(*dm, 4242, 11, 3.15, 4));
    ASSERT_TRUE(auxiliary::addRow(*dm, 4242, 12, 3.15, 2));
    ASSERT_TRUE(auxiliary::addRow(*dm, 4242, 13, 3.15, 1));
    struct Case {
        const char* table;
        const char* when;
    } cases[] = {{"accounts_dep.smena", "new.w_id=12"},  // the second record
                 {"accounts_dep.h_tabel", "true"}};      // the hours upkeep
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        refuseWrites(QString::fromLatin1(c.table), QString::fromLatin1(c.when));
        EXPECT_THROW(auxiliary::save(*dm, t), DbError);
        EXPECT_EQ(auxiliaryRecords(), 0);
        EXPECT_EQ(workingRows(), 3);
        exec(QStringLiteral("drop trigger refuse on %1").arg(QString::fromLatin1(c.table)));
    }
    EXPECT_EQ(auxiliary::save(*dm, t), 3);
    EXPECT_EQ(auxiliaryRecords(), 3);
    EXPECT_EQ(workingRows(), 0);
    EXPECT_EQ(hoursDiffer(), QString());
    EXPECT_EQ(auxiliary::save(*dm, t), 0);  // nothing left to save
    EXPECT_EQ(auxiliaryRecords(), 3);
}
