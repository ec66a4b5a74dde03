/*
 * The list actions shared by the windows that collect working rows: removing the current row after
 * a Yes, and the closing discard of the claimed owner's rows.
 */
#include "journal/workinglist.h"

#include "data/dataset.h"
#include "journal/records.h"
#include "journal/workingrows.h"
#include "ui/messages.h"

namespace korvet {

bool removeCurrentRow(Database& db, const WorkingRows& rows, const Dataset& list,
                      const QString& keyField) {
    if (list.isEmpty())
        return false;
    if (!msg::ask(records::kAskDelete, records::kAskCaption))
        return false;
    rows.remove(db, list.asInt(keyField));
    return true;
}

void discardOnClose(Database& db, const WorkingRows& rows, OwnerClaim& claim) {
    if (claim.owner() == 0)
        return;
    // Each step is guarded on its own, so the claim is released even when the discard fails.
    msg::guarded([&] { rows.discard(db, claim.owner()); });
    msg::guarded([&] { claim.release(db); });
}

}  // namespace korvet
