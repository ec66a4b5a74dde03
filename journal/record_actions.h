#pragma once

#include "ui/forms.h"

namespace korvet {

// The journal's actions on its records: they prepare the record entry dialog for adding,
// changing or copying, delete a record with its hours, and accept a record or withdraw its
// acceptance. Each works on the current row of the journal query of the shift shown.
namespace record_actions {

constexpr const char* kForemanCode = "kribonu";

void add(Forms& forms);           // "Добавить"
void change(Forms& forms);        // "Изменить"
void copy(Forms& forms);          // "Копия"
void remove(Forms& forms);        // "Удалить"
void toggleAccept(Forms& forms);  // double-click on a row

}  // namespace record_actions
}  // namespace korvet
