// The record entry dialog and the journal's record actions, driven as a foreman and an
// administrator would: pickers, prices shown, validation, duplicates, the colour rule,
// "Новый", change and copy preparation, delete with its question, and the acceptance toggle.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QStyle>
#include <QTest>
#include <QWindow>

#include "data/datamodule.h"
#include "journal/records.h"
#include "journal/tform1.h"
#include "journal/tform11.h"
#include "tests/journal/journal_fixture.h"
#include "tests/support/hourscheck.h"

using namespace korvet;
using namespace korvet::test;

// Fixture for the entry dialog and the journal's record actions. On top of the journal windows it
// seeds two workers, one product under a classifier item, and a welding and a painting operation
// with their norms. It keeps the shared entry dialog in `dialog`.
class EntryTest : public JournalWindowsTest {
protected:
    // The parent's SetUp runs first, so the database, the windows and the administrator's journal
    // exist before any rows are inserted.
    void SetUp() override {
        JournalWindowsTest::SetUp();
        // The first worker's name ends in two spaces; the add test checks that the dialog shows it
        // trimmed.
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
        // The two operations differ in `naimen` (0 and 1). Picking 302 is what turns on the colour
        // field in the tests, and picking 301 turns it off.
        exec(
            QStringLiteral("insert into accounts_dep.oper(id, vid, naimen, i_id) values "
                           "(301,201,0,101),(302,202,1,101)"));
        // Operation 301 has two norms, at 1.25 and 1.5, and the dialog shows the lower, 1.25, as
        // the base price (Edit8). Operation 302 has a single norm at 2.4.
        exec(
            QStringLiteral("insert into accounts_dep.norm(o_id, norma, price) values "
                           "(301,1,1.25),(301,2,1.5),(302,1,2.4)"));
        dialog = app->forms.Form11;
        // Activates the journal so its day and shift lists are read before any dialog is run over
        // it.
        journal->FormActivate();
    }
    // Fills the dialog through its pickers and fields; the focus then leaves the hours.
    void fill(int worker, int op, const QString& qty, const QString& hours,
              const QString& colour = QString()) {
        // Each picker's script is queued before the click that opens its modal window, because
        // that window runs inside the click and takes the waiting script there.
        expectWorkerPick(worker);
        click(dialog, "Button3");
        expectOperationPick(op);
        click(dialog, "Button4");
        setText(dialog, "Edit3", qty);
        setText(dialog, "Edit6", hours);
        if (!colour.isNull())
            setText(dialog, "Edit5", colour);
        // Leaving the hours field recomputes the prices and sum shown. It also turns empty number
        // fields into "0", as the empty-quantity test shows.
        leave(dialog, "Edit6");
    }
    // Opens the dialog over the journal in add mode, and works it with the script.
    std::optional<int> openDialog(std::function<void(TForm11&)> script) {
        // The script must be queued before run(), since run() shows the dialog modally and returns
        // only after the script has closed it.
        scripts.expect<TForm11>(std::move(script));
        // The result is the id of the record the dialog saved, as the first test checks against
        // the table.
        return dialog->run(journal, EditMode::Add, journal->day());
    }
    // Counts rows of accounts_dep.smena, the journal's records, that match an SQL condition; the
    // default "true" counts them all.
    int records(const QString& where = QStringLiteral("true")) {
        return count(QStringLiteral("accounts_dep.smena"), where);
    }
    // The tests read the dialog's phase from which of its fields are enabled.
    bool enabled(const QObject* window, const char* name) {
        return child(window, name)->isEnabled();
    }

    TForm11* dialog = nullptr;
};

