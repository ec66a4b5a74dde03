/*
 * The entry dialog that adds a maintenance or average piece-rate record for the journal's day, or
 * changes the journal's current record. `run` reopens the kinds dataset and rebuilds the kind list
 * and price map from it. It then fills the fields from the context and shows the dialog. The two
 * pickers store the chosen worker and group ids. `showPrice` keeps the price and sum fields in
 * step with the kind and hours. `Button1Click` packs everything into a `fatigue::Entry`.
 * `fatigue::save` validates and writes it, and its answer decides whether the dialog closes.
 */
#include "maintenance/tform24.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "data/numbers.h"
#include "maintenance/fatigue.h"
#include "reference/tform26.h"
#include "reference/tform5.h"
#include "ui/messages.h"
#include "ui/textfield.h"
#include "ui/wire.h"

namespace korvet {

// `type_work` is only bound to its statement here. `run` opens it for each use and closes it
// afterwards, so the prices are read fresh every time the dialog opens.
TForm24::TForm24(Forms& forms, QWidget* parent)
    : Form(parent), type_work(&forms.DataModule6->ADO_DB, fatigue::kTypeWorkSql), forms_(forms) {
    setWindowTitle(QStringLiteral("Хоз. работы/среднесдельная (24)"));
    GroupBox1 = new QGroupBox(QStringLiteral("Закрыто мастером"), this);
    // The worker and group fields are filled only through the pickers, which also set the ids.
    // With no focus, tabbing skips them.
    auto readOnly = [this](QLineEdit* e) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    };
    Edit1 = new QLineEdit(GroupBox1);
    readOnly(Edit1);
    Edit1->setMinimumWidth(300);
    Button3 = new QPushButton(QStringLiteral("..."), GroupBox1);
    Edit2 = new QLineEdit(GroupBox1);
    readOnly(Edit2);
    Button4 = new QPushButton(QStringLiteral("..."), GroupBox1);
    for (QPushButton* b : {Button3, Button4})
        b->setFixedWidth(32);
    cb_type_work = new QComboBox(GroupBox1);
    Edit6 = new QLineEdit(QStringLiteral("0"), GroupBox1);
    wholeNumberField(Edit6);
    Edit6->setMaximumWidth(60);
    DBEdit1 = new QLineEdit(GroupBox1);
    DBEdit2 = new QLineEdit(GroupBox1);
    // Price and sum are display-only: `showPrice` writes them, and `Button1Click` reads neither.
    for (QLineEdit* e : {DBEdit1, DBEdit2}) {
        e->setEnabled(false);
        e->setMaximumWidth(90);
    }
    CBox1 = new QCheckBox(QStringLiteral("Ночные"), GroupBox1);

    auto* g = new QGridLayout(GroupBox1);
    g->addWidget(new QLabel(QStringLiteral("ФИО"), GroupBox1), 0, 0);
    g->addWidget(Edit1, 0, 1, 1, 5);
    g->addWidget(Button3, 0, 6);
    g->addWidget(new QLabel(QStringLiteral("Номенклатура"), GroupBox1), 1, 0);
    g->addWidget(Edit2, 1, 1, 1, 5);
    g->addWidget(Button4, 1, 6);
    g->addWidget(cb_type_work, 2, 0, 1, 2);
    g->addWidget(Edit6, 2, 2);
    g->addWidget(new QLabel(QStringLiteral("ч.    Цена"), GroupBox1), 2, 3);
    g->addWidget(DBEdit1, 2, 4);
    g->addWidget(new QLabel(QStringLiteral("р.    Сумма"), GroupBox1), 2, 5);
    g->addWidget(DBEdit2, 2, 6);
    g->addWidget(CBox1, 3, 0, 1, 3);

    Button1 = new QPushButton(QStringLiteral("Записать"), this);
    Button6 = new QPushButton(QStringLiteral("Выход"), this);
    Button1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button6);
    auto* top = new QVBoxLayout(this);
    top->addWidget(GroupBox1);
    top->addLayout(buttons);
    setFixedBorder();
    nameComponents({{GroupBox1, "GroupBox1"},
                    {Edit1, "Edit1"},
                    {Button3, "Button3"},
                    {Edit2, "Edit2"},
                    {Button4, "Button4"},
                    {cb_type_work, "cb_type_work"},
                    {Edit6, "Edit6"},
                    {DBEdit1, "DBEdit1"},
                    {DBEdit2, "DBEdit2"},
                    {CBox1, "CBox1"},
                    {Button1, "Button1"},
                    {Button6, "Button6"}});

    onClick(Button1, this, [this] { Button1Click(); });
    onClick(Button3, this, [this] { Button3Click(); });
    onClick(Button4, this, [this] { Button4Click(); });
    connect(Button6, &QPushButton::clicked, this, &QDialog::reject);
    // Both the kind choice and every keystroke in the hours field recompute the shown price and
    // sum.
    wire(cb_type_work, &QComboBox::currentIndexChanged, this, [this] { showPrice(); });
    wire(Edit6, &QLineEdit::textChanged, this, [this] { showPrice(); });
}

