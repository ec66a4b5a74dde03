#pragma once

#include <QString>
#include <optional>

namespace korvet {

struct Forms;

// Access codes and the roles they select. There are no user accounts: the code alone decides
// which controls of the journal and of the summary reports stay usable.
namespace login {

enum class Role { Administrator, Analyst, Foreman, Warehouse };

inline const char* const kAdministratorCode = "63175280";
inline const char* const kAdministratorCode2 = "3846";
inline const char* const kAnalystCode = "plutav";
inline const char* const kForemanCode = "kribonu";
inline const char* const kWarehouseCode = "vetun";

inline const char* const kRefusedMessage = "Введены неверные данные.";

// The typed text without leading and trailing blanks and control characters.
QString trimCode(const QString& typed);

// The role of a trimmed code: exact, case-sensitive; none for any other text.
std::optional<Role> roleOf(const QString& code);

// The login on the journal window (forms.Form1): its current shift becomes 1 and its entered
// access code the trimmed text; the role's restrictions are applied to the journal's controls,
// the journal queries' parameter ok and the reports access. Returns the role, or none when the
// code is refused; a refused code still leaves shift 1, the entered code, the "Табель" menu
// disabled and the parameter ok set.
std::optional<Role> apply(Forms& forms, const QString& typed);

}  // namespace login
}  // namespace korvet
