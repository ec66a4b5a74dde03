// The shift journal against a real database: which records are listed, the acceptance colours,
// the shift buttons, the day-off rule, the date picker, the refresh, the activation rule, a
// failing journal query, and the controls shown before their windows exist.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLayout>
#include <QTest>
#include <QWindow>

#include "data/datamodule.h"
#include "journal/journal_view.h"
#include "journal/tform1.h"
#include "journal/tform11.h"
#include "reference/tform26.h"
#include "reference/tform3.h"
#include "reference/tform4.h"
#include "reference/tform5.h"
#include "reference/tform8.h"
#include "tests/journal/journal_fixture.h"
#include "ui/grid.h"

using namespace korvet;
using namespace korvet::test;

namespace {
// Drives the shift journal window against a real database. JournalTest inserts one worker in
// SetUp, writes shift records through addRecord, calls FormActivate, then clicks controls by
// object name and reads the grid through the dataset model behind DBGrid2. Each of the four shift
// buttons points the grid at its own query, Smena1 to Smena4, and all four take the journal date
// as their data parameter. So a shift switch shows what was last loaded, while Button8 or a
// committed date reloads them. The fixture's today value is the date activation returns to, and
// kSaturday and kWednesday fall in one week so weekend and weekday cases sit side by side.
const QDate kSaturday(2024, 7, 20);
// A weekday in the same week as kSaturday; SetUp makes it today, so a plain activation lands on a
// date whose day-off box stays unchecked.
const QDate kWednesday(2024, 7, 24);
}  // namespace

class JournalTest : public JournalWindowsTest {
protected:
    // Every test starts with today on Wednesday and one freshly inserted worker, whose id every
    // addRecord then uses.
    void SetUp() override {
        JournalWindowsTest::SetUp();
        today = kWednesday;
        // The returning clause hands back the generated id, so records can name this worker
        // without knowing the sequence.
        worker = scalar(QStringLiteral(
                            "insert into accounts_dep.person (fio) values ('Иванов Иван Иванович') "
                            "returning id"))
                     .toInt();
    }
    // A record of the worker on the reserved product and operation 7777.
    void addRecord(const QDate& d, int shift, const QString& okLiteral, int kolVo = 1) {
        // Price 2.5 with kolVo 1 and no brak is what gives the summa of 2,50 read in the first
        // test. okLiteral is pasted into the SQL unquoted, so callers pass the quotes themselves
        // and can pass null.
        exec(QStringLiteral("insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, "
                            "data, smena, color, time, ok) values (%1, 7777, 7777, 2.5, %2, 0, "
                            "'%3', %4, 0, 8, %5)")
                 .arg(worker)
                 .arg(kolVo)
                 .arg(d.toString(Qt::ISODate))
                 .arg(shift)
                 .arg(okLiteral));
    }
    DbGrid* grid() { return child<DbGrid>(journal, "DBGrid2"); }
    QWidget* widget(const char* name) { return child(journal, name); }
    // Counts the rows of whichever dataset the grid shows now, which changes with the shift
    // buttons.
    int rows() { return grid()->model()->rowCount(); }
    // Finds the column by its field name rather than its position, so lookups follow the model's
    // column order; an unknown field records a test failure and returns an invalid QVariant.
    QVariant cellData(int row, const QString& field, int role) {
        auto* model = grid()->datasetModel();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->columns()[c].field == field)
                return model->data(model->index(row, c), role);
        ADD_FAILURE() << "no column " << field.toStdString();
        return {};
    }
    // The marking used for the chosen shift and the checked day-off: bold text on a filled
    // background of the given colour. plain requires both to be off, so a leftover fill or bold
    // font fails it.
    static bool highlighted(const QWidget* w, const QColor& c) {
        return w->font().bold() && w->autoFillBackground() &&
               w->palette().color(QPalette::Window) == c;
    }
    static bool plain(const QWidget* w) { return !w->font().bold() && !w->autoFillBackground(); }
    // Enter is what commits a typed date; setDate alone only changes the editor's value.
    void pressEnterOnDate() { QTest::keyClick(widget("DateT"), Qt::Key_Return); }
    void setDate(const QDate& d) { child<QDateEdit>(journal, "DateT")->setDate(d); }
    bool dayOff() { return child<QCheckBox>(journal, "CBox1")->isChecked(); }

    int worker = 0;
};

