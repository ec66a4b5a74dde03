#include "reference/tform29.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "data/datamodule.h"
#include "reference/listwindow.h"
#include "reference/nomgroups.h"
#include "reference/tform26.h"
#include "ui/messages.h"

namespace korvet {

TForm29::TForm29(Forms& forms, QWidget* parent) : Form(parent), forms_(forms) {
    setWindowTitle(QStringLiteral("Ведение групп (29)"));
    setWindowIcon(QApplication::windowIcon());
    auto* box = new QGroupBox(QStringLiteral("Номенклатурная группа"), this);
    Edit1 = new QLineEdit(box);
    Edit1->setMaxLength(254);
    Edit1->setMinimumWidth(380);
    CheckBox1 = new QCheckBox(QStringLiteral("Не используется"), box);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Наименование"), box), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(CheckBox1, 1, 1);

    layoutEditDialog(*this, box, Button1, Button6, QStringLiteral("Записать"),
                     QStringLiteral("Выход"));

    connect(Button1, &QPushButton::clicked, this,
            [this] { msg::guarded([this] { Button1Click(); }); });
}

void TForm29::Button1Click() {
    TForm26& list = *forms_.Form26;
    const QString name = Edit1->text().trimmed();
    const bool excluded = CheckBox1->isChecked();
    Command& cmd = forms_.DataModule6->SQL_exec;
    cmd.setSql(Tag == 1
                   ? nomgroups::insertSql(name, excluded)
                   : nomgroups::updateSql(name, excluded, list.item.asInt(QStringLiteral("id"))));
    cmd.execute();
    list.item.close();
    list.item.open();
    accept();
}

void TForm29::FormActivate() {
    Edit1->setFocus();
}

}  // namespace korvet
