#include "reference/tform8.h"

#include "data/datamodule.h"
#include "reference/opkinds.h"
#include "reference/tform9.h"
#include "ui/messages.h"

namespace korvet {

TForm8::TForm8(Forms& forms, QWidget* parent)
    : ListWindow(forms, forms.DataModule6->Vid_oper, parent) {
    buildList(QStringLiteral("Виды операций (8)"),
              {ColumnDef{QStringLiteral("vid"), QStringLiteral("Операции"), {}, true, 420}},
              QStringLiteral("vid"), SearchKeys::DiscardAll, ListButtons{1, 2, 3});
    resize(480, 520);
    Edit1->setVisible(false);
    Button1->setDefault(true);
}

void TForm8::showListMode(Form* from) {
    list().setFiltered(false);
    showList(from, true);
}

bool TForm8::showPickMode(Form* from) {
    const bool picked = showPick(kPickMode, from, false);
    Button2->setDefault(false);
    Edit1->setVisible(false);
    return picked;
}

void TForm8::Button1Click() {
    TForm9& f9 = *forms_.Form9;
    f9.Edit1->clear();
    f9.setWindowTitle(QStringLiteral("Заведение нового вида операций"));
    f9.Tag = 1;
    showChild(f9);
}

void TForm8::Button2Click() {
    Dataset& q = list();
    if (q.isEmpty())
        return;
    const int id = q.asInt(QStringLiteral("id"));
    if (opkinds::isReserved(id))
        return;
    if (Tag != kListMode) {
        choice = {id, q.asString(QStringLiteral("vid")).trimmed()};
        finishPick();
        return;
    }
    TForm9& f9 = *forms_.Form9;
    f9.setWindowTitle(QStringLiteral("Изменение данных вида операции"));
    f9.Tag = 2;
    f9.Edit1->setText(q.asString(QStringLiteral("vid")).trimmed());
    showChild(f9);
}

void TForm8::Button3Click() {
    Dataset& q = list();
    if (q.isEmpty())
        return;
    const int id = q.asInt(QStringLiteral("id"));
    if (opkinds::isReserved(id))
        return;
    if (!msg::ask(opkinds::kAskDelete, QStringLiteral("Удаление")))
        return;
    forms_.DataModule6->ADO_DB.exec(opkinds::deleteSql(id));
    q.close();
    q.open();
}

}  // namespace korvet
