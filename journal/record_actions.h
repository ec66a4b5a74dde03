#pragma once

#include <optional>

#include "data/access.h"
#include "journal/records.h"

namespace korvet {

class Dataset;
class Form;
class TDataModule6;
class TForm11;

// The journal's actions on its records: adding, changing or copying through the record entry
// dialog, deleting a record with its hours, and accepting a record or withdrawing its
// acceptance. Each works on the current row of the journal query of the shift shown.
namespace record_actions {

// "Добавить": the dialog in add mode for the journal's day. Returns the id saved last.
std::optional<int> add(TForm11& dialog, Form* from, const records::JournalDay& day);
// "Изменить" (mode records::Change) and "Копия" (records::Copy) of the query's current record;
// nothing on an empty list or a special record. The query's current row is kept.
std::optional<int> change(TForm11& dialog, Form* from, Dataset& query,
                          const records::JournalDay& day, int mode = records::Change);
std::optional<int> copy(TForm11& dialog, Form* from, Dataset& query,
                        const records::JournalDay& day);
// "Удалить": asks, deletes the current record with its hours, and reloads the query.
void remove(TDataModule6& dm, Dataset& query);
// Double-click: toggles the acceptance of the current record (not for a foreman).
void toggleAccept(TDataModule6& dm, Dataset& query, std::optional<Role> role);

}  // namespace record_actions
}  // namespace korvet