TEST_F(JournalTest, ListsEveryRecordWithAnOkSetExceptTa) {
    // Seven ok values on Wednesday, shift 1, give five rows: the null one drops out along with
    // 'ta', while the empty string stays, which is why the sorted list starts with an empty
    // string.
    for (const char* ok : {"'ok'", "'да'", "'no'", "'OK'", "''", "null", "'ta'"})
        addRecord(kWednesday, 1, QString::fromUtf8(ok));
    // The shift 2 and Saturday records below must stay out of the shift 1 grid.
    addRecord(kWednesday, 2, QStringLiteral("'ok'"));  // another shift
    addRecord(kSaturday, 1, QStringLiteral("'ok'"));   // another date
    journal->FormActivate();

    ASSERT_EQ(rows(), 5);
    QStringList oks;
    for (int r = 0; r < rows(); ++r)
        oks << cellData(r, QStringLiteral("ok"), Qt::DisplayRole).toString();
    oks.sort();
    EXPECT_EQ(oks, (QStringList{QString(), QStringLiteral("OK"), QStringLiteral("no"),
                                QStringLiteral("ok"), QStringLiteral("да")}));
    EXPECT_EQ(cellData(0, QStringLiteral("fio"), Qt::DisplayRole).toString(),
              QStringLiteral("Иванов Иван Иванович"));
    // 2.5 × (1 − 0) shown with two decimals and a comma separator.
    EXPECT_EQ(cellData(0, QStringLiteral("summa"), Qt::DisplayRole).toString(),
              QStringLiteral("2,50"));
    // The shift 2 record landed in Smena2, so activation loaded the other shifts' queries too, and
    // Smena1 carries the journal date as its data parameter.
    EXPECT_EQ(dm->Smena2.recordCount(), 1);
    EXPECT_EQ(dm->Smena1.param(QStringLiteral("data")).toDate(), kWednesday);
}

