#include "reference/tform9.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "data/datamodule.h"
#include "reference/listwindow.h"
#include "reference/opkinds.h"
#include "ui/messages.h"

namespace korvet {

TForm9::TForm9(Forms& forms, QWidget* parent) : Form(parent), forms_(forms) {
    auto* box = new QGroupBox(QStringLiteral("Вид операции"), this);
    Edit1 = new QLineEdit(box);
    Edit1->setMinimumWidth(360);
    Edit1->setMaxLength(128);
    auto* row = new QHBoxLayout(box);
    row->addWidget(new QLabel(QStringLiteral("Операция"), box));
    row->addWidget(Edit1, 1);

    layoutEditDialog(*this, box, Button1, Button2);

    connect(Button1, &QPushButton::clicked, this,
            [this] { msg::guarded([this] { Button1Click(); }); });
}

void TForm9::Button1Click() {
    TDataModule6& dm = *forms_.DataModule6;
    const auto mode = Tag == 1 ? opkinds::Mode::Add : opkinds::Mode::Change;
    if (!opkinds::save(dm, mode, Edit1->text(), dm.Vid_oper.asInt(QStringLiteral("id"))))
        return;
    dm.Vid_oper.close();
    dm.Vid_oper.open();
    accept();
}

void TForm9::FormActivate() {
    Edit1->setFocus();
}

}  // namespace korvet
