#include "reference/tform7.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>

#include "data/datamodule.h"
#include "reference/products.h"
#include "ui/messages.h"

namespace korvet {

TForm7::TForm7(Forms& forms, QWidget* parent)
    : Form(parent), item(&forms.DataModule6->ADO_DB, products::kGroupsSql), forms_(forms) {
    item.setFilter(products::kGroupsFilter);
    item.setFiltered(true);

    auto* box = new QGroupBox(QStringLiteral("Данные об изделии"), this);
    Edit1 = new QLineEdit(box);
    Edit1->setMaxLength(254);
    Edit1->setMinimumWidth(360);
    Edit2 = new QLineEdit(box);
    Edit2->setMaximumWidth(160);
    cb_item = new LookupCombo(box);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Марка"), box), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Расценка"), box), 1, 0);
    grid->addWidget(Edit2, 1, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Ном. группа"), box), 2, 0);
    grid->addWidget(cb_item, 2, 1);

    layoutEditDialog(*this, box, Button1, Button2);

    cb_item->setSource(&item, QStringLiteral("id"), QStringLiteral("s_caption"));
    Edit2->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this,
            [this] { msg::guarded([this] { Button1Click(); }); });
}

void TForm7::openGroups() {
    item.open();
    cb_item->reload();
}

void TForm7::closeGroups() {
    item.close();
}

void TForm7::Button1Click() {
    TDataModule6& dm = *forms_.DataModule6;
    const QVariant key = cb_item->keyValue();
    const products::Input in{Edit1->text(), Edit2->text(), key.isValid() ? key.toLongLong() : 0};
    const auto mode = Tag == 1 ? products::Mode::Add : products::Mode::Change;
    if (!products::save(dm, mode, in, productId))
        return;
    dm.Izdel.close();
    dm.Izdel.open();
    accept();
}

bool TForm7::Edit2KeyPress(QKeyEvent* e) {
    const QString t = e->text();
    if (e->key() == Qt::Key_Backspace || t.isEmpty() || !t.at(0).isPrint())
        return false;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QChar c = products::massaKey(t.at(0));
    if (c.isNull())
        return true;
    if (c != t.at(0)) {
        Edit2->insert(QString(c));
        return true;
    }
    return false;
}

bool TForm7::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit2 && event->type() == QEvent::KeyPress) {
        bool used = false;
        msg::guarded([&] { used = Edit2KeyPress(static_cast<QKeyEvent*>(event)); });
        return used;
    }
    return Form::eventFilter(watched, event);
}

void TForm7::FormActivate() {
    Edit1->setFocus();
}

}  // namespace korvet
