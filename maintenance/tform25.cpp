/*
 * The journal of one day's maintenance and average piece-rate records. The grid shows the
 * `fatigue` dataset, whose `d_date` parameter is taken from the date picker on every reload.
 * Changing the date presets the day-off box to weekends and rereads the list. The box itself only
 * restyles, and its state is read when a record is added or changed. Add and change hand the date,
 * the day-off state and, for a change, the current row to `Form24`. Delete and the average-price
 * calculation call the `fatigue` functions directly. Each reopens the list at the current position
 * afterwards.
 */
#include "maintenance/tform25.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "maintenance/fatigue.h"
#include "maintenance/tform24.h"
#include "ui/messages.h"
#include "ui/wire.h"

namespace korvet {

TForm25::TForm25(Forms& forms, QWidget* parent)
    : Form(parent), fatigue(&forms.DataModule6->ADO_DB, fatigue::kJournalSql), forms_(forms) {
    setWindowTitle(QStringLiteral("Хоз. работы (25)"));
    DBGrid1 = new DbGrid(this);
    DBGrid1->setColumns(
        {{QStringLiteral("fio"), QStringLiteral("ФИО"), {}, true, 220},
         {QStringLiteral("s_caption"), QStringLiteral("Номенклатура"), {}, true, 180},
         {QStringLiteral("vid"), QStringLiteral("Работа"), {}, true, 170},
         {QStringLiteral("price"), QStringLiteral("Цена"), {}, true, 70},
         {QStringLiteral("cnt"), QStringLiteral("Кол-во"), {}, true, 60},
         {QStringLiteral("summ"), QStringLiteral("Итого"), {}, true, 80},
         {QStringLiteral("s_holiday"), QStringLiteral("Вых."), Qt::AlignCenter, true, 45},
         {QStringLiteral("s_night"), QStringLiteral("Ноч."), Qt::AlignCenter, true, 45}});
    DBGrid1->setDataset(&fatigue);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setMinimumSize(DBGrid1->contentWidth() + 24, 360);

    Button5 = new QPushButton(QStringLiteral("Добавить"), this);
    Button6 = new QPushButton(QStringLiteral("Изменить"), this);
    Button7 = new QPushButton(QStringLiteral("Удалить"), this);
    Button1 = new QPushButton(QStringLiteral("Расчитать ср.сд."), this);
    CBox1 = new QCheckBox(QStringLiteral("Выходной"), this);
    DTPcker1 = new QDateEdit(QDate::currentDate(), this);
    DTPcker1->setCalendarPopup(true);
    DTPcker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Button8 = new QPushButton(QStringLiteral("Выход"), this);

    auto* bar = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(Button5), static_cast<QWidget*>(Button6),
                       static_cast<QWidget*>(Button7), static_cast<QWidget*>(Button1)})
        bar->addWidget(w);
    bar->addSpacing(12);
    bar->addWidget(CBox1);
    bar->addWidget(DTPcker1);
    bar->addStretch(1);
    bar->addWidget(Button8);
    auto* top = new QVBoxLayout(this);
    top->addWidget(DBGrid1, 1);
    top->addLayout(bar);
    setFixedBorder();
    nameComponents({{DBGrid1, "DBGrid1"},
                    {Button5, "Button5"},
                    {Button6, "Button6"},
                    {Button7, "Button7"},
                    {Button1, "Button1"},
                    {CBox1, "CBox1"},
                    {DTPcker1, "DTPcker1"},
                    {Button8, "Button8"}});

    onClick(Button5, this, [this] { Button5Click(); });
    onClick(Button6, this, [this] { Button6Click(); });
    onClick(Button7, this, [this] { Button7Click(); });
    onClick(Button1, this, [this] { Button1Click(); });
    wire(DBGrid1, &DbGrid::rowDoubleClicked, this, [this] { Button6Click(); });
    wire(CBox1, &QCheckBox::toggled, this, [this] { CBox1Click(); });
    wire(DTPcker1, &QDateEdit::dateChanged, this, [this] { DTPcker1Change(); });
    connect(Button8, &QPushButton::clicked, this, &QDialog::reject);
}

// The blocker keeps `DTPcker1Change` from running, so the day-off box is not reset to a weekend
// guess and no reload happens in here.
void TForm25::run(Form* from, const QDate& date) {
    {
        // Set by the main window: not a change of the user's.
        const QSignalBlocker block(DTPcker1);
        DTPcker1->setDate(date);
    }
    showFrom(from);
    // The list is closed once the journal is left, and the next reload opens it again.
    fatigue.close();
}

