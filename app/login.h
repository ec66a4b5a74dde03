#pragma once

#include <QString>
#include <optional>

#include "data/access.h"

namespace korvet {

struct Forms;

// Access codes and the roles they select. There are no user accounts: the code alone decides
// which controls of the journal and of the summary reports stay usable.
namespace login {

using korvet::Role;

inline const QString kAdministratorCode = QStringLiteral("63175280");
inline const QString kAdministratorCode2 = QStringLiteral("3846");
inline const QString kAnalystCode = QStringLiteral("plutav");
inline const QString kForemanCode = QStringLiteral("kribonu");
inline const QString kWarehouseCode = QStringLiteral("vetun");

inline const QString kRefusedMessage = QStringLiteral("Введены неверные данные.");

// The typed text without leading and trailing blanks and control characters.
QString trimCode(const QString& typed);

// The role of a trimmed code: exact, case-sensitive; none for any other text.
std::optional<Role> roleOf(const QString& code);

// The login on the journal window (forms.Form1): its current shift becomes 1, its entered
// access code the trimmed text and its role the code's; the role's restrictions are applied to the
// journal's controls, the journal queries' parameter ok and the reports access. Returns the role,
// or none when the code is refused; a refused code still leaves shift 1, the entered code, the
// "Табель" menu disabled and the parameter ok set.
std::optional<Role> apply(Forms& forms, const QString& typed);

}  // namespace login
}  // namespace korvet
