/*
 * Drives the worker list: list mode edits workers through the worker dialog and rereads the list,
 * while the pick modes hand the current worker back through choice_, which changeClick fills and
 * run returns once the list closes.
 */
#include "reference/tform5.h"

#include "data/datamodule.h"
#include "reference/tform132.h"
#include "reference/tform2.h"
#include "reference/workers.h"
#include "ui/messages.h"

namespace korvet {

TForm5::TForm5(Forms& forms, QWidget* parent)
    : ListWindow(forms, forms.DataModule6->Workers, parent) {
    buildList(
        QStringLiteral("Список рабочих"),
        {ColumnDef{QStringLiteral("fio"), QStringLiteral("ФИО"), {}, true, 330},
         ColumnDef{QStringLiteral("s_staffpos_hl"), QStringLiteral("Должность"), {}, true, 280}},
        QStringLiteral("fio"), SearchKeys::TypingOnly, ListButtons{1, 2, 3});
    setFixedBorderSize(720, 560);
}

std::optional<TForm5::Choice> TForm5::run(Form* from, int mode) {
    // Cleared first so a pick from an earlier showing never comes back.
    choice_.reset();
    if (mode == kListMode) {
        openListMode(from, true);
        return std::nullopt;
    }
    // Only kPickAuxiliary passes true here.
    if (!openPickMode(mode, from, mode == kPickAuxiliary))
        return std::nullopt;
    return choice_;
}

void TForm5::addClick() {
    forms_.Form2->run(this, EditMode::Add);
    // Reread whatever the worker dialog returned.
    list().close();
    list().open();
}

void TForm5::changeClick() {
    Dataset& q = list();
    if (q.isEmpty())
        return;
    const int id = q.asInt(QStringLiteral("id"));
    const QString fio = q.asString(QStringLiteral("fio"));
    switch (Tag) {
        case kListMode:
            forms_.Form2->run(this, EditMode::Change, id, fio.trimmed());
            q.reopenKeepingPosition();
            return;
        case kPickRecordWorker:
        case kPickMaintenance:
        case kPickPainting:
            // These pick modes carry no hours, so hours stays 0.
            choice_ = Choice{id, fio.trimmed(), 0};
            finishPick();
            return;
        case kPickAuxiliary: {
            // The auxiliary pick asks for the hours first; when that dialog gives nothing, chosen_
            // is cleared and no pick is finished.
            const auto hours = forms_.Form132->run(this, fio);
            if (!hours) {
                chosen_ = 0;
                return;
            }
            choice_ = Choice{id, fio.trimmed(), *hours};
            finishPick();
            return;
        }
        default:
            // Any other Tag closes the list without a choice.
            chosen_ = 0;
            reject();
            return;
    }
}

void TForm5::removeClick() {
    Dataset& q = list();
    if (q.isEmpty())
        return;
    if (!msg::ask(workers::kAskDelete, QStringLiteral("Удаление")))
        return;
    workers::remove(forms_.DataModule6->ADO_DB, q.asInt(QStringLiteral("id")));
    q.reopenKeepingPosition();
}

}  // namespace korvet