void TForm25::reload() {
    fatigue.close();
    fatigue.setParam(QStringLiteral("d_date"), DTPcker1->date());
    fatigue.open();
}

// Clears any filter left on the dataset, rereads the picker's day and restarts the shift number at
// 1.
void TForm25::FormActivate() {
    fatigue.setFiltered(false);
    reload();
    shiftNumber = 1;
}

// `dayOfWeek` runs from 1 (Monday) to 7 (Sunday), so 6 and 7 are the weekend. The user may still
// tick or untick the box afterwards, for a holiday for example.
void TForm25::DTPcker1Change() {
    const int dow = DTPcker1->date().dayOfWeek();
    CBox1->setChecked(dow == Qt::Saturday || dow == Qt::Sunday);
    reload();
}

// Only the look changes here: whether the day is off is read from the box when the entry dialog is
// opened.
void TForm25::CBox1Click() {
    // A day off shows as the journal's does: bold white text on red. A check box fills its
    // background with its own role's colour (the button's), so that one is set too.
    const bool dayOff = CBox1->isChecked();
    QFont f = CBox1->font();
    f.setBold(dayOff);
    CBox1->setFont(f);
    if (dayOff) {
        QPalette p = CBox1->palette();
        for (const QPalette::ColorRole role : {QPalette::Window, CBox1->backgroundRole()})
            p.setColor(role, kDayOffColor);
        for (const QPalette::ColorRole role : {QPalette::WindowText, CBox1->foregroundRole()})
            p.setColor(role, Qt::white);
        CBox1->setPalette(p);
    } else {
        // A default palette drops both the red background and the white text.
        CBox1->setPalette(QPalette());
    }
    // Without auto-fill the widget's background would not be painted, so the red would not show.
    CBox1->setAutoFillBackground(dayOff);
}

void TForm25::Button5Click() {
    TForm24::Context c;
    c.date = DTPcker1->date();
    c.dayOff = CBox1->isChecked();
    // The list is reread only when the dialog reports a save (or a record deleted elsewhere),
    // keeping the grid position.
    if (forms_.Form24->run(this, EditMode::Add, c))
        fatigue.reopenKeepingPosition();
}

void TForm25::Button6Click() {
    // With no rows there is no current record to change.
    if (fatigue.isEmpty())
        return;
    TForm24::Context c;
    c.date = DTPcker1->date();
    c.dayOff = CBox1->isChecked();
    TForm24::Record& r = c.record;
    r.id = fatigue.asInt(QStringLiteral("id"));
    r.fio = fatigue.asString(QStringLiteral("fio"));
    r.s_caption = fatigue.asString(QStringLiteral("s_caption"));
    r.cnt = fatigue.asInt(QStringLiteral("cnt"));
    r.id_nom = fatigue.asInt(QStringLiteral("id_nom"));
    r.id_p = fatigue.asInt(QStringLiteral("id_p"));
    r.id_o = fatigue.asInt(QStringLiteral("id_o"));
    r.i_night = fatigue.asInt(QStringLiteral("i_night"));
    // The record's own date goes along: the dialog saves a changed record on that date, not the
    // picker's.
    r.d_date = fatigue.asDate(QStringLiteral("d_date"));
    if (forms_.Form24->run(this, EditMode::Change, c))
        fatigue.reopenKeepingPosition();
}

void TForm25::Button7Click() {
    if (fatigue.isEmpty())
        return;
    if (!msg::ask(fatigue::kAskDelete, QStringLiteral("Удаление")))
        return;
    // The key is built the same way as in the entry dialog, with the night flag normalised to 0 or
    // 1.
    const MaintenanceKey key{fatigue.asInt(QStringLiteral("id_p")),
                             fatigue.asInt(QStringLiteral("id_o")),
                             fatigue.asInt(QStringLiteral("i_night")) != 0 ? 1 : 0,
                             fatigue.asInt(QStringLiteral("id_nom"))};
    fatigue::remove(forms_.DataModule6->ADO_DB, fatigue.asInt(QStringLiteral("id")), key,
                    fatigue.asDate(QStringLiteral("d_date")));
    fatigue.reopenKeepingPosition();
}

void TForm25::Button1Click() {
    // Prices every average piece-rate record of the picker date's whole month, not only the day
    // shown.
    fatigue::computeAveragePrices(forms_.DataModule6->ADO_DB, DTPcker1->date());
    fatigue.reopenKeepingPosition();
}

}  // namespace korvet
