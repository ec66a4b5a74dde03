/*
 * Runs the journal's record actions against a dialog, data module and query passed in by the
 * caller. add and change open the entry dialog for the given journal day, and copy is change in
 * copy mode. remove asks the user, deletes the record and then reopens the query. toggleAccept
 * writes the opposite acceptance mark of the current row.
 */
#include "journal/record_actions.h"

#include "data/datamodule.h"
#include "journal/tform11.h"
#include "ui/messages.h"

namespace korvet::record_actions {

std::optional<int> add(TForm11& dialog, Form* from, const records::JournalDay& day) {
    return dialog.run(from, records::Add, day);
}

std::optional<int> change(TForm11& dialog, Form* from, Dataset& q, const records::JournalDay& day,
                          int mode) {
    const std::optional<records::Record> record = records::recordOf(q);
    if (!record || records::isSpecialOperation(record->operationId))
        return std::nullopt;
    // The row number is taken before the dialog runs and is put back only when the query still has
    // rows afterwards.
    const int recNo = q.recNo();
    const std::optional<int> saved = dialog.run(from, mode, day, record);
    if (!q.isEmpty())
        q.setRecNo(recNo);
    return saved;
}

std::optional<int> copy(TForm11& dialog, Form* from, Dataset& q, const records::JournalDay& day) {
    return change(dialog, from, q, day, records::Copy);
}

void remove(TDataModule6& dm, Dataset& q) {
    const std::optional<records::Record> record = records::recordOf(q);
    if (!record)
        return;
    const bool yes =
        msg::ask(QStringLiteral("Удалить позицию из списка?"), QStringLiteral("Удаление"));
    // The record's own shift and date: the date picker may show a date not loaded yet.
    if (yes)
        records::remove(dm, record->id, record->workerId, record->shift, record->date);
    // The query is closed and reopened whether or not the user confirmed the delete.
    q.close();
    q.open();
}

void toggleAccept(TDataModule6& dm, Dataset& q, std::optional<Role> role) {
    // Comparing a std::optional with Foreman is false when no role is set, so a missing role may
    // still toggle.
    if (role == Role::Foreman)
        return;
    if (q.isEmpty())
        return;
    records::setAcceptance(dm, q.asInt(QStringLiteral("id")),
                           records::toggledAcceptance(q.asString(QStringLiteral("ok"))));
    q.reopenKeepingPosition();
}

}  // namespace korvet::record_actions
