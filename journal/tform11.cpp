/*
 * Record entry dialog for adding, changing or copying one journal record, and then for entering
 * the auxiliary workers of the record just saved. It works in two phases. In the entry phase the
 * record fields are editable and the auxiliary part is locked. After a successful "Запись" the
 * record fields lock, the record's auxiliary rows are claimed for this workstation and the
 * auxiliary grid opens on them. The checkbox then unlocks adding, deleting and saving those rows.
 * "Новый" releases the claim and returns to the entry phase, and every close goes through done,
 * which hands the claim to discardOnClose.
 */
#include "journal/tform11.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "data/datamodule.h"
#include "data/numbers.h"
#include "journal/auxiliary.h"
#include "journal/records.h"
#include "journal/workinglist.h"
#include "reference/tform4.h"
#include "reference/tform5.h"
#include "ui/messages.h"
#include "ui/textfield.h"
#include "ui/wire.h"

namespace korvet {

namespace {
// Builds the field used for quantity, hours, colour and rejects.
QLineEdit* digitsEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    // Only the digits 0 to 9 (and Backspace) get in, also when pasted.
    wholeNumberField(e);
    selectOnEntry(e);
    return e;
}
// Builds the fields the code fills itself: worker name, operation, the two prices and the sum.
QLineEdit* readOnlyEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);  // skipped by Tab
    return e;
}
}  // namespace

// The auxiliary list and the claim both work on DataModule6's connection. The layout is built once
// here; run refills the fields on every call.
TForm11::TForm11(Forms& forms, QWidget* parent)
    : Form(parent),
      person(&forms.DataModule6->ADO_DB, auxiliary::kListSql),
      auxiliaryClaim_(auxiliary::kRows),
      forms_(forms) {
    buildLayout();
}

// Returns lastSaved_ as it stands once showFrom returns: the id of the last record saved while the
// dialog was open, or none when no "Запись" succeeded.
std::optional<int> TForm11::run(Form* from, EditMode mode, const records::JournalDay& day,
                                const std::optional<records::Record>& record) {
    // Tag holds the mode as an int. Button1Click and Button4Click read it, and clearForNewRecord
    // sets it back to Add.
    Tag = int(mode);
    day_ = day;
    record_ = record;
    // Reset so an id saved in an earlier run is not returned again.
    lastSaved_.reset();
    // A change or copy without a record falls back to an empty add.
    if (mode == EditMode::Add || !record)
        prepareAdd();
    else
        prepareChange(*record);
    showFrom(from);
    // A copy leaves the dialog's mode at 0.
    if (mode == EditMode::Copy)
        Tag = 0;
    return lastSaved_;
}

Database& TForm11::db() const {
    return forms_.DataModule6->ADO_DB;
}

