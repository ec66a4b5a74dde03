#include "reference/tform10.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>

#include "data/datamodule.h"
#include "reference/listwindow.h"
#include "reference/prices.h"
#include "reference/tform3.h"
#include "reference/tform8.h"
#include "ui/messages.h"

namespace korvet {

TForm10::TForm10(Forms& forms, QWidget* parent) : Form(parent), forms_(forms) {
    GroupBox1 = new QGroupBox(QStringLiteral("Цена операции"), this);
    Edit1 = new QLineEdit(GroupBox1);
    Edit2 = new QLineEdit(GroupBox1);
    for (QLineEdit* e : {Edit1, Edit2}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab
        e->setMinimumWidth(320);
    }
    Button3 = new QPushButton(QStringLiteral("..."), GroupBox1);
    Button4 = new QPushButton(QStringLiteral("..."), GroupBox1);
    for (QPushButton* b : {Button3, Button4}) {
        b->setFixedWidth(32);
        b->setAutoDefault(false);
    }
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->addItems({QStringLiteral("Готовая продукция"), QStringLiteral("Заготовки")});
    ComboBox1->setCurrentIndex(0);

    auto* grid = new QGridLayout(GroupBox1);
    grid->addWidget(new QLabel(QStringLiteral("Марка изделия"), GroupBox1), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Button3, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Операция"), GroupBox1), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(Button4, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Вид"), GroupBox1), 2, 0);
    grid->addWidget(ComboBox1, 2, 1);

    layoutEditDialog(*this, GroupBox1, Button1, Button2);

    setTabOrder(Button3, Button4);
    setTabOrder(Button4, ComboBox1);
    setTabOrder(ComboBox1, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this,
            [this] { msg::guarded([this] { Button1Click(); }); });
    connect(Button3, &QPushButton::clicked, this,
            [this] { msg::guarded([this] { Button3Click(); }); });
    connect(Button4, &QPushButton::clicked, this,
            [this] { msg::guarded([this] { Button4Click(); }); });
}

void TForm10::FormActivate() {
    Button3->setFocus();
}

void TForm10::Button3Click() {
    TForm3& f3 = *forms_.Form3;
    if (f3.showPickMode(this)) {
        Edit1->setText(f3.choice.marka);
        productId = f3.choice.id;
    }
}

void TForm10::Button4Click() {
    TForm8& f8 = *forms_.Form8;
    if (f8.showPickMode(this)) {
        Edit2->setText(f8.choice.vid);
        kindId = f8.choice.id;
    }
}

void TForm10::Button1Click() {
    TDataModule6& dm = *forms_.DataModule6;
    prices::OperationInput in;
    in.mode = Tag == kAdd ? kAdd : kChange;
    in.mark = Edit1->text();
    in.kind = Edit2->text();
    in.productId = productId;
    in.kindId = kindId;
    in.stage = std::max(0, ComboBox1->currentIndex());
    in.operationId = dm.Oper.asInt(QStringLiteral("id"));
    const int id = prices::saveOperation(dm, in);
    if (id == 0)
        return;
    savedOperationId = id;
    // The list is read again and shows the operation just written.
    dm.Oper.close();
    dm.Oper.open();
    dm.Oper.locate(QStringLiteral("id"), id);
    accept();
}

}  // namespace korvet
