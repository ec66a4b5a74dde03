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
#include "tests/journal/journal_fixture.h"
#include "tests/support/hourscheck.h"

using namespace korvet;
using namespace korvet::test;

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

class AuxiliaryTest : public JournalWindowsTest {
protected:
    void SetUp() override {
        JournalWindowsTest::SetUp();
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
        dialog = app->forms.Form11;
        journal->FormActivate();
    }
    // The record of the worked example: 20 pieces, 2 rejects, 1.5 each, 6 hours, saved.
    void saveRecord(const QString& hours = QStringLiteral("6")) {
        expectWorkerPick(11);
        click(dialog, "Button3");
        expectOperationPick(301);
        click(dialog, "Button4");
        setText(dialog, "Edit3", QStringLiteral("20"));
        setText(dialog, "Edit4", QStringLiteral("2"));
        setText(dialog, "Edit6", hours);
        leave(dialog, "Edit6");
        click(dialog, "Button1");
        ASSERT_TRUE(dialog->isSaved());
    }
    // "Добавить" with the worker chosen in the list and the hours typed into the hours dialog.
    void addWorker(int worker, const QString& hours) {
        ASSERT_TRUE(enabled("CheckBox1"));
        click(dialog, "CheckBox1");
        ASSERT_TRUE(enabled("Button5"));
        scripts.expect<TForm5>([this, worker, hours](TForm5& f) {
            EXPECT_EQ(f.tag(), TForm5::kPickAuxiliary);
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), worker));
            expectHours(hours);
            click(f, "Button2");
        });
        click(dialog, "Button5");
    }
    std::optional<int> openDialog(std::function<void(TForm11&)> script,
                                  EditMode mode = EditMode::Add,
                                  std::optional<records::Record> record = std::nullopt) {
        scripts.expect<TForm11>(std::move(script));
        return dialog->run(journal, mode, journal->day(), record);
    }
    // The record of the worked example saved beforehand, opened from the journal in change mode:
    // there "Запись" may save it again unchanged, which opens the section after each add.
    void openChange(std::function<void(TForm11&)> script) {
        const records::Entry e = entry(11, 301, 101)
                                     .price(1.5)
                                     .pieces(QStringLiteral("20"), QStringLiteral("2"))
                                     .hours(6)
                                     .on(QDate(2024, 7, 22), journal->currentShift());
        ASSERT_EQ(records::save(dm->ADO_DB, e, nullptr), records::SaveResult::Saved);
        journal->FormActivate();
        const auto record = records::recordOf(journal->currentQuery());
        ASSERT_TRUE(record.has_value());
        openDialog(std::move(script), EditMode::Change, record);
    }
    bool enabled(const char* name) { return child(dialog, name)->isEnabled(); }
    int workingRows() { return count(QStringLiteral("accounts_dep.person_temp")); }
    int auxiliaryRecords(const QString& where = QStringLiteral("true")) {
        return count(QStringLiteral("accounts_dep.smena"),
                     QStringLiteral("o_id=7779 and ") + where);
    }
    QString hoursDiffer() { return hoursRowsDiffer(dm->ADO_DB, QDate(2024, 7, 1)); }

    TForm11* dialog = nullptr;
};

