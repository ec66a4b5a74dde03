#include "reference/tform3.h"

#include <QDateTime>

#include "data/datamodule.h"
#include "data/numbers.h"
#include "reference/products.h"
#include "reference/tform7.h"
#include "ui/messages.h"

namespace korvet {

TForm3::TForm3(Forms& forms, QWidget* parent)
    : ListWindow(forms, forms.DataModule6->Izdel, parent),
      Izdel_Smena(&forms.DataModule6->ADO_DB, products::kRecordsSql.join(QLatin1Char('\n'))),
      ii_oper(&forms.DataModule6->ADO_DB, products::kOperationsSql.join(QLatin1Char('\n'))) {
    buildList(
        QStringLiteral("Изделия (3)"),
        {ColumnDef{QStringLiteral("marka"), QStringLiteral("Марка изделия"), {}, true, 300},
         ColumnDef{QStringLiteral("nom"), QStringLiteral("Номенклатурная группа"), {}, true, 260},
         ColumnDef{QStringLiteral("massa"), QStringLiteral("Коробки"), Qt::AlignLeft, true, 90}},
        QStringLiteral("marka"), SearchKeys::DiscardUpDown, ListButtons{1, 2, 3});
    resize(760, 560);
    Button1->setDefault(true);
}

void TForm3::showListMode(Form* from) {
    // A search field hidden by a pick keeps no filter the user could not see.
    if (Edit1->isHidden())
        Edit1->clear();
    showList(from, true);
}

bool TForm3::showPickMode(Form* from) {
    const bool picked = showPick(kPickMode, from, false);
    Button2->setDefault(false);
    Edit1->setVisible(false);
    return picked;
}

void TForm3::Button1Click() {
    Dataset& q = list();
    const int rec = q.recNo();
    TForm7& f7 = *forms_.Form7;
    f7.Edit1->clear();
    f7.Edit2->clear();
    f7.setWindowTitle(QStringLiteral("Заведение нового изделия (7)"));
    f7.Tag = 1;
    f7.openGroups();
    showChild(f7);
    f7.closeGroups();
    if (q.recordCount() > 0 && rec > 0)
        q.setRecNo(rec);
}

void TForm3::Button2Click() {
    Dataset& q = list();
    if (q.isEmpty())
        return;
    const int id = q.asInt(QStringLiteral("id"));
    if (products::isReserved(id))
        return;
    const int rec = q.recNo();
    if (Tag == kListMode) {
        TForm7& f7 = *forms_.Form7;
        f7.setWindowTitle(QStringLiteral("Изменение данных изделия (7)"));
        f7.Tag = 2;
        f7.productId = id;
        f7.Edit1->setText(q.asString(QStringLiteral("marka")).trimmed());
        f7.Edit2->setText(q.isNull(QStringLiteral("massa"))
                              ? QString()
                              : formatNumber(q.asDouble(QStringLiteral("massa"))));
        f7.openGroups();
        f7.cb_item->setKeyValue(q.asInt(QStringLiteral("id_class_item")));
        showChild(f7);
    } else {
        choice = {id, q.asString(QStringLiteral("marka")).trimmed()};
        finishPick();
    }
    forms_.Form7->closeGroups();
    if (q.recordCount() > 0)
        q.setRecNo(rec);
}

void TForm3::Button3Click() {
    Dataset& q = list();
    if (q.isEmpty())
        return;
    const int id = q.asInt(QStringLiteral("id"));
    if (products::isReserved(id))
        return;

    Izdel_Smena.close();
    Izdel_Smena.setParam(QStringLiteral("dt"),
                         QDateTime(products::recordsBound(QDate::currentDate()), QTime(0, 0)));
    Izdel_Smena.setParam(QStringLiteral("id_ii"), id);
    Izdel_Smena.open();
    const qlonglong records = Izdel_Smena.asLongLong(QStringLiteral("cnt"));
    ii_oper.close();
    ii_oper.setParam(QStringLiteral("id_ii"), id);
    ii_oper.open();
    const qlonglong operations = ii_oper.asLongLong(QStringLiteral("cnt"));

    products::Deletion what;
    const QString caption = QStringLiteral("Удаление");
    if (operations > 0)
        what.operations = msg::ask(products::kAskOperations, caption);
    if (records > 0) {
        what.records = what.product = msg::ask(products::kAskWithRecords, caption);
    } else {
        what.product = msg::ask(products::kAskProduct, caption);
    }
    products::remove(*forms_.DataModule6, id, what);
    q.close();
    q.open();
}

}  // namespace korvet
