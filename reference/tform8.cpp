/*
 * Drives the operation kind list. List mode shows every kind with the search box hidden and opens
 * the kind dialog for add and rename; the pick mode hands back the current kind through choice_.
 * Kinds that opkinds::isReserved marks are never picked, renamed or deleted here.
 */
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
              QStringLiteral("vid"), SearchKeys::TypingOnly, ListButtons{1, 2, 3});
    resize(480, 520);
    // The search box is hidden for list mode; run hides it again after each pick.
    Edit1->setVisible(false);
}

std::optional<TForm8::Choice> TForm8::run(Form* from, int mode) {
    choice_.reset();
    if (mode == kListMode) {
        // List mode always shows the kinds unfiltered.
        list().setFiltered(false);
        openListMode(from, true);
        return std::nullopt;
    }
    const bool picked = openPickMode(kPickMode, from, false);
    // After a pick Button2 loses its default and the search box is hidden again, ready for the
    // next list-mode showing.
    Button2->setDefault(false);
    Edit1->setVisible(false);
    if (!picked)
        return std::nullopt;
    return choice_;
}

void TForm8::addClick() {
    if (forms_.Form9->run(this, EditMode::Add))
        reopenList();
}

void TForm8::changeClick() {
    Dataset& q = list();
    if (q.isEmpty())
        return;
    const int id = q.asInt(QStringLiteral("id"));
    if (opkinds::isReserved(id))
        return;
    // Any Tag other than kListMode is a pick.
    if (Tag != kListMode) {
        choice_ = Choice{id, q.asString(QStringLiteral("vid")).trimmed()};
        finishPick();
        return;
    }
    if (forms_.Form9->run(this, EditMode::Change, id, q.asString(QStringLiteral("vid")).trimmed()))
        reopenList();
}

void TForm8::removeClick() {
    Dataset& q = list();
    if (q.isEmpty())
        return;
    const int id = q.asInt(QStringLiteral("id"));
    if (opkinds::isReserved(id))
        return;
    Database& db = forms_.DataModule6->ADO_DB;
    // A kind whose operations records use stays: deleting it would hide those records.
    if (opkinds::isInUse(db, id)) {
        msg::error(opkinds::kInUse);
        return;
    }
    if (!msg::ask(opkinds::kAskDelete, QStringLiteral("Удаление")))
        return;
    // remove can still answer InUse after the earlier check; then the same message shows and the
    // list is not reread.
    if (opkinds::remove(db, id) == opkinds::RemoveResult::InUse) {
        msg::error(opkinds::kInUse);
        return;
    }
    reopenList();
}

void TForm8::reopenList() {
    // The list starts again on its first row.
    list().close();
    list().open();
}

}  // namespace korvet
