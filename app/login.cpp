/*
 * Turns typed access text into a role and tells the server the session's workstation and role.
 * check trims the text and roleOf matches it exactly against the fixed codes; only an accepted
 * role reaches identifySession.
 */
#include "app/login.h"

#include <QSysInfo>

#include "data/sqltext.h"

namespace korvet::login {

namespace {

bool isTrimmed(QChar c) {
    // Other_Control covers tab and line breaks, so a pasted code with a trailing newline still
    // matches.
    return c == QLatin1Char(' ') || c.category() == QChar::Other_Control;
}

}  // namespace

QString trimCode(const QString& typed) {
    qsizetype b = 0, e = typed.size();
    while (b < e && isTrimmed(typed.at(b)))
        ++b;
    while (e > b && isTrimmed(typed.at(e - 1)))
        --e;
    return typed.mid(b, e - b);
}

std::optional<Role> roleOf(const QString& code) {
    if (code == kAdministratorCode || code == kAdministratorCode2)
        return Role::Administrator;
    if (code == kAnalystCode)
        return Role::Analyst;
    if (code == kForemanCode)
        return Role::Foreman;
    if (code == kWarehouseCode)
        return Role::Warehouse;
    return std::nullopt;
}

Result check(const QString& typed) {
    const QString code = trimCode(typed);
    return {code, roleOf(code)};
}

QString roleName(Role role) {
    switch (role) {
        case Role::Administrator:
            return QStringLiteral("администратор");
        case Role::Analyst:
            return QStringLiteral("аналитик");
        case Role::Foreman:
            return QStringLiteral("мастер");
        case Role::Warehouse:
            return QStringLiteral("склад");
    }
    return {};
}

QString sessionIdentitySql(const QString& host, Role role) {
    // With false as its third argument, set_config keeps each value for the whole session rather
    // than only the current transaction.
    return QStringLiteral(
               "select set_config('korvet.host', %1, false), "
               "set_config('korvet.role', %2, false)")
        .arg(sql::quote(host), sql::quote(roleName(role)));
}

void identifySession(Database& db, Role role) {
    db.setSessionIdentity(sessionIdentitySql(QSysInfo::machineHostName(), role));
}

}  // namespace korvet::login
