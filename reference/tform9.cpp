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

TForm9::TForm9(Forms& forms, QWidget* parent) : Form(parent), forms_(forms) {
    auto* box = new QGroupBox(QStringLiteral("Вид операции"), this);
    Edit1 = new QLineEdit(box);
    Edit1->setMinimumWidth(360);
    limitTextField(Edit1, opkinds::kNameWidth);
    auto* row = new QHBoxLayout(box);
    row->addWidget(new QLabel(QStringLiteral("Операция"), box));
    row->addWidget(Edit1, 1);

    layoutEditDialog(*this, box, Button1, Button2);

    onClick(Button1, this, [this] { Button1Click(); });
}

bool TForm9::run(Form* from, int mode, int kindId, const QString& name) {
    Tag = mode == kAdd ? kAdd : kChange;
    if (Tag == kAdd) {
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
    TDataModule6& dm = *forms_.DataModule6;
    const auto mode = Tag == kAdd ? opkinds::Mode::Add : opkinds::Mode::Change;
    const auto result = opkinds::save(dm, mode, Edit1->text(), kindId_);
    if (result != opkinds::SaveResult::Saved) {
        msg::error(opkinds::refusalText(result));
        return;
    }
    dm.Vid_oper.close();
    dm.Vid_oper.open();
    accept();
}

void TForm9::FormActivate() {
    Edit1->setFocus();
}

}  // namespace korvet