TEST_F(JournalTest, OkCellsAreBoldGreenWhenAcceptedAndBoldRedOtherwise) {
    // Only the exact lowercase 'ok' and 'да' count as accepted, so 'OK', 'Да' and the empty string
    // must come out in the not-accepted colour.
    for (const char* ok : {"'ok'", "'да'", "'no'", "'OK'", "'Да'", "''"})
        addRecord(kWednesday, 1, QString::fromUtf8(ok));
    journal->FormActivate();
    ASSERT_EQ(rows(), 6);
    for (int r = 0; r < rows(); ++r) {
        const QString ok = cellData(r, QStringLiteral("ok"), Qt::DisplayRole).toString();
        const bool accepted = ok == QStringLiteral("ok") || ok == QStringLiteral("да");
        EXPECT_EQ(cellData(r, QStringLiteral("ok"), Qt::ForegroundRole).value<QColor>(),
                  accepted ? journal::kAcceptedColor : journal::kNotAcceptedColor)
            << ok.toStdString();
        EXPECT_TRUE(cellData(r, QStringLiteral("ok"), Qt::FontRole).value<QFont>().bold());
        // Only the horizontal bits are compared, so any vertical alignment the model adds does not
        // matter.
        EXPECT_EQ(cellData(r, QStringLiteral("ok"), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                      Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter);
        // Every other cell is drawn normally.
        EXPECT_FALSE(cellData(r, QStringLiteral("fio"), Qt::ForegroundRole).isValid());
        EXPECT_FALSE(cellData(r, QStringLiteral("fio"), Qt::FontRole).isValid());
    }
}

TEST_F(JournalTest, GridColumnsInOrderWithPrizeHidden) {
    auto* model = grid()->datasetModel();
    const QStringList titles = {"Фамилия И.О.", "Марка изделия", "Операция", "Вид",
                                "Цвет",         "Часы",          "Кол-во",   "Брак",
                                "Итого (р.)",   "Премия (%)",    "OK",       "Заведен"};
    const QStringList fields = {"fio",    "marka", "vid",   "nmn",   "color", "time",
                                "kol_vo", "brak",  "summa", "prize", "ok",    "vvod"};
    // Twelve columns in a fixed order; prize is present in the model but hidden in the view.
    ASSERT_EQ(model->columnCount(), 12);
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
        EXPECT_EQ(model->columns()[c].field, fields[c]);
        EXPECT_EQ(grid()->isColumnHidden(c), fields[c] == QStringLiteral("prize"));
    }
    // Columns wide enough for their titles, the window wide enough for the grid.
    for (int c = 0; c < 12; ++c) {
        if (grid()->isColumnHidden(c))
            continue;
        // Widths are measured against the bold font, the wider of the two, so each visible column
        // must fit its title drawn bold.
        QFont bold = grid()->font();
        bold.setBold(true);
        EXPECT_GE(grid()->columnWidth(c), QFontMetrics(bold).horizontalAdvance(titles[c]))
            << titles[c].toStdString();
    }
    // contentWidth is the grid's total width; the window must be at least that wide so no column
    // is cut off.
    EXPECT_GE(journal->width(), grid()->contentWidth());
    EXPECT_EQ(journal->windowTitle(), QStringLiteral("Табель"));
    // No edit trigger opens an in-place editor on the grid.
    EXPECT_EQ(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(JournalTest, ShiftButtonsSwitchTheGridWithoutReloading) {
    // At load, shift 1 and shift 3 each have one Wednesday record.
    addRecord(kWednesday, 1, QStringLiteral("'no'"));
    addRecord(kWednesday, 3, QStringLiteral("'no'"));
    journal->FormActivate();
    EXPECT_EQ(grid()->dataset(), &dm->Smena1);
    EXPECT_TRUE(highlighted(widget("RadioButton1"), journal::kShiftColor));

    // Records written elsewhere after the load do not show by switching alone.
    addRecord(kWednesday, 3, QStringLiteral("'no'"));
    // After these two inserts the database holds two records each for shifts 1 and 3, yet the
    // loaded queries still hold one each.
    addRecord(kWednesday, 1, QStringLiteral("'no'"));
    // The button only repoints the grid at Smena3, which is why it still shows one row.
    click(journal, "RadioButton3");
    EXPECT_EQ(journal->currentShift(), 3);
    EXPECT_EQ(grid()->dataset(), &dm->Smena3);
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(highlighted(widget("RadioButton3"), journal::kShiftColor));
    // Only the chosen shift button is marked; the other three must lose both the bold font and the
    // fill.
    for (const char* b : {"RadioButton1", "RadioButton2", "RadioButton4"})
        EXPECT_TRUE(plain(widget(b))) << b;

    click(journal, "RadioButton1");
    EXPECT_EQ(journal->currentShift(), 1);
    EXPECT_EQ(rows(), 1);

    // "Обновить" reloads all four with their parameters.
    click(journal, "Button8");
    // After the reload shift 1 shows 2 rows, and Smena3, though not on screen, also holds 2, while
    // the chosen shift stays 1.
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(dm->Smena3.recordCount(), 2);
    EXPECT_EQ(journal->currentShift(), 1);

    // The fourth button is checked as well, since it has no records here and only the marking and
    // dataset change.
    click(journal, "RadioButton4");
    EXPECT_EQ(journal->currentShift(), 4);
    EXPECT_EQ(grid()->dataset(), &dm->Smena4);
    EXPECT_TRUE(highlighted(widget("RadioButton4"), journal::kShiftColor));
    EXPECT_TRUE(plain(widget("RadioButton1")));
}

// One row of the day-off table: the day activation treats as today, the box state set beforehand
// and the state expected after.
struct WeekendCase {
    const char* name;
    QDate today;
    bool checkedBefore;
    bool checkedAfter;
};

class JournalWeekend : public JournalTest, public ::testing::WithParamInterface<WeekendCase> {};

TEST_P(JournalWeekend, ActivationChecksTheDayOffOnAWeekendAndOtherwiseKeepsIt) {
    const WeekendCase& c = GetParam();
    // Setting today before FormActivate is what makes activation take this date as the journal
    // date.
    today = c.today;
    // Set before activation to show that activation checks the box on a weekend and leaves an
    // already checked box alone on a weekday.
    child<QCheckBox>(journal, "CBox1")->setChecked(c.checkedBefore);
    journal->FormActivate();
    EXPECT_EQ(dayOff(), c.checkedAfter);
    EXPECT_EQ(journal->journalDate(), c.today);
    if (c.checkedAfter)
        EXPECT_TRUE(highlighted(widget("CBox1"), journal::kDayOffColor));
    else
        EXPECT_TRUE(plain(widget("CBox1")));
}

// Sunday and Friday fall in the same week as the named constants; the lambda turns each case's
// name field into its test name.
INSTANTIATE_TEST_SUITE_P(Days, JournalWeekend,
                         ::testing::Values(WeekendCase{"Saturday", kSaturday, false, true},
                                           WeekendCase{"Sunday", QDate(2024, 7, 21), false, true},
                                           WeekendCase{"Wednesday", kWednesday, false, false},
                                           WeekendCase{"WednesdayKeepsTheCheck", kWednesday, true,
                                                       true},
                                           WeekendCase{"Friday", QDate(2024, 7, 26), false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JournalTest, ChoosingADateInTheCalendarReloadsAndSetsTheDayOff) {
    // One Saturday record and two Wednesday ones, all shift 1, so the row count tells which date
    // is loaded: 1 for Saturday, 2 for Wednesday.
    addRecord(kSaturday, 1, QStringLiteral("'no'"));
    addRecord(kWednesday, 1, QStringLiteral("'no'"));
    addRecord(kWednesday, 1, QStringLiteral("'no'"));
    today = kSaturday;
    journal->FormActivate();
    EXPECT_TRUE(dayOff());
    EXPECT_EQ(rows(), 1);

    // Picking Wednesday in the calendar: the journal follows once the calendar closes.
    journal->show();
    auto* picker = child<QDateEdit>(journal, "DateT");
    // The click lands 6 pixels inside the right edge at half height, over the editor's drop-down
    // button, to open the calendar popup.
    QTest::mouseClick(picker, Qt::LeftButton, {},
                      QPoint(picker->width() - 6, picker->height() / 2));
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_TRUE(calendar->window()->isVisible());
    // While the popup is open nothing has reloaded yet.
    EXPECT_EQ(rows(), 1);
    // The clicked signal closes the popup; only after that do all four queries get Wednesday and
    // the day-off box follow the weekday.
    emit calendar->clicked(kWednesday);
    EXPECT_FALSE(calendar->window()->isVisible());
    EXPECT_EQ(journal->journalDate(), kWednesday);
    EXPECT_EQ(rows(), 2);
    for (int s = 1; s <= 4; ++s)
        EXPECT_EQ(dm->smenaQuery(s).param(QStringLiteral("data")).toDate(), kWednesday);
    EXPECT_FALSE(dayOff());
    EXPECT_TRUE(plain(widget("CBox1")));
    journal->hide();
}

TEST_F(JournalTest, TypingADateChangesNothingUntilEnter) {
    // The only shift 2 record is on Saturday, so shift 2 of Wednesday starts empty.
    addRecord(kSaturday, 2, QStringLiteral("'no'"));
    journal->FormActivate();
    click(journal, "RadioButton2");
    EXPECT_EQ(rows(), 0);

    // Focus sits in the date editor, as when a user types into it.
    widget("DateT")->setFocus();
    setDate(kSaturday);  // as typed, without Enter
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(dayOff());

    // Enter commits Saturday: its shift 2 record appears and, being a weekend, the day-off box is
    // checked and highlighted.
    pressEnterOnDate();
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(dayOff());
    EXPECT_TRUE(highlighted(widget("CBox1"), journal::kDayOffColor));
}

TEST_F(JournalTest, ActivationReturnsToTodayAndKeepsTheShift) {
    addRecord(kWednesday, 3, QStringLiteral("'no'"));
    journal->FormActivate();
    click(journal, "RadioButton3");
    // Moving to Saturday leaves shift 3 empty, so the return to today shows as the row count going
    // from 0 back to 1.
    setDate(kSaturday);
    pressEnterOnDate();
    EXPECT_EQ(rows(), 0);

    // A window shown from the journal closes: the journal is activated again.
    journal->FormActivate();
    // Reactivation brings back today's date but keeps the chosen shift and its dataset.
    EXPECT_EQ(journal->journalDate(), kWednesday);
    EXPECT_EQ(journal->currentShift(), 3);
    EXPECT_EQ(grid()->dataset(), &dm->Smena3);
    EXPECT_EQ(rows(), 1);
}

TEST_F(JournalTest, AFailingJournalQueryShowsTheServersErrorAndTheOthersStillOpen) {
    addRecord(kWednesday, 1, QStringLiteral("'no'"));
    addRecord(kWednesday, 4, QStringLiteral("'no'"));
    // Only Smena3 gets a query on a missing table, with the same :data and :ok parameters, so only
    // the table name is wrong.
    dm->Smena3.setSql(
        QStringLiteral("select * from accounts_dep.no_such_table where data=:data and ok<>:ok"));
    journal->FormActivate();

    const auto shown = messages.take();
    // Exactly one error box for the one failing query, and its text carries the server's message
    // naming the table.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("no_such_table")))
        << shown[0].text.toStdString();
    EXPECT_EQ(shown[0].icon, msg::Icon::Error);
    // The failure does not stop the rest: Smena1 and Smena4 open and Smena4 holds its one record.
    EXPECT_FALSE(dm->Smena3.isOpen());
    EXPECT_TRUE(dm->Smena1.isOpen());
    EXPECT_TRUE(dm->Smena4.isOpen());
    EXPECT_EQ(dm->Smena4.recordCount(), 1);

    click(journal, "RadioButton3");
    // The failed shift shows an empty grid.
    EXPECT_EQ(rows(), 0);
    click(journal, "RadioButton1");
    EXPECT_EQ(rows(), 1);

    // "Обновить" tries again and reports again.
    click(journal, "Button8");
    // Each reload repeats the failing query and so its single message.
    EXPECT_EQ(messages.take().size(), 1u);
}

TEST_F(JournalTest, ExitAndEscCloseTheJournal) {
    // Three ways out are tried in turn on the same window: Button4, the ExitItem action and Escape
    // on the grid; each must hide the shown journal.
    for (int way = 0; way < 3; ++way) {
        journal->show();
        ASSERT_TRUE(journal->isVisible());
        if (way == 0)
            click(journal, "Button4");
        if (way == 1)
            trigger(journal, "ExitItem");
        if (way == 2)
            QTest::keyClick(grid(), Qt::Key_Escape);
        EXPECT_FALSE(journal->isVisible()) << way;
    }
}

TEST_F(JournalTest, ControlsWhoseWindowsAreNotThereYetAreHidden) {
    // A journal whose program has no other window.
    Forms alone;
    // Only the data module is given, so the journal has no other window to hook and connectWindows
    // must hide what would open one.
    alone.DataModule6 = dm.get();
    TForm1 j(alone);
    j.connectWindows();
    // Without the entry dialog: no adding, changing or copying; deleting needs no window.
    for (const char* b : {"Button1", "Button2", "Button7", "Button5"})
        EXPECT_TRUE(child(j, b)->isHidden()) << b;
    EXPECT_FALSE(child<QAction>(j, "CopyItem")->isVisible());
    // Delete, refresh and exit need no other window and stay shown.
    for (const char* b : {"Button3", "Button8", "Button4"})
        EXPECT_FALSE(child(j, b)->isHidden()) << b;
    EXPECT_TRUE(child<QAction>(j, "ExitItem")->isVisible());
    // ImportItem is hidden here but keeps its caption.
    EXPECT_FALSE(child<QAction>(j, "ImportItem")->isVisible());
    EXPECT_EQ(child<QAction>(j, "ImportItem")->text(), QStringLiteral("Импорт"));
    // A menu shows only with an item to offer.
    for (const char* name : {"ReferenceMenu", "TabelMenu", "ReportsMenu"}) {
        // Each menu's own action must be visible exactly when at least one of its items is, so an
        // emptied menu leaves the menu bar.
        const QMenu* m = child<QMenu>(j, name);
        bool anyItem = false;
        for (QAction* a : m->actions())
            anyItem = anyItem || a->isVisible();
        EXPECT_EQ(m->menuAction()->isVisible(), anyItem) << name;
    }
    EXPECT_EQ(child<QRadioButton>(j, "RadioButton4")->text(), QStringLiteral("Переработка"));
    EXPECT_EQ(child<QPushButton>(j, "Button5")->text(), QStringLiteral("Ср.сд./хоз. работы"));
    EXPECT_EQ(child<QAction>(j, "CopyItem")->text(), QStringLiteral("Копия"));
}

TEST_F(JournalTest, ReferenceMenuOpensTheListsInListModeAndTheJournalReturnsToToday) {
    // In the full program the reference lists exist, so their menu shows.
    EXPECT_TRUE(child<QMenu>(journal, "ReferenceMenu")->menuAction()->isVisible());
    const std::vector<std::pair<const char*, QString>> items = {
        {"N1", QStringLiteral("Рабочие")},
        {"N3", QStringLiteral("Изделия")},
        {"N4", QStringLiteral("Цены")},
        {"N6", QStringLiteral("Операции")},
        {"N8", QStringLiteral("Ном. группы")}};
    for (const auto& [item, caption] : items) {
        EXPECT_TRUE(child<QAction>(journal, item)->isVisible()) << item;
        EXPECT_EQ(child<QAction>(journal, item)->text(), caption);
    }

    addRecord(kWednesday, 1, QStringLiteral("'no'"));
    journal->FormActivate();
    // The journal is moved to Saturday first so the return to today afterwards shows as the row
    // count going from 0 to 1.
    setDate(kSaturday);
    pressEnterOnDate();
    EXPECT_EQ(rows(), 0);

    // One script per reference list, in the order the items are triggered below; each expects tag
    // 0, list mode, and closes by reject.
    scripts.expect<TForm5>([](TForm5& f) {
        EXPECT_EQ(f.tag(), 0);
        f.reject();
    });
    scripts.expect<TForm3>([](TForm3& f) {
        EXPECT_EQ(f.tag(), 0);
        f.reject();
    });
    scripts.expect<TForm4>([](TForm4& f) {
        EXPECT_EQ(f.tag(), 0);
        f.reject();
    });
    scripts.expect<TForm8>([](TForm8& f) {
        EXPECT_EQ(f.tag(), 0);
        f.reject();
    });
    scripts.expect<TForm26>([](TForm26& f) {
        EXPECT_EQ(f.tag(), 0);
        f.reject();
    });
    for (const auto& item : items)
        trigger(journal, item.first);
    // Every queued window must have been shown.
    EXPECT_TRUE(scripts.allShown());
    // Back from a list the journal shows today again.
    EXPECT_EQ(journal->journalDate(), kWednesday);
    EXPECT_EQ(rows(), 1);
}

TEST_F(JournalTest, RecordActionsAreHookedWithTheEntryDialog) {
    for (const char* b : {"Button1", "Button2", "Button3"})
        EXPECT_FALSE(widget(b)->isHidden()) << b;
    EXPECT_TRUE(child<QAction>(journal, "CopyItem")->isVisible());

    addRecord(kWednesday, 1, QStringLiteral("'no'"));
    journal->show();
    journal->FormActivate();
    ASSERT_EQ(rows(), 1);
    // Double-clicking the 'no' row turns its ok to 'ok', and the cell takes the accepted colour at
    // once.
    doubleClickRow(journal, "DBGrid2", 0);
    EXPECT_EQ(cellData(0, QStringLiteral("ok"), Qt::DisplayRole).toString(), QStringLiteral("ok"));
    EXPECT_EQ(cellData(0, QStringLiteral("ok"), Qt::ForegroundRole).value<QColor>(),
              journal::kAcceptedColor);

    // Button1 opens the entry dialog with the new-record caption.
    scripts.expect<TForm11>([](TForm11& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Заведение новой позиции (11)"));
        f.reject();
    });
    click(journal, "Button1");
    EXPECT_TRUE(scripts.allShown());
    journal->hide();
}

TEST_F(JournalTest, TheBoldShiftAndDayOffDoNotMoveTheirNeighbours) {
    journal->show();
    auto positions = [&] {
        // Forces the layout to run before the positions are read, so a size change caused by the
        // bold font shows up at once.
        journal->layout()->activate();
        return std::vector<int>{widget("RadioButton2")->x(), widget("RadioButton3")->x(),
                                widget("RadioButton4")->x(), widget("CBox1")->x(),
                                widget("DateT")->x()};
    };
    const std::vector<int> first = positions();
    // Each shift is chosen in turn, ending on the first; the bold marking must not widen a button
    // so much that the controls after it move.
    for (const char* b : {"RadioButton2", "RadioButton3", "RadioButton4", "RadioButton1"}) {
        click(journal, b);
        EXPECT_EQ(positions(), first) << b;
    }
    // Checking the box directly makes it bold too, and that also must leave the row of controls in
    // place.
    child<QCheckBox>(journal, "CBox1")->setChecked(true);
    EXPECT_TRUE(widget("CBox1")->font().bold());
    EXPECT_EQ(positions(), first);
    journal->hide();
}

TEST_F(JournalTest, TheJournalHasAFixedBorder) {
    journal->show();
    EXPECT_FALSE(journal->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes keep the window from being resized; together with the
    // missing maximize hint this is the fixed border.
    EXPECT_EQ(journal->minimumSize(), journal->maximumSize());
    // The native window's title must match the widget's.
    EXPECT_EQ(journal->windowHandle()->title(), QStringLiteral("Табель"));
    journal->hide();
}
