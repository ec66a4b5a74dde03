/*
 * Runs the worker edit dialog, which has a name field and three lookup choosers, each fed by its
 * own reference query on the shared database connection. run sets the mode and the title, then
 * fills or clears the name. It reads the reference queries again and shows the dialog modally.
 * Button1Click passes the name, the department chooser's text, the mode and the remembered worker
 * id to workers::save, and closes the dialog as Accepted only when that save succeeds. An event
 * filter on the dialog and on its children turns wheel turns into Up or Down key presses on
 * whichever chooser has focus.
 */
#include "reference/tform2.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "data/datamodule.h"
#include "reference/workers.h"
#include "ui/editdialog.h"
#include "ui/messages.h"
#include "ui/textfield.h"
#include "ui/wire.h"

namespace korvet {

TForm2::TForm2(Forms& forms, QWidget* parent)
    : Form(parent),
      staffpos(&forms.DataModule6->ADO_DB, workers::kStaffposSql),
      department(&forms.DataModule6->ADO_DB, workers::kDepartmentSql),
      roles(&forms.DataModule6->ADO_DB, workers::kRolesSql),
      db_(forms.DataModule6->ADO_DB) {
    auto* box = new QGroupBox(QStringLiteral("Данные о работнике"), this);
    Edit1 = new QLineEdit(box);
    limitTextField(Edit1, workers::kNameWidth);
    LCB_department = new LookupCombo(box);
    LCB_staffpos = new LookupCombo(box);
    LCB_roles = new LookupCombo(box);
    auto* grid = new QVBoxLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("ФИО"), box));
    grid->addWidget(Edit1);
    grid->addWidget(new QLabel(QStringLiteral("Подразделение"), box));
    grid->addWidget(LCB_department);
    grid->addWidget(new QLabel(QStringLiteral("Должность"), box));
    grid->addWidget(LCB_staffpos);
    grid->addWidget(new QLabel(QStringLiteral("Роль"), box));
    grid->addWidget(LCB_roles);
    box->setMinimumWidth(420);

    // This runs before the onClick wiring at the end of the constructor, which uses Button1 as
    // this call leaves it.
    layoutEditDialog(*this, box, Button1, Button2);
    nameComponents({{Edit1, "Edit1"},
                    {LCB_department, "LCB_department"},
                    {LCB_staffpos, "LCB_staffpos"},
                    {LCB_roles, "LCB_roles"},
                    {Button1, "Button1"},
                    {Button2, "Button2"}});

    // Each chooser takes a row's id as its value and shows its s_caption. The datasets are members
    // of the dialog, so these pointers stay valid for as long as the dialog exists.
    LCB_department->setSource(&department, QStringLiteral("id"), QStringLiteral("s_caption"));
    LCB_staffpos->setSource(&staffpos, QStringLiteral("id"), QStringLiteral("s_caption"));
    LCB_roles->setSource(&roles, QStringLiteral("id"), QStringLiteral("s_caption"));

    // The filter goes on the dialog and on every child that exists at this point, so a wheel event
    // reaches eventFilter wherever the pointer is.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    onClick(Button1, this, [this] { Button1Click(); });
}

bool TForm2::run(Form* from, EditMode mode, int workerId, const QString& fio) {
    mode_ = mode;
    // Tag holds the mode as an int, next to mode_, which Button1Click reads.
    Tag = int(mode);
    if (mode_ == EditMode::Add) {
        setWindowTitle(QStringLiteral("Заведение данных нового работника"));
        Edit1->clear();
    } else {
        setWindowTitle(QStringLiteral("Изменение данных работника"));
        Edit1->setText(fio);
        // The id is kept for Button1Click, which hands it to workers::save.
        editedWorkerId_ = workerId;
    }
    // The reference tables are read again on every opening, so rows added since the last opening
    // show up in the choosers.
    reopenReferences();
    // In this file only Button1Click calls accept, and only after a successful save, so true means
    // the worker was written.
    return showFrom(from) == QDialog::Accepted;
}

void TForm2::reopenReferences() {
    for (auto [ds, combo] : {std::pair{&staffpos, LCB_staffpos}, std::pair{&roles, LCB_roles},
                             std::pair{&department, LCB_department}}) {
        ds->close();
        ds->open();
        // The chooser reloads after its dataset has been reopened, so it lists the rows just read.
        combo->reload();
    }
}

void TForm2::Button1Click() {
    // The position text stored is the text of the "Подразделение" chooser.
    const auto saved =
        workers::save(db_, mode_, Edit1->text(), LCB_department->shownText(), editedWorkerId_);
    // On a refusal the message is shown and the dialog stays open with its inputs, so the user can
    // correct them.
    if (!saved.saved()) {
        msg::error(saved.refusal);
        return;
    }
    accept();
}

void TForm2::FormActivate() {
    Edit1->setFocus();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel)
        return Form::eventFilter(watched, event);
    QWidget* focused = focusWidget();
    LookupCombo* target = nullptr;
    // Only these three choosers can be the target. A wheel turn while the name field or a button
    // has focus does nothing.
    for (LookupCombo* c : {LCB_department, LCB_staffpos, LCB_roles})
        if (focused == c)
            target = c;
    if (target) {
        const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (dy != 0) {
            // One wheel event gives one key press, whatever its size. For example, y = -120
            // becomes one Key_Down and y = 240 becomes one Key_Up. The key is sent straight to the
            // combo and is not a wheel event, so this filter lets it through.
            QKeyEvent key(QEvent::KeyPress, dy < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
            QApplication::sendEvent(target, &key);
        }
    }
    // Every wheel event is consumed, also when no chooser has focus, so no widget in the dialog
    // scrolls on its own.
    return true;
}

}  // namespace korvet