// Walks one whole add. After the save the entry fields lock, and the record appears both in the
// journal and in the hours timesheet.
TEST_F(EntryTest, AForemanAddsARecordWithThePickersAndTheJournalAndHoursFollow) {
    const auto saved = openDialog([&](TForm11&) {
        EXPECT_EQ(dialog->tag(), int(EditMode::Add));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Заведение новой позиции (11)"));
        EXPECT_EQ(child<QDateEdit>(dialog, "DTimeP")->date(), QDate(2024, 7, 22));
        fill(11, 301, QStringLiteral("10"), QStringLiteral("8"));
        EXPECT_EQ(text(dialog, "Edit1"), QStringLiteral("Иванов Иван"));  // trimmed
        EXPECT_EQ(text(dialog, "Edit2"), QStringLiteral("КМ-2; СВАРКА; Готовая продукция"));
        EXPECT_EQ(text(dialog, "Edit8"), QStringLiteral("1,25"));  // the lowest norm price
        EXPECT_EQ(text(dialog, "Edit7"), QStringLiteral("1,25"));
        // The sum is quantity × final price: 10 × 1.25 = 12.5, shown with a comma as the decimal
        // separator.
        EXPECT_EQ(text(dialog, "Edit9"), QStringLiteral("12,5"));
        EXPECT_FALSE(enabled(dialog, "Edit5"));

        click(dialog, "Button1");
        ASSERT_EQ(records(QStringLiteral("w_id=11 and o_id=301 and i_id=101 and smena=1 and "
                                         "cena=1.25 and kol_vo=10 and time=8")),
                  1);
        EXPECT_TRUE(dialog->isSaved());
        EXPECT_FALSE(enabled(dialog, "Edit3"));
        EXPECT_EQ(dm->Smena1.recordCount(), 1);  // the journal shows it
        // The timesheet keeps one column per day of the month, so 8 hours on 2024-07-22 land in
        // d22.
        EXPECT_EQ(
            scalar(QStringLiteral("select d22 from accounts_dep.h_tabel where w_id=11 and smena=1"))
                .toInt(),
            8);

        // "Новый" keeps the date and clears the record, its operation with its prices and sum.
        click(dialog, "Button8");
        EXPECT_EQ(child<QDateEdit>(dialog, "DTimeP")->date(), QDate(2024, 7, 22));
        for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit8", "Edit7", "Edit9"})
            EXPECT_TRUE(text(dialog, name).isEmpty()) << name;
        EXPECT_EQ(text(dialog, "Edit4"), QStringLiteral("0"));
        EXPECT_EQ(text(dialog, "Edit6"), QStringLiteral("0"));
        EXPECT_EQ(dialog->tag(), int(EditMode::Add));
        EXPECT_TRUE(enabled(dialog, "Button1"));

        // The same record again is refused.
        fill(11, 301, QStringLiteral("3"), QStringLiteral("1"));
        click(dialog, "Button1");
        EXPECT_EQ(
            messages.takeTexts(),
            std::vector<QString>{QStringLiteral("Позиция с такими параметрами уже заведена!")});
        EXPECT_EQ(records(), 1);
        // A refused save leaves the dialog in its entry phase, with the save button still on.
        EXPECT_TRUE(enabled(dialog, "Button1"));
        click(dialog, "Button2");
    });
    // The dialog tells which record it saved.
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(records(QStringLiteral("id=%1 and w_id=11").arg(*saved)), 1);
}

