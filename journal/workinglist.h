#pragma once

#include <QString>

namespace korvet {

class Database;
class Dataset;
class OwnerClaim;
class WorkingRows;

// What the windows that collect working rows (the auxiliary workers of the entry dialog, the
// painting operator's groups) do with the list of them on screen.

// "Удалить": nothing on an empty list; otherwise asks "Удалить позицию из списка?" and, on Yes,
// removes the list's current row (its key in the field keyField). True when the row was
// removed: the list is then to be read again.
bool removeCurrentRow(Database& db, const WorkingRows& rows, const Dataset& list,
                      const QString& keyField);

// The window closes ("Выход", Esc, the close box, or after its save): the rows of the owner it
// has claimed that were not paid are discarded, and the owner is released. Nothing is touched
// when it has claimed none. An error is shown, and the window closes all the same.
void discardOnClose(Database& db, const WorkingRows& rows, OwnerClaim& claim);

}  // namespace korvet