TEST_F(AuxiliaryTest, TheWorkedExampleBecomesARecordAtTheRateAndNewAnsweredYesSavesIt) {
    openDialog([&](TForm11&) {
        saveRecord();
        EXPECT_TRUE(enabled("DBGrid1"));
        EXPECT_TRUE(enabled("CheckBox1"));
        EXPECT_FALSE(enabled("Button5"));  // the check box turns the buttons on

        addWorker(12, QStringLiteral("4"));
        EXPECT_EQ(count(QStringLiteral("accounts_dep.person_temp"),
                        QStringLiteral("id_smena=(select id from accounts_dep.smena where "
                                       "o_id=301) and id_person=12 and f_count=3.15 and "
                                       "f_time=4 and type=1")),
                  1);
        // The list shows the new row with its amount; the section is off again and the record
        // fields are on (the dialog was activated when the list closed).
        ASSERT_EQ(dialog->person.recordCount(), 1);
        EXPECT_DOUBLE_EQ(dialog->person.asDouble(QStringLiteral("f_count")), 12.6);
        EXPECT_EQ(child<DbGrid>(dialog, "DBGrid1")->datasetModel()->displayText(0, 3),
                  QStringLiteral("12,60"));
        for (const char* name : {"DBGrid1", "CheckBox1", "Button5", "Button6", "Button7"})
            EXPECT_FALSE(enabled(name)) << name;
        EXPECT_FALSE(child<QCheckBox>(dialog, "CheckBox1")->isChecked());
        EXPECT_TRUE(enabled("Edit3"));
        EXPECT_EQ(auxiliaryRecords(), 0);

        messages.answer(true);
        click(dialog, "Button8");
        const auto asked = messages.take();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked[0].question);
        EXPECT_EQ(asked[0].text,
                  QStringLiteral("Данные о подсобных рабочих не сохранены. Сохранить?"));
        EXPECT_EQ(asked[0].caption, QStringLiteral("Удаление"));
        EXPECT_TRUE(dialog->isVisible());  // the dialog stays for the next record
        click(dialog, "Button2");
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
        click(dialog, "Button8");
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{
                      QStringLiteral("Данные о подсобных рабочих не сохранены. Сохранить?")});
        EXPECT_FALSE(dialog->person.isOpen());
        click(dialog, "Button2");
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
            click(journal, "RadioButton2");  // another shift, so another record
        openChange([&](TForm11& f) {
            click(f, "Button1");
            addWorker(12, QStringLiteral("3"));
            click(f, "Button1");
            addWorker(13, QStringLiteral("2"));
            EXPECT_EQ(workingRows(), 1 + 2);
            if (way == 0)
                click(f, "Button2");  // "Выход"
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
        click(dialog, "CheckBox1");
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{QStringLiteral("Время должно быть больше 0")});
        EXPECT_EQ(messages.shown().size(), 0u);
        EXPECT_FALSE(child<QCheckBox>(dialog, "CheckBox1")->isChecked());
        EXPECT_FALSE(enabled("Button5"));
        click(dialog, "Button2");
    });
}

TEST_F(AuxiliaryTest, CancellingTheHoursOrClosingTheListAddsNothing) {
    openDialog([&](TForm11&) {
        saveRecord();
        click(dialog, "CheckBox1");
        scripts.expect<TForm5>([this](TForm5& f) {
            ASSERT_TRUE(f.list().locate(QStringLiteral("id"), 12));
            scripts.expect<TForm132>([](TForm132& d) {
                setText(d, "Edit1", QStringLiteral("4"));
                click(d, "Button2");  // "Отмена"
            });
            click(f, "Button2");
            EXPECT_TRUE(f.isVisible());  // the list stays open
            // Hours of 0 are refused: nothing handed over either.
            expectHours(QStringLiteral("0"));
            click(f, "Button2");
            EXPECT_EQ(messages.takeTexts(),
                      std::vector<QString>{QStringLiteral("Значение должно быть больше 0!")});
            click(f, "Button4");  // "Выход"
        });
        click(dialog, "Button5");
        EXPECT_EQ(dialog->person.recordCount(), 0);
        click(dialog, "Button2");
    });
    EXPECT_EQ(workingRows(), 0);
}

TEST_F(AuxiliaryTest, ARowTheDatabaseRefusesIsReportedAndTheListShowsWhatIsThere) {
    refuseWrites(QStringLiteral("accounts_dep.person_temp"), QStringLiteral("new.id_person=13"));
    openChange([&](TForm11& f) {
        click(f, "Button1");
        addWorker(12, QStringLiteral("4"));
        EXPECT_TRUE(messages.takeTexts().empty());
        click(f, "Button1");
        addWorker(13, QStringLiteral("2"));
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{QStringLiteral("Невозможно сохранить данные в БД!")});
        EXPECT_TRUE(f.person.isOpen());
        EXPECT_EQ(f.person.recordCount(), 1);
        click(f, "Button2");
    });
}

