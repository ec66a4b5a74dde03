// The painting operator, driven from the journal's "Покраска" as a foreman would: the operator,
// the painted groups of the journal's day and shift, the operator's rate and hours, the totals,
// "Удалить", "Сохранить" with the hours timesheet in one transaction, and the cleanup on close.
#include <gtest/gtest.h>

#include <QLabel>

#include "data/datamodule.h"
#include "journal/painting.h"
#include "journal/tform1.h"
#include "journal/tform134.h"
#include "journal/tform33.h"
#include "tests/journal/journal_fixture.h"
#include "tests/support/hourscheck.h"

using namespace korvet;
using namespace korvet::test;

// Drives the painting operator window TForm33, opened from the journal's Button7, through scripted
// dialogs: TForm5 to choose the operator, TForm134 to choose a painted group and TForm132 for the
// operator's hours. Each chosen group adds a row to the shared painting_temp table, and the window
// shows the rows' total amount and hours. Saving writes them as one smena record with o_id 7780
// and removes the rows. The tests cover the rate rounding, the totals, removal, closing, refused
// writes, a failing save and two workstations sharing the working table.
TEST(PaintingRate, IsOnePointTwoTimesThePaintersAmountPerHourRoundedHalfToEven) {
    // Each case gives the painters' amount and hours and the expected rate, amount × 1.2 ÷ hours
    // to two decimals; for example 125 × 1.2 ÷ 12 = 12.5.
    const struct {
        double amount, hours, rate;
    } cases[] = {
        {150, 10, 18},     // 150 × 1.2 / 10
        {125, 12, 12.5},   //
        {1.25, 12, 0.12},  // exactly 0.125: the half goes to the even neighbour
        {1.35, 12, 0.14},  // exactly 0.135
        {100, 7, 17.14},   // 17.142857…
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(painting::rate(c.amount, c.hours), c.rate) << c.amount << "/" << c.hours;
}

class PaintingTest : public JournalWindowsTest {
protected:
    void SetUp() override {
        JournalWindowsTest::SetUp();
        // Петров's name carries trailing spaces in the table; the operator field must show it
        // trimmed.
        exec(
            QStringLiteral("insert into accounts_dep.person(id, fio) values "
                           "(11,'Иванов Иван'),(12,'Петров Пётр  '),(13,'Сидоров Сидор')"));
        exec(
            QStringLiteral("insert into cmn_classifier.item(id, id_level, s_caption, b_excluded) "
                           "values (501, 2, 'Шкафы', 0)"));
        exec(
            QStringLiteral("insert into cmn_gds_and_srv.gds_and_srv(id, s_caption, "
                           "id_class_item) values (101,'КМ-2',501),(102,'ШР-1',501)"));
        // 201 is not a painting kind and 202 is, so operations 302 and 303 count as painting and
        // 301 does not.
        exec(
            QStringLiteral("insert into accounts_dep.vid_oper(id, vid) values "
                           "(201,'СВАРКА'),(202,'ПОКРАСКА ПОРОШКОВАЯ')"));
        exec(
            QStringLiteral("insert into accounts_dep.oper(id, vid, naimen, i_id) values "
                           "(301,201,0,101),(302,202,0,101),(303,202,0,102)"));
        // Activation runs before any record exists; the records later use the default date
        // 2024-07-22, which the saved record is expected to carry.
        journal->FormActivate();
    }
    void record(int worker, int op, int product, int colour, double price, int qty, int brak,
                int hours, int shift = 1, const QString& date = QStringLiteral("2024-07-22")) {
        // The arguments are bound in column order, not parameter order: product goes to i_id and
        // op to o_id.
        exec(QStringLiteral("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, "
                            "brak, data, smena, color, time) values (%1, %2, %3, %4, %5, %6, "
                            "'%7', %8, %9, %10)")
                 .arg(worker)
                 .arg(product)
                 .arg(op)
                 .arg(price)
                 .arg(qty)
                 .arg(brak)
                 .arg(date)
                 .arg(shift)
                 .arg(colour)
                 .arg(hours));
    }
    // The painters of the worked example: group КМ-2 colour 3020 earned 150.00 in 10 hours,
    // group ШР-1 colour 1 earned 125.00 in 12 hours (a rate of 12.5 for the operator).
    void paintersOfTheDay() {
        // Group КМ-2 colour 3020: 10 × 10 by worker 11 plus 10 × (6 − 1) by worker 13 gives 150,
        // and 6 + 4 gives 10 hours, so brak is taken off the paid quantity.
        record(11, 302, 101, 3020, 10, 10, 0, 6);
        record(13, 302, 101, 3020, 10, 6, 1, 4);
        // Group ШР-1 colour 1: 12.5 × 10 = 125 over 12 hours.
        record(11, 303, 102, 1, 12.5, 10, 0, 12);
        record(13, 301, 101, 0, 99, 10, 0, 8);                   // not painting
        record(13, 303, 102, 2, 99, 10, 0, 0);                   // no hours
        record(13, 303, 102, 3, 99, 10, 0, 5, 2);                // another shift
        record(13, 303, 102, 4, 99, 10, 0, 5, 1, "2024-07-23");  // another day
    }
    void chooseOperator(TForm33& f, int id) {
        // The list must open in its painting-pick mode; locating the id and pressing Button2 takes
        // that person.
        scripts.expect<TForm5>([id](TForm5& l) {
            EXPECT_EQ(l.tag(), TForm5::kPickPainting);
            ASSERT_TRUE(l.list().locate(QStringLiteral("id"), id));
            click(l, "Button2");
        });
        click(f, "Button3");
    }
    // "Добавить": the group with the given mark and colour, then the operator's hours.
    void addGroup(TForm33& f, const QString& mark, int colour, const QString& hours) {
        scripts.expect<TForm134>([this, mark, colour, hours](TForm134& c) {
            bool found = false;
            // Scans the choice rows for the mark and colour, leaving the cursor on the match
            // before Button1 is pressed.
            for (int r = 1; r <= c.painting.recordCount() && !found; ++r) {
                c.painting.setRecNo(r);
                found = c.painting.asString(QStringLiteral("marka")) == mark &&
                        c.painting.asInt(QStringLiteral("color")) == colour;
            }
            ASSERT_TRUE(found) << mark.toStdString() << " " << colour;
            expectHours(hours);
            click(c, "Button1");
            // The choice closes once a group and its hours are taken.
            EXPECT_FALSE(c.isVisible());
        });
        click(f, "Button5");
    }
    // from lets a second workstation's journal open its own window; by default this workstation's
    // journal does.
    void openFromJournal(std::function<void(TForm33&)> script, TForm1* from = nullptr) {
        scripts.expect<TForm33>(std::move(script));
        click(from ? from : journal, "Button7");  // "Покраска"
    }
    // Counts rows of the working table across every workstation, not only this one.
    int workingRows() { return count(QStringLiteral("accounts_dep.painting_temp")); }
    // o_id 7780 marks the operator's saved records in smena.
    int operatorRecords(const QString& where = QStringLiteral("true")) {
        return count(QStringLiteral("accounts_dep.smena"),
                     QStringLiteral("o_id=7780 and ") + where);
    }
};

TEST_F(PaintingTest, TheWorkedExampleWritesOneRecordWithTheTotalsAndTheHours) {
    paintersOfTheDay();
    ASSERT_FALSE(child(journal, "Button7")->isHidden());
    openFromJournal([&](TForm33& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Оператор рокраски (33)"));
        EXPECT_TRUE(text(f, "Edit1").isEmpty());
        // Operator 12 is stored with trailing spaces and shown trimmed.
        chooseOperator(f, 12);
        EXPECT_EQ(text(f, "Edit1"), QStringLiteral("Петров Пётр"));

        scripts.expect<TForm134>([this](TForm134& c) {
            EXPECT_EQ(c.windowTitle(), QStringLiteral("Выбор операции (134)"));
            // The painted groups of the journal's day and shift, by mark, kind and colour.
            ASSERT_EQ(c.painting.recordCount(), 2);
            c.painting.first();
            EXPECT_EQ(c.painting.asString(QStringLiteral("marka")), QStringLiteral("КМ-2"));
            EXPECT_DOUBLE_EQ(c.painting.asDouble(QStringLiteral("f_summ")), 150);
            EXPECT_EQ(c.painting.asLongLong(QStringLiteral("t_time")), 10);
            // The hours dialog follows choosing a group; 3 hours at the rate 150 × 1.2 ÷ 10 = 18
            // gives 54.
            scripts.expect<TForm132>([](TForm132& d) {
                EXPECT_EQ(child<QLabel>(d, "Label1")->text(), QStringLiteral("Петров Пётр"));
                setText(d, "Edit1", QStringLiteral("3"));
                click(d, "Button1");
            });
            click(c, "Button1");
        });
        click(f, "Button5");
        ASSERT_EQ(f.painting_temp.recordCount(), 1);
        EXPECT_DOUBLE_EQ(f.painting_temp.asDouble(QStringLiteral("f_count")), 54);
        EXPECT_EQ(text(f, "DBEdit1"), QStringLiteral("54"));
        EXPECT_EQ(text(f, "DBEdit2"), QStringLiteral("3"));

        // ШР-1 at rate 12.5 for 2 hours adds 25: totals 54 + 25 = 79 and 3 + 2 = 5 hours.
        addGroup(f, QStringLiteral("ШР-1"), 1, QStringLiteral("2"));
        EXPECT_EQ(f.painting_temp.recordCount(), 2);
        EXPECT_EQ(text(f, "DBEdit1"), QStringLiteral("79"));
        EXPECT_EQ(text(f, "DBEdit2"), QStringLiteral("5"));
        EXPECT_EQ(count(QStringLiteral("accounts_dep.painting_temp"),
                        QStringLiteral("id_p=12 and id_i=102 and id_o=303 and f_count=12.5 and "
                                       "f_time=2 and color=1")),
                  1);
        click(f, "Button1");
        EXPECT_FALSE(f.isVisible());
    });
    // One record carries the total 79 as cena and the 5 hours as time, with the journal's shift
    // and date, entered the same day and not yet accepted.
    EXPECT_EQ(
        operatorRecords(QStringLiteral("w_id=12 and i_id=7780 and color=7780 and cena=79 "
                                       "and kol_vo=1 and brak=0 and time=5 and smena=1 and "
                                       "data='2024-07-22' and vvod='2024-07-22' and ok='no'")),
        1);
    // Saving removes the operator's working rows.
    EXPECT_EQ(workingRows(), 0);
    // The journal lists the record, and the hours timesheet counts it at once.
    EXPECT_TRUE(dm->Smena1.locate(QStringLiteral("o_id"), 7780));
    // d22 must hold the 5 saved hours for operator 12 and shift 1 right after the save.
    EXPECT_EQ(scalar(QStringLiteral("select d22 from accounts_dep.h_tabel where w_id=12 and "
                                    "smena=1"))
                  .toInt(),
              5);
}

TEST_F(PaintingTest, ADayWithoutPaintingShowsAnEmptyChoiceWhoseChooseDoesNothing) {
    // Welding has hours and painting has none, so neither makes a painted group.
    record(11, 301, 101, 0, 5, 10, 0, 8);     // welding only
    record(11, 302, 101, 3020, 5, 10, 0, 0);  // painting without hours
    openFromJournal([&](TForm33& f) {
        chooseOperator(f, 12);
        scripts.expect<TForm134>([](TForm134& c) {
            EXPECT_EQ(c.painting.recordCount(), 0);
            // With no group to take, Button1 does nothing: no hours dialog, and the choice stays
            // open until Button2 closes it.
            click(c, "Button1");  // no hours dialog
            EXPECT_TRUE(c.isVisible());
            click(c, "Button2");
        });
        click(f, "Button5");
        EXPECT_EQ(f.painting_temp.recordCount(), 0);
        click(f, "Button1");  // "Сохранить" with an empty list closes
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(workingRows(), 0);
    EXPECT_EQ(operatorRecords(), 0);
}

TEST_F(PaintingTest, AddWithoutAnOperatorAsksForOneAndWritesNothing) {
    paintersOfTheDay();
    openFromJournal([&](TForm33& f) {
        click(f, "Button5");  // no choice window
        // A warning comes instead of the choice, and no working row is written.
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{QStringLiteral("Сначала выберите оператора покраски!")});
        EXPECT_EQ(workingRows(), 0);
        click(f, "Button2");
    });
    EXPECT_EQ(operatorRecords(), 0);
}

TEST_F(PaintingTest, RemovingARowLowersTheTotalsAndTheSavedRecord) {
    paintersOfTheDay();
    openFromJournal([&](TForm33& f) {
        chooseOperator(f, 12);
        addGroup(f, QStringLiteral("КМ-2"), 3020, QStringLiteral("3"));
        addGroup(f, QStringLiteral("ШР-1"), 1, QStringLiteral("2"));
        ASSERT_TRUE(f.painting_temp.locate(QStringLiteral("id_i"), 101));
        // Answering no to the confirmation keeps the row and the totals.
        messages.answer(false);
        click(f, "Button7");
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{QStringLiteral("Удалить позицию из списка?")});
        EXPECT_EQ(text(f, "DBEdit1"), QStringLiteral("79"));
        ASSERT_TRUE(f.painting_temp.locate(QStringLiteral("id_i"), 101));
        // Confirmed, the КМ-2 row of 54 goes: 79 − 54 = 25 and 5 − 3 = 2 hours, and the save then
        // writes those.
        messages.answer(true);
        click(f, "Button7");
        messages.take();
        EXPECT_EQ(f.painting_temp.recordCount(), 1);
        EXPECT_EQ(text(f, "DBEdit1"), QStringLiteral("25"));
        EXPECT_EQ(text(f, "DBEdit2"), QStringLiteral("2"));
        click(f, "Button1");
    });
    EXPECT_EQ(operatorRecords(QStringLiteral("w_id=12 and cena=25 and time=2")), 1);
    EXPECT_EQ(operatorRecords(), 1);
}

TEST_F(PaintingTest, ClosingDiscardsTheOperatorsRowsAndChoosingAgainStartsEmpty) {
    paintersOfTheDay();
    openFromJournal([&](TForm33& f) {
        chooseOperator(f, 12);
        addGroup(f, QStringLiteral("КМ-2"), 3020, QStringLiteral("3"));
        EXPECT_EQ(workingRows(), 1);
        // "..." again, cancelled: the operator's rows are discarded.
        scripts.expect<TForm5>([](TForm5& l) { click(l, "Button4"); });
        click(f, "Button3");
        EXPECT_EQ(workingRows(), 0);
        // Adding works without choosing again, so the operator stays chosen after the cancelled
        // list.
        addGroup(f, QStringLiteral("ШР-1"), 1, QStringLiteral("2"));
        EXPECT_EQ(workingRows(), 1);
        f.reject();  // Esc or the close box
    });
    // Closing without saving removes the rows and writes no record.
    EXPECT_EQ(workingRows(), 0);
    EXPECT_EQ(operatorRecords(), 0);
    // The next opening starts with no operator and an empty list.
    openFromJournal([&](TForm33& f) {
        click(f, "Button5");  // no operator to add rows for
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{QStringLiteral("Сначала выберите оператора покраски!")});
        EXPECT_TRUE(text(f, "Edit1").isEmpty());
        EXPECT_EQ(f.painting_temp.recordCount(), 0);
        EXPECT_TRUE(text(f, "DBEdit1").isEmpty());
        click(f, "Button2");
    });
}