// `type_work` may list a kind more than once, and the lowest price wins. For example, rows (7777,
// 150) and (7777, 120) leave `kindPrice_[7777] = 120`. The name is the last row's. The `QMap`
// keeps ids ascending, so 7777 is listed before 7778. The blocker keeps `showPrice` from running
// on a half-filled list, and `run` calls it afterwards.
void TForm24::fillKinds() {
    kindPrice_.clear();
    QMap<int, QString> names;
    for (int r = 0; r < type_work.recordCount(); ++r) {
        const int id = type_work.cell(r, type_work.fieldIndex(QStringLiteral("id"))).toInt();
        const double price =
            type_work.cell(r, type_work.fieldIndex(QStringLiteral("price"))).toDouble();
        if (!kindPrice_.contains(id) || price < kindPrice_.value(id))
            kindPrice_.insert(id, price);
        names.insert(id, type_work.cell(r, type_work.fieldIndex(QStringLiteral("vid"))).toString());
    }
    const QSignalBlocker block(cb_type_work);
    cb_type_work->clear();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        cb_type_work->addItem(it.value(), it.key());
}

// `currentData` is invalid when nothing is selected and reads as 0. `kindPrice_` answers 0 for an
// unknown id, so the price is then 0.
double TForm24::chosenPrice() const {
    return kindPrice_.value(cb_type_work->currentData().toInt());
}

// With no kind selected, both fields are cleared rather than showing 0.
void TForm24::showPrice() {
    if (cb_type_work->currentIndex() < 0) {
        DBEdit1->clear();
        DBEdit2->clear();
        return;
    }
    const double price = chosenPrice();
    DBEdit1->setText(formatNumber(price));
    bool ok = false;
    const qlonglong hours = Edit6->text().trimmed().toLongLong(&ok);
    // Hours that don't parse count as 0. For example, price 120.5 and "3" give 361.5, rounded
    // half-even to 4 decimals. The price shown is the kind's norm price as stored.
    DBEdit2->setText(formatNumber(roundHalfEven(price * double(ok ? hours : 0), 4)));
}

// `Tag` carries the mode, and `editMode()` reads it back when saving.
bool TForm24::run(Form* from, EditMode mode, const Context& context) {
    Tag = int(mode);
    context_ = context;
    type_work.close();
    type_work.setParam(QStringLiteral("cnt"), 0);
    type_work.open();
    fillKinds();
    const bool adding = mode != EditMode::Change;
    // If the record's kind is not among the loaded kinds, `findData` gives -1 and nothing is
    // selected.
    const int kind = adding ? fatigue::kMaintenance : context.record.id_o;
    cb_type_work->setCurrentIndex(cb_type_work->findData(kind));
    if (adding) {
        Edit1->clear();
        Edit2->clear();
        Edit6->setText(QStringLiteral("0"));
        CBox1->setChecked(false);
        CBox1->setEnabled(true);
        // Resetting the ids stops a previous run's picks from carrying into a new record.
        groupId_ = workerId_ = 0;
    } else {
        const Record& r = context.record;
        Edit1->setText(r.fio);
        Edit2->setText(r.s_caption);
        Edit6->setText(QString::number(r.cnt));
        groupId_ = r.id_nom;
        workerId_ = r.id_p;
        CBox1->setChecked(r.i_night != 0);
        // In change mode the night flag can't be altered here, only shown.
        CBox1->setEnabled(false);
    }
    showPrice();
    // `accept()` is called only from `Button1Click`. "Выход" rejects, so `run` returns true only
    // after a save or a Gone answer.
    const bool saved = showFrom(from) == QDialog::Accepted;
    type_work.close();
    return saved;
}

void TForm24::Button3Click() {
    // A cancelled pick returns nothing and leaves the current worker untouched.
    if (const auto worker = forms_.Form5->run(this, TForm5::kPickMaintenance)) {
        Edit1->setText(worker->fio);
        workerId_ = worker->id;
    }
}

void TForm24::Button4Click() {
    if (const auto group = forms_.Form26->run(this, TForm26::kPickMode)) {
        Edit2->setText(group->s_caption);
        groupId_ = group->id;
    }
}

// The hours go as typed text: checking them for a whole number and range is left to
// `fatigue::save`.
void TForm24::Button1Click() {
    fatigue::Entry e;
    e.mode = editMode();
    e.recordId = context_.record.id;
    e.group = groupId_;
    e.kind = cb_type_work->currentData().toInt();
    e.worker = workerId_;
    e.hours = Edit6->text();
    e.normPrice = chosenPrice();
    e.dayOff = context_.dayOff;
    e.night = CBox1->isChecked();
    e.date = context_.date;
    if (e.mode == EditMode::Change) {
        const Record& r = context_.record;
        // The key is the record as the journal listed it, with `i_night` normalised to 0 or 1 so
        // it matches the flag form that `Button7Click` in the journal builds.
        e.oldKey = {r.id_p, r.id_o, r.i_night != 0 ? 1 : 0, r.id_nom};
        e.oldDate = r.d_date;
        // The record keeps its own day.
        if (r.d_date.isValid())
            e.date = r.d_date;
    }
    // Each refusal returns without `accept()`, so the dialog stays open with its input for
    // correction.
    switch (fatigue::save(forms_.DataModule6->ADO_DB, e)) {
        case fatigue::SaveResult::Incomplete:
            msg::error(fatigue::kIncomplete);
            return;
        case fatigue::SaveResult::NoHours:
            msg::error(fatigue::kNoHours);
            return;
        case fatigue::SaveResult::HoursNotANumber:
            msg::error(fatigue::kHoursNotNumber);
            return;
        case fatigue::SaveResult::AmountTooLarge:
            msg::error(fatigue::kAmountTooLarge);
            return;
        case fatigue::SaveResult::Gone:
            // The journal is read again: the record is no longer there.
            msg::error(fatigue::kGone);
            // Accepting makes `run` return true, and the journal then reopens its list.
            accept();
            return;
        case fatigue::SaveResult::Saved:
            break;
    }
    accept();
}

}  // namespace korvet