TEST_F(AuxiliaryTest, InChangeModeRowsAreRemovedAndSavedAndSaveClosesTheDialog) {
    click(journal, "RadioButton2");  // the journal shows shift 2: the records go there
    openChange([&](TForm11& f) {
        click(f, "Button1");  // an unchanged save is allowed in change mode
        addWorker(12, QStringLiteral("4"));
        click(f, "Button1");
        addWorker(13, QStringLiteral("2"));
        click(f, "Button1");
        ASSERT_EQ(f.person.recordCount(), 2);
        click(f, "CheckBox1");
        // "Удалить" asks; No keeps the row.
        ASSERT_TRUE(f.person.locate(QStringLiteral("id"), 13));
        messages.answer(false);
        click(f, "Button7");
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{QStringLiteral("Удалить позицию из списка?")});
        EXPECT_EQ(f.person.recordCount(), 2);
        ASSERT_TRUE(f.person.locate(QStringLiteral("id"), 13));
        messages.answer(true);
        click(f, "Button7");
        messages.take();
        EXPECT_EQ(f.person.recordCount(), 1);
        click(f, "Button6");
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
        click(f, "CheckBox1");
        click(f, "Button6");
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(auxiliaryRecords(), 0);
    EXPECT_EQ(count(QStringLiteral("accounts_dep.smena")), 1);
}

// A failure in the middle of the save neither writes a record twice nor loses a row: the rows
// and the records stay as they were, and the save can be run again.
TEST_F(AuxiliaryTest, AFailingSaveWritesNoRecordAndKeepsEveryRow) {
    Database& db = dm->ADO_DB;
    const auxiliary::Target t{4242, 101, 0, QDate(2024, 7, 22), 1};
    ASSERT_TRUE(auxiliary::addRow(db, 4242, 11, 3.15, 4));
    ASSERT_TRUE(auxiliary::addRow(db, 4242, 12, 3.15, 2));
    ASSERT_TRUE(auxiliary::addRow(db, 4242, 13, 3.15, 1));
    struct Case {
        const char* table;
        const char* when;
    } cases[] = {{"accounts_dep.smena", "new.w_id=12"},  // the second record
                 {"accounts_dep.h_tabel", "true"}};      // the hours upkeep
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        refuseWrites(QString::fromLatin1(c.table), QString::fromLatin1(c.when));
        EXPECT_THROW(auxiliary::save(db, t), DbError);
        EXPECT_EQ(auxiliaryRecords(), 0);
        EXPECT_EQ(workingRows(), 3);
        exec(QStringLiteral("drop trigger refuse on %1").arg(QString::fromLatin1(c.table)));
    }
    EXPECT_EQ(auxiliary::save(db, t), 3);
    EXPECT_EQ(auxiliaryRecords(), 3);
    EXPECT_EQ(workingRows(), 0);
    EXPECT_EQ(hoursDiffer(), QString());
    EXPECT_EQ(auxiliary::save(db, t), 0);  // nothing left to save
    EXPECT_EQ(auxiliaryRecords(), 3);
}

// Two workstations change one record: the first to save it enters its auxiliary workers, the
// other is told so, and its closing leaves the first one's rows.
TEST_F(AuxiliaryTest, ARecordsAuxiliaryWorkersAreEnteredAtOneWorkstationAtATime) {
    const auto other = otherWorkstation();
    openChange([&](TForm11& f) {
        click(f, "Button1");
        addWorker(12, QStringLiteral("3"));
        other->journal->FormActivate();
        const auto record = records::recordOf(other->journal->currentQuery());
        ASSERT_TRUE(record.has_value());
        scripts.expect<TForm11>([&](TForm11& g) {
            click(g, "Button1");
            EXPECT_EQ(messages.takeTexts(), std::vector<QString>{auxiliary::kRecordBusy});
            EXPECT_TRUE(g.isSaved());
            EXPECT_FALSE(child(&g, "CheckBox1")->isEnabled());
            EXPECT_TRUE(g.person.isEmpty());
            click(g, "Button2");
        });
        other->app->forms.Form11->run(other->journal, EditMode::Change, other->journal->day(),
                                      record);
        EXPECT_EQ(workingRows(), 1);
        messages.answer(true);
        click(f, "Button8");  // "Новый", its question answered Yes
        messages.take();
        click(f, "Button2");
    });
    EXPECT_EQ(auxiliaryRecords(QStringLiteral("w_id=12 and time=3")), 1);
    EXPECT_EQ(workingRows(), 0);
}
