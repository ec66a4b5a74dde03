/*
 * Lists products on the shared Izdel query, with two count queries that removeClick uses before
 * deleting. Pick mode goes through openPickMode, and changeClick fills choice_ with the product
 * chosen. Change, pick and delete all skip products that products::isReserved marks. removeClick
 * counts the product's recent records and its operations and asks separate questions depending on
 * those counts. It builds a Deletion from the answers, calls products::remove and reads the list
 * again.
 */
#include "reference/tform3.h"

#include <QDateTime>

#include "data/datamodule.h"
#include "reference/products.h"
#include "reference/tform7.h"
#include "ui/messages.h"

namespace korvet {

TForm3::TForm3(Forms& forms, QWidget* parent)
    : ListWindow(forms, forms.DataModule6->Izdel, parent),
      Izdel_Smena(&forms.DataModule6->ADO_DB, products::kRecordsSql),
      ii_oper(&forms.DataModule6->ADO_DB, products::kOperationsSql) {
    buildList(
        QStringLiteral("Изделия (3)"),
        {ColumnDef{QStringLiteral("marka"), QStringLiteral("Марка изделия"), {}, true, 300},
         ColumnDef{QStringLiteral("nom"), QStringLiteral("Номенклатурная группа"), {}, true, 260},
         ColumnDef{QStringLiteral("massa"), QStringLiteral("Коробки"), Qt::AlignLeft, true, 90}},
        QStringLiteral("marka"), SearchKeys::EveryKey, ListButtons{1, 2, 3});
    setFixedBorderSize(760, 560);
}

std::optional<TForm3::Choice> TForm3::run(Form* from, int mode) {
    choice_.reset();
    if (mode == kListMode) {
        // A search field hidden by a pick keeps no filter the user could not see.
        if (Edit1->isHidden())
            Edit1->clear();
        openListMode(from, true);
        return std::nullopt;
    }
    const bool picked = openPickMode(kPickMode, from, false);
    // After a pick the default button is cleared and the search box is hidden again.
    Button2->setDefault(false);
    Edit1->setVisible(false);
    if (!picked)
        return std::nullopt;
    return choice_;
}

void TForm3::addClick() {
    if (forms_.Form7->run(this, EditMode::Add))
        list().reopenKeepingPosition();
}

void TForm3::changeClick() {
    Dataset& q = list();
    if (q.isEmpty())
        return;
    const int id = q.asInt(QStringLiteral("id"));
    // A reserved product can be neither chosen nor edited, and the click is ignored without a
    // message.
    if (products::isReserved(id))
        return;
    if (Tag != kListMode) {
        choice_ = Choice{id, q.asString(QStringLiteral("marka")).trimmed()};
        finishPick();
        return;
    }
    TForm7::Product p;
    p.id = id;
    p.mark = q.asString(QStringLiteral("marka")).trimmed();
    if (!q.isNull(QStringLiteral("massa")))
        p.massa = q.asDouble(QStringLiteral("massa"));
    p.group = q.asInt(QStringLiteral("id_class_item"));
    if (forms_.Form7->run(this, EditMode::Change, p))
        q.reopenKeepingPosition();
}

void TForm3::removeClick() {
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
    // The operations question appears only when the product has operations.
    if (operations > 0)
        what.operations = msg::ask(products::kAskOperations, caption);
    if (records > 0) {
        // With records, one answer decides both the records and the product. For example, 3
        // records and 0 operations give a single question, and yes sets records and product while
        // operations stays false.
        what.records = what.product = msg::ask(products::kAskWithRecords, caption);
    } else {
        what.product = msg::ask(products::kAskProduct, caption);
    }
    // remove is called whatever the answers were; what carries the user's choices.
    products::remove(forms_.DataModule6->ADO_DB, id, what);
    // The list is read again in full after the deletion.
    q.close();
    q.open();
}

}  // namespace korvet