void TForm11::buildLayout() {
    setWindowTitle(QStringLiteral("Заведение новой позиции (11)"));

    GroupBox1 = new QGroupBox(QStringLiteral("Закрыто мастером"), this);
    Edit1 = readOnlyEdit(GroupBox1);
    Edit1->setMinimumWidth(320);
    Button3 = new QPushButton(QStringLiteral("..."), GroupBox1);
    Edit2 = readOnlyEdit(GroupBox1);
    Button4 = new QPushButton(QStringLiteral("..."), GroupBox1);
    for (QPushButton* b : {Button3, Button4})
        b->setFixedWidth(32);
    Edit3 = digitsEdit(GroupBox1);
    Edit6 = digitsEdit(GroupBox1);
    Edit6->setText(QStringLiteral("0"));
    Edit5 = digitsEdit(GroupBox1);
    Label5 = new QLabel(QStringLiteral("Цвет"), GroupBox1);
    // Starting date only; prepareAdd or prepareChange replaces it with the journal date or the
    // record's date.
    DTimeP = new QDateEdit(QDate::currentDate(), GroupBox1);
    DTimeP->setCalendarPopup(true);
    DTimeP->setDisplayFormat(kDateFormat);
    Edit4 = digitsEdit(GroupBox1);
    Edit4->setText(QStringLiteral("0"));
    Edit8 = readOnlyEdit(GroupBox1);
    Edit7 = readOnlyEdit(GroupBox1);
    Edit9 = readOnlyEdit(GroupBox1);

    auto* g = new QGridLayout(GroupBox1);
    g->addWidget(new QLabel(QStringLiteral("ФИО"), GroupBox1), 0, 0);
    g->addWidget(Edit1, 0, 1, 1, 4);
    g->addWidget(Button3, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("Операция"), GroupBox1), 1, 0);
    g->addWidget(Edit2, 1, 1, 1, 4);
    g->addWidget(Button4, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Кол-во"), GroupBox1), 2, 0);
    g->addWidget(Edit3, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Время"), GroupBox1), 2, 2);
    g->addWidget(Edit6, 2, 3);
    g->addWidget(Label5, 3, 0);
    g->addWidget(Edit5, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Дата"), GroupBox1), 3, 2);
    g->addWidget(DTimeP, 3, 3);
    g->addWidget(new QLabel(QStringLiteral("Брак"), GroupBox1), 4, 0);
    g->addWidget(Edit4, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Цена база"), GroupBox1), 5, 0);
    g->addWidget(Edit8, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("Цена итог"), GroupBox1), 5, 2);
    g->addWidget(Edit7, 5, 3);
    g->addWidget(new QLabel(QStringLiteral("Сумма"), GroupBox1), 6, 2);
    g->addWidget(Edit9, 6, 3);

    GroupBox2 = new QGroupBox(this);
    CheckBox1 = new QCheckBox(QStringLiteral("Подсобные рабочие"), GroupBox2);
    QFont bold = CheckBox1->font();
    bold.setBold(true);
    CheckBox1->setFont(bold);
    DBGrid1 = new DbGrid(GroupBox2);
    // Columns of the auxiliary workers list: name, position, hours and sum.
    DBGrid1->setColumns(
        {{QStringLiteral("fio"), QStringLiteral("ФИО"), {}, true, 170},
         {QStringLiteral("s_staffpos_hl"), QStringLiteral("Должность"), {}, true, 110},
         {QStringLiteral("f_time"), QStringLiteral("Время (ч.)"), {}, true, 85},
         {QStringLiteral("f_count"), QStringLiteral("Сумма (р.)"), {}, true, 90}});
    DBGrid1->setDataset(&person);
    DBGrid1->setMinimumHeight(120);
    // The grid is at least as wide as its four columns.
    DBGrid1->setMinimumWidth(DBGrid1->contentWidth());
    Button5 = new QPushButton(QStringLiteral("Добавить"), GroupBox2);
    Button7 = new QPushButton(QStringLiteral("Удалить"), GroupBox2);
    Button6 = new QPushButton(QStringLiteral("Сохранить"), GroupBox2);
    auto* a = new QGridLayout(GroupBox2);
    a->addWidget(CheckBox1, 0, 0, 1, 2);
    a->addWidget(DBGrid1, 1, 0, 3, 1);
    a->addWidget(Button5, 1, 1);
    a->addWidget(Button7, 2, 1);
    a->addWidget(Button6, 3, 1, Qt::AlignTop);

    Button1 = new QPushButton(QStringLiteral("Запись"), this);
    Button8 = new QPushButton(QStringLiteral("Новый"), this);
    Button2 = new QPushButton(QStringLiteral("Выход"), this);
    // Enter in the dialog triggers "Запись".
    Button1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button8);
    buttons->addStretch();
    buttons->addWidget(Button2);

    auto* v = new QVBoxLayout(this);
    v->addWidget(GroupBox1);
    v->addWidget(GroupBox2);
    v->addLayout(buttons);
    v->setSizeConstraint(QLayout::SetFixedSize);

    // Tab runs from the two pickers through quantity, hours, colour, date and rejects. The
    // read-only fields take no focus, so Tab passes over them.
    setTabOrder(Button3, Button4);
    setTabOrder(Button4, Edit3);
    setTabOrder(Edit3, Edit6);
    setTabOrder(Edit6, Edit5);
    setTabOrder(Edit5, DTimeP);
    setTabOrder(DTimeP, Edit4);

    // Clicking the read-only name or operation field opens its picker, as the "..." buttons do.
    onMousePress(Edit1, [this] { Button3Click(); });
    onMousePress(Edit2, [this] { Button4Click(); });
    // Leaving quantity or hours refills the prices and the sum.
    onFocusOut(Edit3, [this] { Edit6Exit(); });
    onFocusOut(Edit6, [this] { Edit6Exit(); });
    onClick(Button3, this, [this] { Button3Click(); });
    onClick(Button4, this, [this] { Button4Click(); });
    onClick(Button1, this, [this] { Button1Click(); });
    onClick(Button8, this, [this] { Button8Click(); });
    onClick(Button2, this, [this] { Button2Click(); });
    // toggled is also emitted when the code calls setChecked, so setEntryPhase's unchecking runs
    // CheckBox1Click too.
    wire(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    onClick(Button5, this, [this] { Button5Click(); });
    onClick(Button7, this, [this] { Button7Click(); });
    onClick(Button6, this, [this] { Button6Click(); });
    // The dialog starts in the entry phase, with the auxiliary part locked.
    setAuxiliaryEnabled(false);
    setFixedBorder();
    nameComponents({{GroupBox1, "GroupBox1"}, {Edit1, "Edit1"},         {Button3, "Button3"},
                    {Edit2, "Edit2"},         {Button4, "Button4"},     {Edit3, "Edit3"},
                    {Edit6, "Edit6"},         {Label5, "Label5"},       {Edit5, "Edit5"},
                    {DTimeP, "DTimeP"},       {Edit4, "Edit4"},         {Edit8, "Edit8"},
                    {Edit7, "Edit7"},         {Edit9, "Edit9"},         {GroupBox2, "GroupBox2"},
                    {DBGrid1, "DBGrid1"},     {CheckBox1, "CheckBox1"}, {Button5, "Button5"},
                    {Button7, "Button7"},     {Button6, "Button6"},     {Button1, "Button1"},
                    {Button8, "Button8"},     {Button2, "Button2"}});
}

// The loop enables the colour field unconditionally, so re-enabling hands it back to
// updateColourField, which enables it only for a painting operation.
void TForm11::setRecordFieldsEnabled(bool on) {
    for (QWidget* w :
         {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit3),
          static_cast<QWidget*>(Edit4), static_cast<QWidget*>(Edit5), static_cast<QWidget*>(Edit6),
          static_cast<QWidget*>(Edit7), static_cast<QWidget*>(Edit8), static_cast<QWidget*>(Edit9),
          static_cast<QWidget*>(DTimeP), static_cast<QWidget*>(Button1),
          static_cast<QWidget*>(Button3), static_cast<QWidget*>(Button4)})
        w->setEnabled(on);
    if (on)
        updateColourField();
}

void TForm11::setAuxiliaryEnabled(bool on) {
    for (QWidget* w : {static_cast<QWidget*>(DBGrid1), static_cast<QWidget*>(CheckBox1),
                       static_cast<QWidget*>(Button5), static_cast<QWidget*>(Button6),
                       static_cast<QWidget*>(Button7)})
        w->setEnabled(on);
}

// Runs on every activation, so returning from a picker also puts the dialog back here. Unchecking
// the box locks the auxiliary buttons through CheckBox1Click, and focus goes to the worker picker.
void TForm11::setEntryPhase() {
    setRecordFieldsEnabled(true);
    setAuxiliaryEnabled(false);
    CheckBox1->setChecked(false);
    Button3->setFocus();
}

void TForm11::FormActivate() {
    setEntryPhase();
}

// A colour is kept only for a painting operation. Any other operation clears it.
void TForm11::updateColourField() {
    const bool painting = records::isPainting(Edit2->text());
    if (!painting)
        Edit5->clear();
    // Requiring the operation field to be enabled keeps the colour locked in the auxiliary phase,
    // when the record fields are disabled.
    Edit5->setEnabled(painting && Edit2->isEnabled());
    Label5->setEnabled(painting);
}

// The date and the worker, operation and product ids are kept. prepareAdd and Button8Click reset
// what each of them needs.
void TForm11::clearForNewRecord() {
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit5->clear();
    // The prices and the sum belong to the operation, which is cleared.
    Edit8->clear();
    Edit7->clear();
    Edit9->clear();
    Edit4->setText(QStringLiteral("0"));
    Edit6->setText(QStringLiteral("0"));
    person.close();
    setWindowTitle(QStringLiteral("Заведение новой позиции (11)"));
    Tag = int(EditMode::Add);
}

// A new record starts on the journal's date.
void TForm11::prepareAdd() {
    DTimeP->setDate(day_.date);
    clearForNewRecord();
    savedId = 0;
    basePrice = 0;
    updateColourField();
}

// The final price comes from the record and the base price from the record's operation. The ids
// are taken from the record, so "Запись" without picking again keeps them.
void TForm11::prepareChange(const records::Record& r) {
    setWindowTitle(QStringLiteral("Изменение данных о позиции (11)"));
    finalPrice = r.price;
    basePrice = records::basePrice(db(), r.operationId);
    Edit7->setText(records::shownPrice(finalPrice));
    Edit8->setText(formatNumber(roundHalfEven(basePrice, 4)));
    Edit9->setText(records::shownSum(r.quantity, finalPrice));
    DTimeP->setDate(r.date);
    Edit1->setText(r.fio);
    Edit2->setText(records::operationText(r.marka, r.vid, r.naimen));
    Edit3->setText(formatGeneral(r.quantity, QLatin1Char('.')));
    Edit4->setText(QString::number(r.rejects));
    workerId = r.workerId;
    productId = r.productId;
    operationId = r.operationId;
    Edit6->setText(QString::number(r.hours));
    // The colour field is shown and editable only when the record's kind is painting.
    if (records::isPainting(r.vid)) {
        Edit5->setEnabled(true);
        Label5->setEnabled(true);
        Edit5->setText(QString::number(r.colour));
    } else {
        Edit5->clear();
        Edit5->setEnabled(false);
        Label5->setEnabled(false);
    }
}

// An empty quantity or hours becomes 0 before the sum is shown. The sum uses the quantity and
// finalPrice, so hours and rejects do not change it.
void TForm11::Edit6Exit() {
    if (Edit6->text().isEmpty())
        Edit6->setText(QStringLiteral("0"));
    if (Edit3->text().isEmpty())
        Edit3->setText(QStringLiteral("0"));
    Edit7->setText(records::shownPrice(finalPrice));
    Edit8->setText(formatNumber(roundHalfEven(basePrice, 4)));
    Edit9->setText(records::shownSum(Edit3->text().trimmed().toDouble(), finalPrice));
}

// A cancelled pick leaves the name and workerId as they were.
void TForm11::Button3Click() {
    if (const auto worker = forms_.Form5->run(this, TForm5::kPickRecordWorker)) {
        Edit1->setText(worker->fio);
        workerId = worker->id;
    }
}

void TForm11::Button4Click() {
    // In a change or copy the operation picker starts on the record's operation; in an add it
    // starts on 0.
    const int current = (Tag != int(EditMode::Add) && record_) ? record_->operationId : 0;
    const auto pick = forms_.Form4->run(this, TForm4::kPickMode,
                                        {EditMode(Tag), current, day_.dayOff, day_.shift});
    if (pick) {
        productId = pick->productId;
        operationId = pick->operationId;
        stage = pick->stage;
        finalPrice = pick->finalPrice;
        // The prices list stays on the operation chosen.
        basePrice = forms_.DataModule6->Oper.asDouble(QStringLiteral("cena"));
        Edit2->setText(pick->description);
    }
    // Runs even when the pick is cancelled, so the colour field and the sums always match the
    // current operation.
    updateColourField();
    Edit6Exit();
}

// Any Tag other than Add or Copy counts as a change, including the 0 a finished copy leaves.
void TForm11::Button1Click() {
    records::Entry e;
    e.mode = Tag == int(EditMode::Add)    ? EditMode::Add
             : Tag == int(EditMode::Copy) ? EditMode::Copy
                                          : EditMode::Change;
    e.workerId = workerId;
    e.operationId = operationId;
    e.productId = productId;
    e.finalPrice = finalPrice;
    e.worker = Edit1->text();
    e.operation = Edit2->text();
    e.quantity = Edit3->text();
    e.rejects = Edit4->text();
    e.colour = Edit5->text();
    e.hours = Edit6->text();
    e.date = DTimeP->date();
    e.shift = day_.shift;
    e.today = day_.today;
    // Only a change passes the record's id and its old worker, shift and date to records::save.
    if (e.mode == EditMode::Change && record_) {
        e.recordId = record_->id;
        e.oldWorkerId = record_->workerId;
        e.oldShift = record_->shift;
        e.oldDate = record_->date;
    }
    int id = 0;
    // On refusal the reason is shown and the dialog stays in the entry phase with its fields
    // intact.
    if (const auto result = records::save(db(), e, &id); result != records::SaveResult::Saved) {
        msg::error(records::refusalText(result));
        return;
    }
    savedId = id;
    lastSaved_ = id;
    // An empty colour field is stored as 0. saveAuxiliary later writes this value with the
    // auxiliary rows.
    colour = e.colour.trimmed().isEmpty() ? 0 : e.colour.trimmed().toInt();
    // Updating record_ makes a second "Запись" of the same change start from the record's new
    // worker, shift and date.
    if (e.mode == EditMode::Change && record_) {
        // The record is where the change put it.
        record_->workerId = e.workerId;
        record_->shift = e.shift;
        record_->date = e.date;
    }
    refreshJournal();
    setRecordFieldsEnabled(false);
    // The record's auxiliary workers are entered at one workstation at a time.
    if (!auxiliaryClaim_.take(db(), id)) {
        person.close();
        msg::error(auxiliary::kRecordBusy);
        return;
    }
    reopenAuxiliary();
    // Only the grid and the checkbox open here. Adding, deleting and saving wait for the checkbox.
    DBGrid1->setEnabled(true);
    CheckBox1->setEnabled(true);
}

void TForm11::Button8Click() {
    // Saving is offered only when auxiliary rows exist.
    if (!person.isEmpty() && msg::ask(auxiliary::kAskSave, records::kAskCaption))
        saveAuxiliary();
    auxiliaryClaim_.release(db());  // rows left unsaved stay, no longer ours
    clearForNewRecord();
    // Clears every id and price, so the next record starts from nothing.
    workerId = operationId = productId = stage = colour = savedId = 0;
    finalPrice = basePrice = 0;
    setEntryPhase();
}

void TForm11::Button2Click() {
    reject();
}

// Ticking is allowed only when the record's hours are above 0. The box is unticked under a signal
// blocker, so this handler is not entered a second time.
void TForm11::CheckBox1Click() {
    if (CheckBox1->isChecked() && auxiliary::number(Edit6->text()) <= 0) {
        {
            const QSignalBlocker block(CheckBox1);
            CheckBox1->setChecked(false);
        }
        msg::error(auxiliary::kHoursNotPositive);
    }
    const bool on = CheckBox1->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(Button5), static_cast<QWidget*>(Button6),
                       static_cast<QWidget*>(Button7), static_cast<QWidget*>(DBGrid1)})
        w->setEnabled(on);
}