// Shift 3 and the day-off box together raise the price. Here 2.4 × 2 × 1.2 = 5.76, where the day
// off doubles the price (see the Saturday test) and shift 3 adds the 1.2.
TEST_F(EntryTest, PaintingNeedsAColourAndTheFactorsOfADayOffAndShift3Apply) {
    click(journal, "RadioButton3");
    child<QCheckBox>(journal, "CBox1")->setChecked(true);
    openDialog([&](TForm11&) {
        fill(12, 302, QStringLiteral("4"), QStringLiteral("2"));
        EXPECT_TRUE(enabled(dialog, "Edit5"));
        EXPECT_EQ(text(dialog, "Edit7"), QStringLiteral("5,76"));  // 2.4 * 2 * 1.2
        click(dialog, "Button1");
        // Painting with an empty colour fails the all-fields check, and nothing is written.
        EXPECT_EQ(messages.takeTexts(),
                  std::vector<QString>{QStringLiteral("Все поля должны быть заполнены!")});
        EXPECT_EQ(records(), 0);
        setText(dialog, "Edit5", QStringLiteral("3020"));
        click(dialog, "Button1");
        EXPECT_EQ(records(QStringLiteral("color=3020 and smena=3 and cena=5.76")), 1);

        // Picking a non-painting operation empties and disables the colour.
        click(dialog, "Button8");
        fill(12, 301, QStringLiteral("1"), QStringLiteral("1"));
        EXPECT_FALSE(enabled(dialog, "Edit5"));
        EXPECT_TRUE(text(dialog, "Edit5").isEmpty());
    });
}

// The journal is shown and moved so that its frame geometry is real. The dialog's centre must lie
// within 4 pixels (Manhattan distance) of the journal's centre. Equal minimum and maximum sizes,
// with no maximize button, make the border fixed.
TEST_F(EntryTest, TheDialogOpensOverTheJournalWithAFixedBorderAndItsOwnCaption) {
    journal->show();
    journal->move(40, 30);
    openDialog([&](TForm11& f) {
        const QPoint offset = f.frameGeometry().center() - journal->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
        EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(f.minimumSize(), f.maximumSize());
        EXPECT_EQ(f.windowHandle()->title(), QStringLiteral("Заведение новой позиции (11)"));
    });
    // The journal is hidden again so it does not stay on screen.
    journal->hide();
}

// The digit filter drops the letters and the comma from "1a2,b", leaving "12". Emptied quantity
// and hours then become "0" once the focus leaves the hours field.
TEST_F(EntryTest, EmptyQuantityTurnsIntoZeroAndTheKeyFilterTakesDigitsOnly) {
    openDialog([&](TForm11& f) {
        auto* quantity = child<QLineEdit>(f, "Edit3");
        quantity->setFocus();
        QTest::keyClicks(quantity, QStringLiteral("1a2,b"));
        EXPECT_EQ(quantity->text(), QStringLiteral("12"));
        setText(f, "Edit3", QString());
        setText(f, "Edit6", QString());
        leave(f, "Edit6");
        EXPECT_EQ(text(f, "Edit3"), QStringLiteral("0"));
        EXPECT_EQ(text(f, "Edit6"), QStringLiteral("0"));
    });
}

// For each number field holding "0", the focus first moves to Button3, so the click enters the
// field afresh. The click lands near the right end, past the text, yet typing 7 yields "7" and not
// "07": what is typed replaces the content.
TEST_F(EntryTest, ANumberFieldEnteredByClickOrTabIsReplacedByWhatIsTyped) {
    openDialog([&](TForm11& f) {
        f.activateWindow();
        // The short waits let the activation and focus events be delivered before the next step.
        QTest::qWait(10);
        for (const char* name : {"Edit3", "Edit4", "Edit6"}) {
            auto* e = child<QLineEdit>(f, name);
            e->setText(QStringLiteral("0"));
            child(f, "Button3")->setFocus();
            QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 4, e->height() / 2));
            QTest::qWait(10);
            QTest::keyClick(e, Qt::Key_7);
            EXPECT_EQ(e->text(), QStringLiteral("7")) << name;
        }
    });
}

// One refused entry: the texts typed into quantity, rejects and hours, and the single message
// expected.
struct NumberCase {
    const char* what;
    const char* quantity;
    const char* rejects;
    const char* hours;
    const char* message;
};

