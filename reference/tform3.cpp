#include "reference/tform3.h"

#include "data/datamodule.h"
#include "data/messages.h"

namespace korvet {

namespace {
bool isReservedProduct(int id) { return id == 7777 || id == 7778; }
}  // namespace

TForm3::TForm3(Forms& forms, QWidget* parent)
    : ListWindow(forms, forms.DataModule6->Izdel, parent),
      Izdel_Smena(&forms.DataModule6->ADO_DB),
      ii_oper(&forms.DataModule6->ADO_DB) {
    buildList(QStringLiteral("Изделия (3)"),
              {ColumnDef{QStringLiteral("marka"), QStringLiteral("Марка изделия"), {}, true, 300},
               ColumnDef{QStringLiteral("nom"), QStringLiteral("Номенклатурная группа"), {}, true, 260},
               ColumnDef{QStringLiteral("massa"), QStringLiteral("Коробки"), Qt::AlignLeft, true, 90}},
              QStringLiteral("marka"), SearchKeys::DiscardUpDown, ListButtons{1, 2, 3});
    resize(760, 560);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { msg::guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { msg::guarded([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { msg::guarded([this] { Button3Click(); }); });
}

void TForm3::showListMode(Form* from) {
    Dataset& q = forms_.DataModule6->Izdel;
    Tag = kListMode;
    q.open();
    setListButtons(true);
    showFrom(from);
    q.close();
}

bool TForm3::showPickMode(Form* from) {
    Dataset& q = forms_.DataModule6->Izdel;
    Tag = kPickMode;
    chosen = 0;
    q.open();
    setPickButtons(false);
    Edit1->setVisible(true);
    Edit1->clear();
    showFrom(from);
    Button2->setDefault(false);
    Edit1->setVisible(false);
    q.close();
    return chosen == 1;
}

void TForm3::Button1Click() {}

void TForm3::Button2Click() {
    Dataset& q = list();
    if (q.isEmpty()) return;
    const int id = q.asInt(QStringLiteral("id"));
    if (isReservedProduct(id)) return;
    if (Tag != kListMode) {
        choice = {id, q.asString(QStringLiteral("marka")).trimmed()};
        finishPick();
    }
}

void TForm3::Button3Click() {}

}  // namespace korvet
