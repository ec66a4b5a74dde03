/*
 * Shows the nomenclature groups in a ListWindow with two modes. In list mode run hands over to the
 * ListWindow. In pick mode it filters the list to groups in use, hides the flag column and narrows
 * the window, shows the window modally, then undoes each of those changes and returns choice_ only
 * when chosen_ is 1. changeClick either records the current row as the choice or opens Form29 to
 * edit it. removeClick checks for dependants through item_gds before it asks the user.
 */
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
      item_gds(&forms.DataModule6->ADO_DB, nomgroups::kDependantsSql) {
    buildList(
        QStringLiteral("Номенклатура (26)"),
        {ColumnDef{QStringLiteral("s_caption"), QStringLiteral("Наименование"), {}, true, 400},
         ColumnDef{QStringLiteral("s_excl"), QStringLiteral("Не используется"), Qt::AlignCenter,
                   true, 120}},
        QStringLiteral("s_caption"), SearchKeys::TypingOnly, ListButtons{2, 3, 1});
    setWindowIcon(QApplication::windowIcon());
    setFixedBorderSize(kListWidth, 520);
}

std::optional<TForm26::Choice> TForm26::run(Form* from, int mode) {
    choice_.reset();
    if (mode == kListMode) {
        openListMode(from, false);
        return std::nullopt;
    }
    Tag = kPickMode;
    // Resets chosen_, so a pick from an earlier opening does not count.
    chosen_ = 0;
    // Groups not in use stay out of the list, also while a search text is typed.
    setBaseFilter(nomgroups::kInUse);
    item.setFilter(nomgroups::kInUse);
    item.setFiltered(true);
    setPickButtons(false, false);
    // Column 1 is the flag column, and every group listed in this mode has the same value there.
    DBGrid1->setColumnHidden(1, true);
    setFixedWidth(kPickWidth);
    item.open();
    showFrom(from);
    // From here on the window is put back the way list mode expects it.
    Button1->setVisible(true);
    Button2->setVisible(true);
    // item is closed again, so it is open only while the window is shown.
    item.close();
    DBGrid1->setColumnHidden(1, false);
    setFixedWidth(kListWidth);
    setBaseFilter(QString());
    item.setFiltered(false);
    // Only chosen_ equal to 1 counts as a pick. A choice_ left set without it returns nothing.
    if (chosen_ != 1)
        return std::nullopt;
    return choice_;
}

void TForm26::changeClick() {
    if (item.isEmpty())
        return;
    if (Tag != kListMode) {
        choice_ =
            Choice{item.asInt(QStringLiteral("id")), item.asString(QStringLiteral("s_caption"))};
        finishPick();
        return;
    }
    // The name is trimmed before editing, and a nonzero b_excluded checks the flag box.
    if (forms_.Form29->run(this, EditMode::Change, item.asInt(QStringLiteral("id")),
                           item.asString(QStringLiteral("s_caption")).trimmed(),
                           item.asInt(QStringLiteral("b_excluded")) != 0))
        item.reopenKeepingPosition();
}

void TForm26::addClick() {
    if (forms_.Form29->run(this, EditMode::Add))
        item.reopenKeepingPosition();
}

void TForm26::removeClick() {
    if (item.isEmpty())
        return;
    const int id = item.asInt(QStringLiteral("id"));
    // deleteRefusal gives an empty text when nothing depends on the group.
    const QString refusal = nomgroups::deleteRefusal(nomgroups::dependants(item_gds, id));
    if (!refusal.isEmpty()) {
        msg::error(refusal, QStringLiteral("Удаление"));
        return;
    }
    // If the user declines, nothing is deleted, but the list is still read again.
    if (msg::ask(nomgroups::kAskDelete, QStringLiteral("Удаление")))
        nomgroups::remove(forms_.DataModule6->ADO_DB, id);
    // Back on the same row number: the row that took the deleted row's place, or the last row.
    item.reopenKeepingPosition();
}

}  // namespace korvet
