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
    j.TabelMenu->menuAction()->setEnabled(role == Role::Administrator);
    setExcludedOk(*forms.DataModule6);

    switch (role.value_or(Role::Administrator)) {
        case Role::Analyst:
            for (QWidget* w : std::initializer_list<QWidget*>{
                     j.Button1, j.Button2, j.Button3, j.RadioButton1, j.RadioButton2,
                     j.RadioButton3, j.RadioButton4, j.CBox1, j.Button8, j.DateT})
                w->setEnabled(false);
            // Read-only, but the list can still be scrolled.
            j.DBGrid2->setLocked(true);
            j.ReferenceMenu->menuAction()->setEnabled(false);
            j.TabelMenu->menuAction()->setEnabled(false);
            break;
        case Role::Foreman:
            j.Button2->setEnabled(false);
            j.Button3->setEnabled(false);
            j.ReferenceMenu->menuAction()->setEnabled(false);
            j.TabelMenu->menuAction()->setEnabled(false);
            j.reportsAccess.detailedByWorkers = false;
            j.reportsAccess.byProducts = false;
            j.reportsAccess.byWorkers = false;
            j.reportsAccess.excel = false;
            break;
        case Role::Warehouse:
            j.Button1->setEnabled(false);
            j.Button2->setEnabled(false);
            j.Button3->setEnabled(false);
            j.reportsAccess.detailedByWorkers = false;
            j.reportsAccess.byProducts = false;
            j.reportsAccess.excel = false;
            j.reportsAccess.byWorkers = false;
            j.ReferenceMenu->menuAction()->setEnabled(false);
            j.TabelMenu->menuAction()->setEnabled(false);
            j.reportsAccess.productKind = 1;
            j.reportsAccess.productKindEnabled = false;
            break;
        case Role::Administrator:
            break;
    }
    return role;
}

}  // namespace korvet::login
