/*
 * Adds or renames an operation kind in a one-field dialog; run fills the field for the mode and
 * reports whether the dialog was accepted, which Button1Click does only after opkinds::save writes
 * the name.
 */
#include "reference/tform9.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "data/datamodule.h"
#include "reference/opkinds.h"
#include "ui/editdialog.h"
#include "ui/messages.h"
#include "ui/textfield.h"
#include "ui/wire.h"

namespace korvet {

TForm9::TForm9(Forms& forms, QWidget* parent) : Form(parent), db_(forms.DataModule6->ADO_DB) {
    auto* box = new QGroupBox(QStringLiteral("Вид операции"), this);
    Edit1 = new QLineEdit(box);
    Edit1->setMinimumWidth(360);
    limitTextField(Edit1, opkinds::kNameWidth);
    auto* row = new QHBoxLayout(box);
    row->addWidget(new QLabel(QStringLiteral("Операция"), box));
    row->addWidget(Edit1, 1);

    layoutEditDialog(*this, box, Button1, Button2);
    nameComponents({{Edit1, "Edit1"}, {Button1, "Button1"}, {Button2, "Button2"}});

    onClick(Button1, this, [this] { Button1Click(); });
}

bool TForm9::run(Form* from, EditMode mode, int kindId, const QString& name) {
    mode_ = mode;
    Tag = int(mode);
    // Add empties the name; Change also remembers the kind id that save needs.
    if (mode_ == EditMode::Add) {
        setWindowTitle(QStringLiteral("Заведение нового вида операций"));
        Edit1->clear();
    } else {
        setWindowTitle(QStringLiteral("Изменение данных вида операции"));
        kindId_ = kindId;
        Edit1->setText(name);
    }
    return showFrom(from) == QDialog::Accepted;
}

void TForm9::Button1Click() {
    const auto saved = opkinds::save(db_, mode_, Edit1->text(), kindId_);
    // A refusal shows its message and keeps the dialog open for another try.
    if (!saved.saved()) {
        msg::error(saved.refusal);
        return;
    }
    accept();
}

void TForm9::FormActivate() {
    Edit1->setFocus();
}

}  // namespace korvet