// The list shows the auxiliary rows of savedId, the record just saved.
void TForm11::reopenAuxiliary() {
    person.close();
    person.setParam(QStringLiteral("s_id"), savedId);
    person.open();
}

void TForm11::Button5Click() {
    // The list hands over the worker and the hours typed; closing it returns the dialog to the
    // entry phase (activation).
    const auto worker = forms_.Form5->run(this, TForm5::kPickAuxiliary);
    if (!worker)
        return;
    // The record's hours field must be above 0, because it goes into the rate.
    const double hours = auxiliary::number(Edit6->text());
    if (hours <= 0) {
        msg::error(auxiliary::kHoursNotPositive);
        return;
    }
    // The rate is computed from the record's final price, quantity, rejects and hours. The new row
    // also carries the hours the picked worker brought from the list.
    const double rate = auxiliary::rate(finalPrice, auxiliary::number(Edit3->text()),
                                        auxiliary::number(Edit4->text()), hours);
    // The list is closed before the row is written and reopened afterwards, also when the write
    // fails.
    person.close();
    if (!auxiliary::addRow(db(), savedId, worker->id, rate, worker->hours))
        msg::error(WorkingRows::kCannotSave);
    reopenAuxiliary();
}

// Deletes the grid's current row by its pt_id. The list is reopened only when the delete succeeds.
void TForm11::Button7Click() {
    if (removeCurrentRow(db(), auxiliary::kRows, person, QStringLiteral("pt_id")))
        reopenAuxiliary();
}

// The journal query of the record's shift is reopened on its current row. The three H_Tabel
// queries are only closed.
void TForm11::refreshJournal() {
    TDataModule6& dm = *forms_.DataModule6;
    dm.smenaQuery(day_.shift).reopenKeepingPosition();
    dm.H_Tabel_1.close();
    dm.H_Tabel_2.close();
    dm.H_Tabel_3.close();
}

// Writes the rows under savedId with the record's product, colour, date and shift, then locks the
// auxiliary part and refreshes the journal.
void TForm11::saveAuxiliary() {
    if (person.isEmpty())
        return;
    auxiliary::save(db(), {savedId, productId, colour, DTimeP->date(), day_.shift});
    person.close();
    setAuxiliaryEnabled(false);
    refreshJournal();
}

// Saves the auxiliary rows, then closes the dialog.
void TForm11::Button6Click() {
    saveAuxiliary();
    reject();
}

// Every close, by "Выход", "Сохранить" or the window frame, passes the claim to discardOnClose
// before the dialog closes.
void TForm11::done(int r) {
    discardOnClose(db(), auxiliary::kRows, auxiliaryClaim_);
    Form::done(r);
}

}  // namespace korvet