// A record that a month of the timesheets could not sum is refused with the limit it passes:
// 999999 pieces, 24 hours, an amount (quantity × "Цена итог") of 999999,99.
TEST_F(EntryTest, NumbersPastTheLimitsOrRejectsAboveTheQuantityAreRefusedBeforeAnyWrite) {
    // The cases include values past the int range (the largest int, a 20-digit rejects count, a
    // 12-digit hours count), and each still gets its limit message. In the amount case the
    // quantity, 800000, is under its own limit, but 800000 × 1.25 = 1000000 exceeds 999999.99.
    const NumberCase cases[] = {
        {"rejects above quantity", "5", "6", "1", "Брак не может быть больше количества!"},
        {"hours one above a day", "5", "0", "25", "Время не может быть больше 24!"},
        {"hours too large", "5", "0", "999999999999", "Время не может быть больше 24!"},
        {"quantity one above the limit", "1000000", "0", "1",
         "Кол-во не может быть больше 999999!"},
        {"quantity of the largest int", "2147483647", "0", "1",
         "Кол-во не может быть больше 999999!"},
        {"rejects too large", "5", "99999999999999999999", "1",
         "Брак не может быть больше 999999!"},
        {"amount past the limit", "800000", "0", "1",  // 800000 × 1,25 = 1000000
         "Сумма записи (кол-во × цена итог) не может быть больше 999999,99!"},
    };
    openDialog([&](TForm11& f) {
        for (const auto& c : cases) {
            fill(11, 301, QString::fromLatin1(c.quantity), QString::fromLatin1(c.hours));
            setText(f, "Edit4", QString::fromLatin1(c.rejects));
            click(f, "Button1");
            EXPECT_EQ(messages.takeTexts(), std::vector<QString>{QString::fromUtf8(c.message)})
                << c.what;
            // After each refusal the dialog stays in its entry phase, so the next case can be
            // typed at once.
            EXPECT_TRUE(enabled(&f, "Button1")) << c.what;  // still the entry phase
        }
        EXPECT_EQ(records(), 0);
        // Neither records nor timesheet rows exist, so every check runs before any write.
        EXPECT_EQ(count(QStringLiteral("accounts_dep.h_tabel")), 0);
        // At the limits the record is accepted: 799999 × 1,25 = 999998,75 in 24 hours, rejects
        // equal to the quantity.
        fill(11, 301, QStringLiteral("799999"), QStringLiteral("24"));
        setText(f, "Edit4", QStringLiteral("799999"));
        click(f, "Button1");
        EXPECT_EQ(records(QStringLiteral("kol_vo=799999 and brak=799999 and time=24")), 1);
    });
}

// The journal is loaded for Saturday 2024-07-20, which ticks the day-off box, and the picker is
// then set to Wednesday 2024-07-24 without Enter. "Добавить" must reload the journal for the
// picker's date before the dialog opens. Otherwise the day-off factor would double 1.25 to 2.5.
TEST_F(EntryTest, AddTakesTheDateThePickerHoldsAndLoadsTheJournalForItFirst) {
    // Saturday loaded; a Wednesday typed into the picker without Enter.
    today = QDate(2024, 7, 20);
    journal->FormActivate();
    auto* dayOff = child<QCheckBox>(journal, "CBox1");
    ASSERT_TRUE(dayOff->isChecked());
    // A record already on the Wednesday, shift 1, so the reloaded journal's first list shows
    // exactly one row.
    exec(
        QStringLiteral("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, data, "
                       "smena, time, ok) values (12, 101, 301, 1.25, 1, '2024-07-24', 1, 1, "
                       "'no')"));
    child<QDateEdit>(journal, "DateT")->setDate(QDate(2024, 7, 24));
    scripts.expect<TForm11>([&](TForm11& f) {
        // The journal shows the Wednesday and no day off, as the dialog prices it.
        EXPECT_FALSE(dayOff->isChecked());
        EXPECT_EQ(dm->Smena1.param(QStringLiteral("data")).toDate(), QDate(2024, 7, 24));
        EXPECT_EQ(dm->Smena1.recordCount(), 1);
        EXPECT_EQ(child<QDateEdit>(f, "DTimeP")->date(), QDate(2024, 7, 24));
        fill(11, 301, QStringLiteral("2"), QStringLiteral("1"));
        EXPECT_EQ(text(f, "Edit7"), QStringLiteral("1,25"));  // not doubled
        click(f, "Button1");
    });
    click(journal, "Button1");  // "Добавить"
    EXPECT_EQ(records(QStringLiteral("w_id=11 and data='2024-07-24' and cena=1.25")), 1);
}

