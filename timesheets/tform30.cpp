/*
 * Shows each worker's payroll money of the month per nomenclature group in the grouped grid of
 * GroupedTimesheet, and exports it. This class supplies only the query, its month binding and the
 * export routine.
 */
#include "timesheets/tform30.h"

#include "data/datamodule.h"

namespace korvet {

TForm30::TForm30(Forms& forms, QWidget* parent)
    : GroupedTimesheet(forms, parent),
      H_Tabel(&forms.DataModule6->ADO_DB, timesheets::payrollSql()) {
    setWindowTitle(QStringLiteral("Общий табель ЗП (30)"));
    // The grouped setup is given s_nom (a hidden column), fio, the caption "ИТОГО:" and the two
    // money fields sum_all and sum_all_12.
    grid()->setup(
        {
            {QStringLiteral("fio"), QStringLiteral("Фамилия И.О."), {}, true, 260},
            {QStringLiteral("sum_all"), QStringLiteral("Сумма"), {}, true, 110},
            {QStringLiteral("s_nom"), QStringLiteral("Номенкл. гр."), {}, false, 0},
            {QStringLiteral("sum_all_12"), QStringLiteral("Сумма без РК"), {}, true, 110},
        },
        {QStringLiteral("s_nom"),
         QStringLiteral("fio"),
         QStringLiteral("ИТОГО:"),
         {QStringLiteral("sum_all"), QStringLiteral("sum_all_12")}});
    // As wide as its columns need (within the screen), the window with it.
    grid()->setMinimumHeight(420);
    buildLayout();
}

void TForm30::run(Form* from) {
    open(from);
}

void TForm30::bindMonth(Dataset& q, const timesheets::Month& m) {
    timesheets::bindPayrollQuery(q, m);
}

void TForm30::write(Dataset& q, SpreadsheetWriter& writer,
                    const timesheets::GroupedProgress& progress) {
    timesheets::writePayrollTimesheet(q, month(), writer, progress);
}

}  // namespace korvet
