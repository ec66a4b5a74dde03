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
#include "tests/support/modal.h"
#include "tests/support/testdb.h"
#include "ui/grid.h"

using namespace korvet;
using korvet::test::DbTest;
using korvet::test::ModalScripts;

namespace {
const QDate kSaturday(2024, 7, 20);
const QDate kWednesday(2024, 7, 24);
}  // namespace

class JournalTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        forms.DataModule6 = dm.get();
        journal = std::make_unique<TForm1>(forms);
        forms.Form1 = journal.get();
        journal->today = [this] { return today; };
        // What every login sets.
        for (int s = 1; s <= 4; ++s)
            dm->smenaQuery(s).setParam(QStringLiteral("ok"), QStringLiteral("ta"));
        worker = scalar(QStringLiteral(
                            "insert into accounts_dep.person (fio) values ('Иванов Иван Иванович') "
                            "returning id"))
                     .toInt();
    }
    void TearDown() override {
        journal.reset();
        DbTest::TearDown();
    }
    // A record of the worker on the reserved product and operation 7777.
    void addRecord(const QDate& d, int shift, const QString& okLiteral, int kolVo = 1) {
        exec(QStringLiteral("insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, "
                            "data, smena, color, time, ok) values (%1, 7777, 7777, 2.5, %2, 0, "
                            "'%3', %4, 0, 8, %5)")
                 .arg(worker)
                 .arg(kolVo)
                 .arg(d.toString(Qt::ISODate))
                 .arg(shift)
                 .arg(okLiteral));
    }
    int rows() { return journal->DBGrid2->model()->rowCount(); }
    QVariant cellData(int row, const QString& field, int role) {
        auto* model = journal->DBGrid2->datasetModel();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->columns()[c].field == field)
                return model->data(model->index(row, c), role);
        ADD_FAILURE() << "no column " << field.toStdString();
        return {};
    }
    static bool highlighted(const QWidget* w, const QColor& c) {
        return w->font().bold() && w->autoFillBackground() &&
               w->palette().color(QPalette::Window) == c;
    }
    static bool plain(const QWidget* w) { return !w->font().bold() && !w->autoFillBackground(); }

    Forms forms;
    std::unique_ptr<TForm1> journal;
    QDate today = kWednesday;
    int worker = 0;
};

TEST_F(JournalTest, ListsEveryRecordWithAnOkSetExceptTa) {
    for (const char* ok : {"'ok'", "'да'", "'no'", "'OK'", "''", "null", "'ta'"})
        addRecord(kWednesday, 1, QString::fromUtf8(ok));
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
    EXPECT_EQ(cellData(0, QStringLiteral("summa"), Qt::DisplayRole).toString(),
              QStringLiteral("2,5"));
    EXPECT_EQ(dm->Smena2.recordCount(), 1);
    EXPECT_EQ(dm->Smena1.param(QStringLiteral("data")).toDate(), kWednesday);
}

TEST_F(JournalTest, OkCellsAreBoldGreenWhenAcceptedAndBoldRedOtherwise) {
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
        EXPECT_EQ(cellData(r, QStringLiteral("ok"), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                      Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter);
        // Every other cell is drawn normally.
        EXPECT_FALSE(cellData(r, QStringLiteral("fio"), Qt::ForegroundRole).isValid());
        EXPECT_FALSE(cellData(r, QStringLiteral("fio"), Qt::FontRole).isValid());
    }
}