// pg_terminate_backend, run from a separate connection, ends every other session on this database,
// the client's included, waiting up to 5000 ms. The first save reports the lost connection once
// and writes nothing. The second save, with the typed values kept, succeeds silently on a new
// connection.
TEST_F(EntryTest, ALostConnectionIsReportedOnceAndTheNextSaveWritesOnANewConnection) {
    openDialog([&](TForm11& f) {
        fill(11, 301, QStringLiteral("10"), QStringLiteral("8"));
        // Another session ends this one, as a server restart would.
        otherConnection()->scalar(
            QStringLiteral("select pg_terminate_backend(pid, 5000) from pg_stat_activity where "
                           "datname=current_database() and pid<>pg_backend_pid()"));
        click(f, "Button1");
        EXPECT_EQ(messages.takeTexts(), std::vector<QString>{kConnectionLostMessage});
        // Still in the entry phase, with what was typed.
        EXPECT_TRUE(enabled(&f, "Button1"));
        EXPECT_EQ(text(f, "Edit1"), QStringLiteral("Иванов Иван"));
        EXPECT_EQ(text(f, "Edit3"), QStringLiteral("10"));
        EXPECT_EQ(text(f, "Edit6"), QStringLiteral("8"));
        EXPECT_EQ(records(), 0);

        click(f, "Button1");
        EXPECT_TRUE(messages.take().empty());
        EXPECT_TRUE(f.isSaved());
        EXPECT_EQ(records(QStringLiteral("w_id=11 and kol_vo=10 and time=8")), 1);
        EXPECT_EQ(dm->Smena1.recordCount(), 1);
        click(f, "Button2");
    });
    // The timesheet rows of July 2024 must agree with the records after the retried save.
    EXPECT_EQ(hoursRowsDiffer(dm->ADO_DB, QDate(2024, 7, 22)), QString());
}

// One record is in shift 1 and one in shift 2. After the connection is killed, "Обновить" reads
// both lists again without any message, and the grid shows the single row.
TEST_F(EntryTest, AfterALostConnectionTheJournalReadsItsRowsAgainAtTheNextRefresh) {
    exec(
        QStringLiteral("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, data, "
                       "smena, time, ok) values (12, 101, 301, 1.25, 1, '2024-07-22', 1, 1, "
                       "'no'), (11, 101, 301, 1.25, 1, '2024-07-22', 2, 1, 'no')"));
    journal->FormActivate();
    ASSERT_EQ(dm->Smena1.recordCount(), 1);
    otherConnection()->scalar(
        QStringLiteral("select pg_terminate_backend(pid, 5000) from pg_stat_activity where "
                       "datname=current_database() and pid<>pg_backend_pid()"));
    click(journal, "Button8");  // "Обновить"
    EXPECT_TRUE(messages.take().empty());
    EXPECT_EQ(dm->Smena1.recordCount(), 1);
    EXPECT_EQ(dm->Smena2.recordCount(), 1);
    EXPECT_EQ(child<QAbstractItemView>(journal, "DBGrid2")->model()->rowCount(), 1);
}

