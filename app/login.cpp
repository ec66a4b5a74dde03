#include "app/login.h"

#include "data/datamodule.h"
#include "journal/journal_view.h"
#include "journal/tform1.h"
#include "ui/forms.h"

namespace korvet::login {

namespace {

bool isTrimmed(QChar c) {
    return c == QLatin1Char(' ') || c.category() == QChar::Other_Control;
}

void setExcludedOk(TDataModule6& dm) {
    for (Dataset* q : {&dm.Smena1, &dm.Smena2, &dm.Smena3, &dm.Smena4})
        q->setParam(QStringLiteral("ok"), journal::kExcludedOk);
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

std::optional<Role> apply(Forms& forms, const QString& typed) {
    TForm1& j = *forms.Form1;
    j.currentShift = 1;
    const QString code = trimCode(typed);
    j.accessCode = code;
    const std::optional<Role> role = roleOf(code);
    j.role = role;
    setExcludedOk(*forms.DataModule6);
    j.applyRole(role);
    return role;
}

}  // namespace korvet::login