TEST_F(PaintingTest, ARowTheDatabaseRefusesIsReported) {
    paintersOfTheDay();
    // A trigger refuses writes of rows for product 102, so only the ШР-1 add fails.
    refuseWrites(QStringLiteral("accounts_dep.painting_temp"), QStringLiteral("new.id_i=102"));
    openFromJournal([&](TForm33& f) {
        chooseOperator(f, 12);
        addGroup(f, QStringLiteral("КМ-2"), 3020, QStringLiteral("3"));
        EXPECT_TRUE(messages.takeTexts().empty());
        addGroup(f, QStringLiteral("ШР-1"), 1, QStringLiteral("2"));
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{QStringLiteral("Невозможно сохранить данные в БД!")});
        // The refused row is not kept and the total stays at the КМ-2 54.
        EXPECT_EQ(f.painting_temp.recordCount(), 1);
        EXPECT_EQ(text(f, "DBEdit1"), QStringLiteral("54"));
        click(f, "Button2");
    });
}

// A failure in the save leaves no record and every working row.
TEST_F(PaintingTest, AFailingSaveWritesNoRecordAndKeepsTheRows) {
    // The group's rate is 150 × 1.2 ÷ 10 = 18; its two rows for operator 12 are 18 × 3 and 12.5 ×
    // 2, which the successful save totals to 79 and 5 hours.
    const painting::Group g{101, 302, 3020, 150, 10};
    ASSERT_TRUE(painting::addRow(dm->ADO_DB, g, 12, 18, 3));
    ASSERT_TRUE(painting::addRow(dm->ADO_DB, g, 12, 12.5, 2));
    const struct {
        const char* table;
        const char* when;
    } cases[] = {{"accounts_dep.painting_temp", "tg_op='DELETE'"},  // removing the rows
                 {"accounts_dep.h_tabel", "true"}};                 // the hours upkeep
    // Each case makes a different step of the save fail; either way no record is saved and both
    // working rows remain.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        refuseWrites(QString::fromLatin1(c.table), QString::fromLatin1(c.when));
        EXPECT_THROW(painting::save(dm->ADO_DB, 12, 1, QDate(2024, 7, 22), QDate(2024, 7, 22)),
                     DbError);
        EXPECT_EQ(operatorRecords(), 0);
        EXPECT_EQ(workingRows(), 2);
        // The trigger is dropped so the next case and the final save run without it.
        exec(QStringLiteral("drop trigger refuse on %1").arg(QString::fromLatin1(c.table)));
    }
    EXPECT_TRUE(painting::save(dm->ADO_DB, 12, 1, QDate(2024, 7, 22), QDate(2024, 7, 22)));
    EXPECT_EQ(operatorRecords(QStringLiteral("cena=79 and time=5")), 1);
    EXPECT_EQ(workingRows(), 0);
    // A second save finds no rows and returns false.
    EXPECT_FALSE(painting::save(dm->ADO_DB, 12, 1, QDate(2024, 7, 22), QDate(2024, 7, 22)));
    EXPECT_EQ(korvet::test::hoursRowsDiffer(dm->ADO_DB, QDate(2024, 7, 1)), QString());
}