// Adds four records on 2024-07-22, shift 1, and timesheet hours for both workers, then refreshes
// the journal. Record 9001 carries a six-decimal price to show the rounding. Record 9002 is a
// painting record that is already accepted. Records 9003 and 9004 are the special records the
// journal will not open.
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
        // Worker 11's 4 hours on the 22nd match the time of his only record, 9001.
        exec(
            QStringLiteral("insert into accounts_dep.h_tabel(w_id, smena, month, year, d22) values "
                           "(11,1,7,2024,4),(12,1,7,2024,3)"));
        click(journal, "Button8");  // "Обновить"
    }
    // The shift 1 list, which the journal shows by default.
    Dataset& list() { return dm->Smena1; }
    void goTo(int id) { ASSERT_TRUE(list().locate(QStringLiteral("id"), id)); }
    // A double-click on the current row of the journal, on screen.
    void doubleClickCurrentRow() {
        // doubleClickRow needs the journal on screen; it is hidden again afterwards.
        journal->show();
        doubleClickRow(journal, "DBGrid2", list().currentRow());
        journal->hide();
    }
};

TEST_F(JournalActionsTest, ChangeShowsTheRecordRoundedAndSavesInPlace) {
    goTo(9001);
    scripts.expect<TForm11>([&](TForm11& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Изменение данных о позиции (11)"));
        EXPECT_EQ(f.tag(), int(EditMode::Change));
        EXPECT_EQ(text(f, "Edit7"), QStringLiteral("0,1235"));
        EXPECT_EQ(text(f, "Edit9"), QStringLiteral("0,3704"));
        EXPECT_EQ(text(f, "Edit3"), QStringLiteral("3"));
        EXPECT_EQ(text(f, "Edit6"), QStringLiteral("4"));
        EXPECT_FALSE(enabled(&f, "Edit5"));
        setText(f, "Edit6", QStringLiteral("6"));
        click(f, "Button1");
        click(f, "Button2");
    });
    click(journal, "Button2");  // "Изменить"
    EXPECT_EQ(records(QStringLiteral("id=9001 and time=6 and cena=0.1235")), 1);
    EXPECT_EQ(records(), 4);
    EXPECT_EQ(scalar(QStringLiteral("select d22 from accounts_dep.h_tabel where w_id=11")).toInt(),
              6);
}

// An unchanged copy of 9002 matches the original and is refused. With colour 3020 it becomes a
// fifth record, not accepted, while 9002 keeps its colour and acceptance.
TEST_F(JournalActionsTest, CopyOfAnUnchangedRecordIsADuplicateAndWithAnotherColourANewRecord) {
    goTo(9002);
    scripts.expect<TForm11>([&](TForm11& f) {
        EXPECT_EQ(f.tag(), int(EditMode::Copy));
        EXPECT_TRUE(enabled(&f, "Edit5"));
        EXPECT_EQ(text(f, "Edit5"), QStringLiteral("9016"));
        click(f, "Button1");
        EXPECT_EQ(
            messages.takeTexts(),
            std::vector<QString>{QStringLiteral("Позиция с такими параметрами уже заведена!")});
        setText(f, "Edit5", QStringLiteral("3020"));
        click(f, "Button1");
        click(f, "Button2");
    });
    trigger(journal, "CopyItem");  // "Копия"
    // After the copy dialog closes, its tag reads 0.
    EXPECT_EQ(dialog->tag(), 0);
    EXPECT_EQ(records(), 5);
    EXPECT_EQ(records(QStringLiteral("color=3020 and w_id=12 and ok='no'")), 1);
    EXPECT_EQ(records(QStringLiteral("id=9002 and color=9016 and ok='да'")),
              1);  // the original stays
}

