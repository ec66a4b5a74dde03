#pragma once

#include <QString>
#include <QStringList>

#include "data/dataset.h"
#include "timesheets/month.h"

// The queries of the monthly timesheet windows and the binding of a month to them.
namespace korvet::timesheets {

// ---------------------------------------------------------------------------------------------
// The hours timesheet by shifts.

// Sets the month of a shift query H_Tabel_1 ... H_Tabel_3 (mnth, yea, date1, date2).
void bindShiftQuery(Dataset& q, const Month& m);

// ---------------------------------------------------------------------------------------------
// The piece-work and summary timesheets by people.

enum Variant {
    kPiece = 9,         // "Табель сделка"
    kMaintenance = 14,  // "Табель хоз. работ" -> "По людям"
    kAverage = 15,      // "Табель ср. сдельная" -> "По людям"
    kGeneral = 17,      // "Общий табель"
};

struct VariantInfo {
    QString caption;
    int nameWidth;
    bool nightColumn;  // the column " " (day or night work)
    bool hourPrice;    // the column "Час (р.)"
};
VariantInfo variantInfo(Variant v);

QStringList pieceSql();             // H_Tabel0
QStringList timePaidSql(int kind);  // H_Tabel7777, H_Tabel7778
QStringList generalSql();           // H_Tabel_all
QStringList variantSql(Variant v);

// The years of the hours rows, in order: each found as the first one after the one before
// through the index on (year, month), a few index probes instead of reading every row of every
// month of the history.
inline const QString kYearsSql = QStringLiteral(
    "with recursive y(year) as (select min(year) from accounts_dep.h_tabel union all select "
    "(select min(h.year) from accounts_dep.h_tabel h where h.year > y.year) from y where y.year "
    "is not null) select year from y where year is not null order by year");
extern const QString kPriceSql;         // "Сделка:"
extern const QString kPrice7Sql;        // "Хоз. работы:"
extern const QString kPrice8Sql;        // "Ср. сдел.:"
extern const QStringList kAllPriceSql;  // "Итого:"

// Sets the month of a variant query (i_month, i_year, the odd dates to the next month's first
// day, the even ones to the month's first day) and of the department totals.
void bindVariantQuery(Dataset& q, const Month& m);
void bindTotalQuery(Dataset& q, const Month& m);

// A month a timesheet cannot show: a sum of its money or hours is beyond what the timesheet's
// columns hold (a number typed far too large into one of the month's records; the server
// answers "numeric field overflow", SQLSTATE 22003). The message names the month.
class SumTooLarge : public DbError {
public:
    SumTooLarge(const Month& m, const DbError& cause);
};
QString sumTooLargeMessage(const Month& m);

// Opens a timesheet query bound to month m (any of this file's month queries). Throws
// SumTooLarge when the month's sums do not fit, with the query left closed; other errors as
// Dataset::open.
void openMonth(Dataset& q, const Month& m);

// ---------------------------------------------------------------------------------------------
// The timesheets by nomenclature groups (maintenance works 7777, average piece-rate work 7778).

struct NomenclatureVariant {
    QString caption;    // the window's caption
    QString kindTitle;  // heading of the first column of the export
};
NomenclatureVariant nomenclatureVariant(int kind);
// H_Tabel_7777, H_Tabel_7778 (bound like the variant queries).
QStringList nomenclatureSql(int kind);

// ---------------------------------------------------------------------------------------------
// The general payroll timesheet: each worker's money per nomenclature group in the month, with
// and without the р/к. The two kinds of money of a day are both counted, also when they are
// equal.
QStringList payrollSql();
// data1, data3: the month's first day; data2, data4: the next month's first day.
void bindPayrollQuery(Dataset& q, const Month& m);

}  // namespace korvet::timesheets