// Two workstations each collect an operator's rows: the one that chose an operator first keeps
// him, the other is told so and touches none of his rows, and each closing discards only its own.
TEST_F(PaintingTest, AnOperatorTakenAtAnotherWorkstationKeepsHisRows) {
    paintersOfTheDay();
    // A second workstation sharing the same database, with its own journal.
    const auto other = otherWorkstation();
    openFromJournal([&](TForm33& f) {
        chooseOperator(f, 12);
        addGroup(f, QStringLiteral("КМ-2"), 3020, QStringLiteral("3"));
        // Opened from the other workstation's journal while f is still open with operator 12.
        openFromJournal(
            [&](TForm33& g) {
                chooseOperator(g, 12);
                EXPECT_EQ(messages.takeTexts(), std::vector<QString>{painting::kOperatorBusy});
                EXPECT_TRUE(text(g, "Edit1").isEmpty());
                EXPECT_EQ(workingRows(), 1);
                // Operator 11 is held by nobody, so he can be chosen there.
                chooseOperator(g, 11);  // another operator is free
                EXPECT_EQ(text(g, "Edit1"), QStringLiteral("Иванов Иван"));
                addGroup(g, QStringLiteral("ШР-1"), 1, QStringLiteral("2"));
                EXPECT_EQ(g.painting_temp.recordCount(), 1);
                EXPECT_EQ(text(g, "DBEdit1"), QStringLiteral("25"));
                click(g, "Button2");  // closing discards the operator 11's row only
            },
            other->journal);
        // Operator 12's row from the first workstation survives the other's close.
        EXPECT_EQ(count(QStringLiteral("accounts_dep.painting_temp"), QStringLiteral("id_p=12")),
                  1);
        EXPECT_EQ(workingRows(), 1);
        EXPECT_EQ(text(f, "DBEdit1"), QStringLiteral("54"));
        click(f, "Button1");
    });
    // Saving reports nothing when operator 12's rows are all present.
    EXPECT_TRUE(messages.take().empty());
    EXPECT_EQ(operatorRecords(QStringLiteral("w_id=12 and cena=54 and time=3")), 1);
    EXPECT_EQ(operatorRecords(), 1);
    EXPECT_EQ(workingRows(), 0);
    // Closed, this workstation has let the operator go.
    openFromJournal(
        [&](TForm33& g) {
            // After f saved and closed, operator 12 is free at the other workstation with no busy
            // message.
            chooseOperator(g, 12);
            EXPECT_EQ(text(g, "Edit1"), QStringLiteral("Петров Пётр"));
            click(g, "Button2");
        },
        other->journal);
    EXPECT_TRUE(messages.take().empty());
}