TEST_F(JournalTest, GridColumnsInOrderWithPrizeHidden) {
    auto* model = journal->DBGrid2->datasetModel();
    const QStringList titles = {"Фамилия И.О.", "Марка изделия", "Операция", "Вид",
                                "Цвет",         "Часы",          "Кол-во",   "Брак",
                                "Итого (р.)",   "Премия (%)",    "OK",       "Заведен"};
    const QStringList fields = {"fio",    "marka", "vid",   "nmn",   "color", "time",
                                "kol_vo", "brak",  "summa", "prize", "ok",    "vvod"};
    ASSERT_EQ(model->columnCount(), 12);
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
        EXPECT_EQ(model->columns()[c].field, fields[c]);
        EXPECT_EQ(journal->DBGrid2->isColumnHidden(c), fields[c] == QStringLiteral("prize"));
    }
    // Columns wide enough for their titles, the window wide enough for the grid.
    for (int c = 0; c < 12; ++c) {
        if (journal->DBGrid2->isColumnHidden(c))
            continue;
        QFont bold = journal->DBGrid2->font();
        bold.setBold(true);
        EXPECT_GE(journal->DBGrid2->columnWidth(c), QFontMetrics(bold).horizontalAdvance(titles[c]))
            << titles[c].toStdString();
    }
    EXPECT_GE(journal->width(), journal->DBGrid2->contentWidth());
    EXPECT_EQ(journal->windowTitle(), QStringLiteral("Табель"));
    EXPECT_EQ(journal->DBGrid2->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(JournalTest, ShiftButtonsSwitchTheGridWithoutReloading) {
    addRecord(kWednesday, 1, QStringLiteral("'no'"));
    addRecord(kWednesday, 3, QStringLiteral("'no'"));
    journal->FormActivate();
    EXPECT_EQ(journal->DBGrid2->dataset(), &dm->Smena1);
    EXPECT_TRUE(highlighted(journal->RadioButton1, journal::kShiftColor));

    // Records written elsewhere after the load do not show by switching alone.
    addRecord(kWednesday, 3, QStringLiteral("'no'"));
    addRecord(kWednesday, 1, QStringLiteral("'no'"));
    journal->RadioButton3->click();
    EXPECT_EQ(journal->currentShift, 3);
    EXPECT_EQ(journal->DBGrid2->dataset(), &dm->Smena3);
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(highlighted(journal->RadioButton3, journal::kShiftColor));
    for (QRadioButton* b : {journal->RadioButton1, journal->RadioButton2, journal->RadioButton4})
        EXPECT_TRUE(plain(b)) << b->text().toStdString();

    journal->RadioButton1->click();
    EXPECT_EQ(journal->currentShift, 1);
    EXPECT_EQ(rows(), 1);

    // "Обновить" reloads all four with their parameters.
    journal->Button8->click();
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(dm->Smena3.recordCount(), 2);
    EXPECT_EQ(journal->currentShift, 1);

    journal->RadioButton4->click();
    EXPECT_EQ(journal->currentShift, 4);
    EXPECT_EQ(journal->DBGrid2->dataset(), &dm->Smena4);
    EXPECT_TRUE(highlighted(journal->RadioButton4, journal::kShiftColor));
    EXPECT_TRUE(plain(journal->RadioButton1));
}

struct WeekendCase {
    const char* name;
    QDate today;
    bool checkedBefore;
    bool checkedAfter;
};

class JournalWeekend : public JournalTest, public ::testing::WithParamInterface<WeekendCase> {};

TEST_P(JournalWeekend, ActivationChecksTheDayOffOnAWeekendAndOtherwiseKeepsIt) {
    const WeekendCase& c = GetParam();
    today = c.today;
    journal->CBox1->setChecked(c.checkedBefore);
    journal->FormActivate();
    EXPECT_EQ(journal->CBox1->isChecked(), c.checkedAfter);
    EXPECT_EQ(journal->journalDate(), c.today);
    if (c.checkedAfter)
        EXPECT_TRUE(highlighted(journal->CBox1, journal::kDayOffColor));
    else
        EXPECT_TRUE(plain(journal->CBox1));
}

INSTANTIATE_TEST_SUITE_P(Days, JournalWeekend,
                         ::testing::Values(WeekendCase{"Saturday", kSaturday, false, true},
                                           WeekendCase{"Sunday", QDate(2024, 7, 21), false, true},
                                           WeekendCase{"Wednesday", kWednesday, false, false},
                                           WeekendCase{"WednesdayKeepsTheCheck", kWednesday, true,
                                                       true},
                                           WeekendCase{"Friday", QDate(2024, 7, 26), false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JournalTest, ChoosingADateInTheCalendarReloadsAndSetsTheDayOff) {
    addRecord(kSaturday, 1, QStringLiteral("'no'"));
    addRecord(kWednesday, 1, QStringLiteral("'no'"));
    addRecord(kWednesday, 1, QStringLiteral("'no'"));
    today = kSaturday;
    journal->FormActivate();
    EXPECT_TRUE(journal->CBox1->isChecked());
    EXPECT_EQ(rows(), 1);

    // Picking Wednesday in the calendar: the journal follows once the calendar closes.
    journal->show();
    QDateEdit* picker = journal->DateT;
    QTest::mouseClick(picker, Qt::LeftButton, {},
                      QPoint(picker->width() - 6, picker->height() / 2));
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_TRUE(calendar->window()->isVisible());
    EXPECT_EQ(rows(), 1);
    emit calendar->clicked(kWednesday);
    EXPECT_FALSE(calendar->window()->isVisible());
    EXPECT_EQ(journal->journalDate(), kWednesday);
    EXPECT_EQ(rows(), 2);
    for (int s = 1; s <= 4; ++s)
        EXPECT_EQ(dm->smenaQuery(s).param(QStringLiteral("data")).toDate(), kWednesday);
    EXPECT_FALSE(journal->CBox1->isChecked());
    EXPECT_TRUE(plain(journal->CBox1));
}

TEST_F(JournalTest, TypingADateChangesNothingUntilEnter) {
    addRecord(kSaturday, 2, QStringLiteral("'no'"));
    journal->FormActivate();
    journal->RadioButton2->click();
    EXPECT_EQ(rows(), 0);

    journal->DateT->setFocus();
    journal->DateT->setDate(kSaturday);  // as typed, without Enter
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(journal->CBox1->isChecked());

    QTest::keyClick(journal->DateT, Qt::Key_Return);
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(journal->CBox1->isChecked());
    EXPECT_TRUE(highlighted(journal->CBox1, journal::kDayOffColor));
}

TEST_F(JournalTest, ActivationReturnsToTodayAndKeepsTheShift) {
    addRecord(kWednesday, 3, QStringLiteral("'no'"));
    journal->FormActivate();
    journal->RadioButton3->click();
    journal->DateT->setDate(kSaturday);
    journal->DateTKeyPress();
    EXPECT_EQ(rows(), 0);

    // A window shown from the journal closes: the journal is activated again.
    journal->FormActivate();
    EXPECT_EQ(journal->journalDate(), kWednesday);
    EXPECT_EQ(journal->currentShift, 3);
    EXPECT_EQ(journal->DBGrid2->dataset(), &dm->Smena3);
    EXPECT_EQ(rows(), 1);
}

TEST_F(JournalTest, AFailingJournalQueryShowsTheServersErrorAndTheOthersStillOpen) {
    addRecord(kWednesday, 1, QStringLiteral("'no'"));
    addRecord(kWednesday, 4, QStringLiteral("'no'"));
    dm->Smena3.setSql(
        QStringLiteral("select * from accounts_dep.no_such_table where data=:data and ok<>:ok"));
    journal->FormActivate();

    const auto shown = messages.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("no_such_table")))
        << shown[0].text.toStdString();
    EXPECT_EQ(shown[0].icon, msg::Icon::Error);
    EXPECT_FALSE(dm->Smena3.isOpen());
    EXPECT_TRUE(dm->Smena1.isOpen());
    EXPECT_TRUE(dm->Smena4.isOpen());
    EXPECT_EQ(dm->Smena4.recordCount(), 1);

    journal->RadioButton3->click();
    EXPECT_EQ(rows(), 0);
    journal->RadioButton1->click();
    EXPECT_EQ(rows(), 1);

    // "Обновить" tries again and reports again.
    journal->Button8->click();
    EXPECT_EQ(messages.take().size(), 1u);
}

TEST_F(JournalTest, ExitAndEscCloseTheJournal) {
    for (int way = 0; way < 3; ++way) {
        journal->show();
        ASSERT_TRUE(journal->isVisible());
        if (way == 0)
            journal->Button4->click();
        if (way == 1)
            journal->ExitItem->trigger();
        if (way == 2)
            QTest::keyClick(journal->DBGrid2, Qt::Key_Escape);
        EXPECT_FALSE(journal->isVisible()) << way;
    }
}

TEST_F(JournalTest, ControlsWhoseWindowsAreNotThereYetAreHidden) {
    journal->connectWindows();
    // Without the entry dialog: no adding, changing or copying; deleting needs no window.
    for (QPushButton* b : {journal->Button1, journal->Button2, journal->Button7, journal->Button5})
        EXPECT_TRUE(b->isHidden()) << b->text().toStdString();
    EXPECT_FALSE(journal->CopyItem->isVisible());
    EXPECT_FALSE(journal->Button3->isHidden());
    EXPECT_FALSE(journal->Button8->isHidden());
    EXPECT_FALSE(journal->Button4->isHidden());
    EXPECT_TRUE(journal->ExitItem->isVisible());
    EXPECT_FALSE(journal->ImportItem->isVisible());
    EXPECT_EQ(journal->ImportItem->text(), QStringLiteral("Импорт"));
    // A menu shows only with an item to offer.
    for (QMenu* m : {journal->ReferenceMenu, journal->TabelMenu, journal->ReportsMenu}) {
        bool anyItem = false;
        for (QAction* a : m->actions())
            anyItem = anyItem || a->isVisible();
        EXPECT_EQ(m->menuAction()->isVisible(), anyItem) << m->title().toStdString();
    }
    EXPECT_EQ(journal->RadioButton4->text(), QStringLiteral("Переработка"));
    EXPECT_EQ(journal->Button5->text(), QStringLiteral("Ср.сд./хоз. работы"));
    EXPECT_EQ(journal->CopyItem->text(), QStringLiteral("Копия"));
}

TEST_F(JournalTest, ReferenceMenuOpensTheListsInListModeAndTheJournalReturnsToToday) {
    TForm3 form3(forms);
    TForm4 form4(forms);
    TForm5 form5(forms);
    TForm8 form8(forms);
    TForm26 form26(forms);
    forms.Form3 = &form3;
    forms.Form4 = &form4;
    forms.Form5 = &form5;
    forms.Form8 = &form8;
    forms.Form26 = &form26;
    journal->connectWindows();
    EXPECT_TRUE(journal->ReferenceMenu->menuAction()->isVisible());
    EXPECT_FALSE(journal->TabelMenu->menuAction()->isVisible());
    const std::vector<std::pair<QAction*, QString>> items = {
        {journal->N1, QStringLiteral("Рабочие")},
        {journal->N3, QStringLiteral("Изделия")},
        {journal->N4, QStringLiteral("Цены")},
        {journal->N6, QStringLiteral("Операции")},
        {journal->N8, QStringLiteral("Ном. группы")}};
    for (const auto& [item, text] : items) {
        EXPECT_TRUE(item->isVisible()) << text.toStdString();
        EXPECT_EQ(item->text(), text);
    }

    addRecord(kWednesday, 1, QStringLiteral("'no'"));
    journal->FormActivate();
    journal->DateT->setDate(kSaturday);
    journal->DateTKeyPress();
    EXPECT_EQ(rows(), 0);

    ModalScripts scripts;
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
        item.first->trigger();
    EXPECT_TRUE(scripts.allShown());
    // Back from a list the journal shows today again.
    EXPECT_EQ(journal->journalDate(), kWednesday);
    EXPECT_EQ(rows(), 1);
}

TEST_F(JournalTest, RecordActionsAreHookedWithTheEntryDialog) {
    TForm11 form11(forms);
    forms.Form11 = &form11;
    journal->connectWindows();
    for (QPushButton* b : {journal->Button1, journal->Button2, journal->Button3})
        EXPECT_FALSE(b->isHidden()) << b->text().toStdString();
    EXPECT_TRUE(journal->CopyItem->isVisible());

    addRecord(kWednesday, 1, QStringLiteral("'no'"));
    journal->show();
    journal->FormActivate();
    ASSERT_EQ(rows(), 1);
    const QRect cell = journal->DBGrid2->visualRect(journal->DBGrid2->model()->index(0, 0));
    QTest::mouseDClick(journal->DBGrid2->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(cellData(0, QStringLiteral("ok"), Qt::DisplayRole).toString(), QStringLiteral("ok"));
    EXPECT_EQ(cellData(0, QStringLiteral("ok"), Qt::ForegroundRole).value<QColor>(),
              journal::kAcceptedColor);

    ModalScripts scripts;
    scripts.expect<TForm11>([](TForm11& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Заведение новой позиции (11)"));
        f.reject();
    });
    journal->Button1->click();
    EXPECT_TRUE(scripts.allShown());
}

TEST_F(JournalTest, TheBoldShiftAndDayOffDoNotMoveTheirNeighbours) {
    journal->show();
    auto positions = [&] {
        journal->layout()->activate();
        return std::vector<int>{journal->RadioButton2->x(), journal->RadioButton3->x(),
                                journal->RadioButton4->x(), journal->CBox1->x(),
                                journal->DateT->x()};
    };
    const std::vector<int> first = positions();
    for (QRadioButton* b : {journal->RadioButton2, journal->RadioButton3, journal->RadioButton4,
                            journal->RadioButton1}) {
        b->click();
        EXPECT_EQ(positions(), first) << b->text().toStdString();
    }
    journal->CBox1->setChecked(true);
    EXPECT_TRUE(journal->CBox1->font().bold());
    EXPECT_EQ(positions(), first);
}

TEST_F(JournalTest, TheJournalHasAFixedBorder) {
    journal->show();
    EXPECT_FALSE(journal->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(journal->minimumSize(), journal->maximumSize());
    EXPECT_EQ(journal->windowHandle()->title(), QStringLiteral("Табель"));
}