// The copy's base price comes from the copied record's own operation (301, lowest norm 1.25). It
// is not the 2.4 left from the earlier add dialog, and it stays 1.25 after the quantity field is
// left. The final price is still the record's own, rounded.
TEST_F(JournalActionsTest, CopyShowsTheBasePriceOfTheRecordsOwnOperation) {
    // An operation picked earlier in an add dialog (base price 2.4)...
    openDialog([&](TForm11& f) {
        fill(12, 302, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("5"));
        EXPECT_EQ(text(f, "Edit8"), QStringLiteral("2,4"));
        click(f, "Button2");
    });
    // ...then a copy of a record of operation 301, whose lowest norm price is 1.25.
    goTo(9001);
    scripts.expect<TForm11>([&](TForm11& f) {
        EXPECT_EQ(text(f, "Edit8"), QStringLiteral("1,25"));
        setText(f, "Edit3", QStringLiteral("4"));
        leave(f, "Edit3");
        EXPECT_EQ(text(f, "Edit8"), QStringLiteral("1,25"));
        EXPECT_EQ(text(f, "Edit7"), QStringLiteral("0,1235"));  // the record's own price
    });
    trigger(journal, "CopyItem");
}

// Neither "Изменить" nor "Копия" opens a dialog on the special records. On an empty shift,
// "Изменить", "Удалить" and a double-click on the grid open nothing and show no message.
TEST_F(JournalActionsTest, SpecialRecordsAreNotOpenedAndAnEmptyListDoesNothing) {
    for (int special : {9003, 9004}) {  // the painting operator's and an auxiliary worker's
        goTo(special);
        click(journal, "Button2");  // no dialog expected
        trigger(journal, "CopyItem");
    }
    EXPECT_EQ(scripts.shownCount(), 0);
    click(journal, "RadioButton2");  // an empty shift
    click(journal, "Button2");
    click(journal, "Button3");
    journal->show();
    QTest::mouseDClick(child<QAbstractItemView>(journal, "DBGrid2")->viewport(), Qt::LeftButton);
    journal->hide();
    EXPECT_EQ(scripts.shownCount(), 0);
    EXPECT_TRUE(messages.take().empty());
}

// Answering No keeps all four records and reopens the list on its first row. Answering Yes deletes
// 9001, and since it was worker 11's only record, his timesheet row disappears with it.
TEST_F(JournalActionsTest, DeleteAsksAndRecomputesTheHoursOnlyOnYes) {
    goTo(9001);
    messages.answer(false);
    click(journal, "Button3");  // "Удалить"
    auto shown = messages.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Удалить позицию из списка?"));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Удаление"));
    EXPECT_TRUE(shown[0].question);
    EXPECT_EQ(records(), 4);
    EXPECT_EQ(list().recNo(), 1);  // reopened on the first row

    goTo(9001);
    messages.answer(true);
    click(journal, "Button3");
    messages.take();
    EXPECT_EQ(records(QStringLiteral("id=9001")), 0);
    EXPECT_EQ(count(QStringLiteral("accounts_dep.h_tabel"), QStringLiteral("w_id=11")), 0);
    EXPECT_EQ(list().recordCount(), 3);
}

// For the administrator, each double-click flips the acceptance: 'no' to 'ok' and back, and 9002's
// 'да' to 'no', with the cursor staying on the row. After the journal is re-entered as a foreman,
// a double-click leaves 9001 at 'no'.
TEST_F(JournalActionsTest, DoubleClickTogglesAcceptanceExceptForTheForeman) {
    const struct {
        int id;
        const char* after;
    } cases[] = {{9001, "ok"}, {9001, "no"}, {9002, "no"}};
    for (const auto& c : cases) {
        goTo(c.id);
        doubleClickCurrentRow();
        EXPECT_EQ(scalar(QStringLiteral("select ok from accounts_dep.smena where id=%1").arg(c.id))
                      .toString(),
                  QString::fromUtf8(c.after));
        EXPECT_EQ(list().asInt(QStringLiteral("id")), c.id);  // the cursor stays on the row
    }
    journal->enter(QStringLiteral("kribonu"), Role::Foreman);
    goTo(9001);
    doubleClickCurrentRow();
    EXPECT_EQ(scalar(QStringLiteral("select ok from accounts_dep.smena where id=9001")).toString(),
              QStringLiteral("no"));
}