// The operator's rows are those this workstation collected for its day and shift: rows left
// for him by a workstation that went away (another day, another shift) are not counted.
TEST_F(PaintingTest, TheTotalsAndTheSaveTakeOnlyTheRowsCollectedHere) {
    paintersOfTheDay();
    {
        const auto gone = otherConnection();
        // A separate connection adds a row for operator 12 with rate 23.76 and 7 hours, then goes
        // away at the end of the block.
        ASSERT_TRUE(painting::addRow(*gone, {102, 303, 4, 99, 5}, 12, 23.76, 7));
    }
    openFromJournal([&](TForm33& f) {
        chooseOperator(f, 12);
        // That row is not listed after choosing operator 12 here.
        EXPECT_EQ(f.painting_temp.recordCount(), 0);
        addGroup(f, QStringLiteral("КМ-2"), 3020, QStringLiteral("3"));
        EXPECT_EQ(f.painting_temp.recordCount(), 1);
        EXPECT_EQ(text(f, "DBEdit1"), QStringLiteral("54"));
        EXPECT_EQ(text(f, "DBEdit2"), QStringLiteral("3"));
        click(f, "Button1");
    });
    // The saved total is 54 and 3 hours; the 23.76 × 7 row is not in it.
    EXPECT_EQ(operatorRecords(QStringLiteral("w_id=12 and cena=54 and time=3")), 1);
    EXPECT_EQ(operatorRecords(), 1);
}

// "Сохранить" over a list whose rows are no longer in the database writes nothing and says so.
TEST_F(PaintingTest, ASaveThatFindsNoRowsSaysSo) {
    paintersOfTheDay();
    openFromJournal([&](TForm33& f) {
        chooseOperator(f, 12);
        addGroup(f, QStringLiteral("КМ-2"), 3020, QStringLiteral("3"));
        // The rows are removed behind the window's back, while its list still shows its one row.
        exec(QStringLiteral("delete from accounts_dep.painting_temp"));
        EXPECT_EQ(f.painting_temp.recordCount(), 1);
        click(f, "Button1");
        EXPECT_EQ(messages.takeTexts(), std::vector<QString>{painting::kNothingToSave});
        // The window closes even though nothing was written.
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(operatorRecords(), 0);
}
