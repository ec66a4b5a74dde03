#pragma once

#include <QString>
#include <optional>

#include "data/access.h"
#include "data/database.h"

namespace korvet {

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

// What a login accepted: the code entered (the typed text trimmed) and the role it selects,
// none when the code is refused.
struct Result {
    QString code;
    std::optional<Role> role;
};
Result check(const QString& typed);

// The name of an access role as the history of the records keeps it.
QString roleName(Role role);
// What a session tells the server once a code is accepted: the workstation's host name and the
// name of the role (never the code), kept by the triggers of the history with every change.
QString sessionIdentitySql(const QString& host, Role role);
// Tells the server, for this and every later connection of the session, the workstation and the
// role of the accepted code. Throws DbError.
void identifySession(Database& db, Role role);

}  // namespace login
}  // namespace korvet
