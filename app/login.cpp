#include "app/login.h"

namespace korvet::login {

namespace {

bool isTrimmed(QChar c) {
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

}  // namespace korvet::login
