#include "reference/tform26.h"

#include <QApplication>

#include "data/datamodule.h"
#include "reference/nomgroups.h"
#include "reference/tform29.h"
#include "ui/messages.h"

namespace korvet {

TForm26::TForm26(Forms& forms, QWidget* parent)
    : ListWindow(forms, item, parent),
      item(&forms.DataModule6->ADO_DB, nomgroups::kListSql),
      item_gds(&forms.DataModule6->ADO_DB, nomgroups::kDependantsSql.join(QLatin1Char('\n'))) {
    buildList(
        QStringLiteral("Номенклатура (26)"),
        {ColumnDef{QStringLiteral("s_caption"), QStringLiteral("Наименование"), {}, true, 400},
         ColumnDef{QStringLiteral("s_excl"), QStringLiteral("Не используется"), Qt::AlignCenter,
                   true, 120}},
        QStringLiteral("s_caption"), SearchKeys::DiscardAll, ListButtons{2, 3, 1});
    setWindowIcon(QApplication::windowIcon());
    setFixedSize(kListWidth, 520);
    // No default button: Enter chooses or adds nothing, also after a button had the focus.
    for (QPushButton* b : {Button1, Button2, Button3, Button4})
        b->setAutoDefault(false);
}

void TForm26::showListMode(Form* from) {
    showList(from, false);
}

bool TForm26::showPickMode(Form* from) {
    Tag = kPickMode;
    chosen = 0;
    // Groups not in use stay out of the list, also while a search text is typed.
    setBaseFilter(nomgroups::kInUse);
    item.setFilter(nomgroups::kInUse);
    item.setFiltered(true);
    setPickButtons(false, false);
    DBGrid1->setColumnHidden(1, true);
    setFixedWidth(kPickWidth);
    item.open();
    showFrom(from);
    Button1->setVisible(true);
    Button2->setVisible(true);
    item.close();
    DBGrid1->setColumnHidden(1, false);
    setFixedWidth(kListWidth);
    setBaseFilter(QString());
    item.setFiltered(false);
    return chosen == 1;
}

void TForm26::Button3Click() {
    if (item.isEmpty())
        return;
    const int rec = item.recNo();
    if (Tag == kListMode) {
        TForm29& f29 = *forms_.Form29;
        f29.Tag = 2;
        f29.Edit1->setText(item.asString(QStringLiteral("s_caption")).trimmed());
        f29.CheckBox1->setChecked(item.asInt(QStringLiteral("b_excluded")) != 0);
        showChild(f29);
    } else {
        choice = {item.asInt(QStringLiteral("id")), item.asString(QStringLiteral("s_caption"))};
        finishPick();
    }
    item.setRecNo(rec);
}

void TForm26::Button2Click() {
    const int rec = item.recNo();
    TForm29& f29 = *forms_.Form29;
    f29.Edit1->clear();
    f29.Tag = 1;
    showChild(f29);
    item.setRecNo(rec);
}

void TForm26::Button1Click() {
    if (item.isEmpty())
        return;
    const int id = item.asInt(QStringLiteral("id"));
    const QString refusal = nomgroups::deleteRefusal(nomgroups::dependants(item_gds, id));
    if (!refusal.isEmpty()) {
        msg::error(refusal, QStringLiteral("Удаление"));
        return;
    }
    if (msg::ask(nomgroups::kAskDelete, QStringLiteral("Удаление"))) {
        Command& cmd = forms_.DataModule6->DelSmena;
        cmd.setSql(nomgroups::deleteSql(id));
        cmd.execute();
    }
    // Back on the same row number: the row that took the deleted row's place, or the last row.
    reopenAt(item.recNo());
}

}  // namespace korvet
