/*
 * Edits one nomenclature group. run fills the name and flag for Change, or clears the name for
 * Add. Button1Click passes the name, the flag, the mode and the group id to nomgroups::save and
 * closes as Accepted only when the save succeeds, so run returning true means the group was
 * written.
 */
#include "reference/tform29.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "data/datamodule.h"
#include "reference/nomgroups.h"
#include "ui/editdialog.h"
#include "ui/messages.h"
#include "ui/textfield.h"
#include "ui/wire.h"

namespace korvet {

TForm29::TForm29(Forms& forms, QWidget* parent) : Form(parent), db_(forms.DataModule6->ADO_DB) {
    setWindowTitle(QStringLiteral("Ведение групп (29)"));
    setWindowIcon(QApplication::windowIcon());
    auto* box = new QGroupBox(QStringLiteral("Номенклатурная группа"), this);
    Edit1 = new QLineEdit(box);
    limitTextField(Edit1, nomgroups::kNameWidth);
    Edit1->setMinimumWidth(380);
    CheckBox1 = new QCheckBox(QStringLiteral("Не используется"), box);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Наименование"), box), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(CheckBox1, 1, 1);

    layoutEditDialog(*this, box, Button1, Button6, QStringLiteral("Записать"),
                     QStringLiteral("Выход"));
    nameComponents(
        {{Edit1, "Edit1"}, {CheckBox1, "CheckBox1"}, {Button1, "Button1"}, {Button6, "Button6"}});

    onClick(Button1, this, [this] { Button1Click(); });
}

bool TForm29::run(Form* from, EditMode mode, int groupId, const QString& name, bool excluded) {
    mode_ = mode;
    Tag = int(mode);
    if (mode_ == EditMode::Add) {
        Edit1->clear();
    } else {
        // The id is kept for Button1Click, which hands it to nomgroups::save.
        groupId_ = groupId;
        Edit1->setText(name);
        CheckBox1->setChecked(excluded);
    }
    return showFrom(from) == QDialog::Accepted;
}

void TForm29::Button1Click() {
    const auto saved = nomgroups::save(db_, mode_, Edit1->text(), CheckBox1->isChecked(), groupId_);
    // On a refusal the message is shown and the dialog stays open with its inputs.
    if (!saved.saved()) {
        msg::error(saved.refusal);
        return;
    }
    accept();
}

void TForm29::FormActivate() {
    // Puts the cursor in the name field each time the dialog becomes active.
    Edit1->setFocus();
}

}  // namespace korvet
