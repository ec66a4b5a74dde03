#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "reports/tform15.h"
#include "ui/grid.h"

namespace korvet {

class TDataModule6;
class Dataset;
class SpreadsheetWriter;

// The monthly timesheets: the month picker, the look of the day columns and cells, the
// statements of the timesheet queries, the rebuilds of a month's hours rows and the exports.
namespace timesheets {

// "Январь" ... "Декабрь".
extern const QStringList kMonthNames;
// The year the hours timesheet's year list starts with.
constexpr int kFirstYear = 2007;

// A month as the half-open range of its first day and the first day of the next month.
struct Month {
    int month = 1;  // 1 ... 12
    int year = 2000;
    QDate first() const { return QDate(year, month, 1); }
    QDate next() const { return first().addMonths(1); }
    int days() const { return first().daysInMonth(); }
};

// ---------------------------------------------------------------------------------------------
// Day columns and cells.

// How a day column of a month looks: beyond the month (its values unseen, its title silver),
// on a weekend (title and values red) or a working day.
enum class DayColumn { Working, Weekend, BeyondMonth };
// Day n (1 ... 31) of the month: weekends are the days with (n + W) mod 7 equal to 1 or 2, W
// the weekday of the month's first day counted from 1 for Sunday to 7 for Saturday.
DayColumn dayColumn(const Month& m, int day);
// The title colour of a day column (none: the standard text colour).
std::optional<QColor> dayTitleColor(DayColumn c);

inline const QColor kMoneyGreen = QColor(192, 220, 192);
inline const QColor kTotalShade = QColor(225, 228, 255);
inline const QColor kSilver = QColor(192, 192, 192);

// How a cell of the hours timesheet with `value` hours is drawn in a column of kind c: 0 silver
// (red on a weekend), 8 bold, above 8 bold on money green, 1 ... 7 as the column; a column
// beyond the month never shows its value. `background` is the grid's own background colour.
std::optional<CellStyle> hoursCellStyle(DayColumn c, qlonglong value, const QColor& background);

// "d<n>" -> n for the day fields d1 ... d31, else 0.
int dayOfField(const QString& field);

// ---------------------------------------------------------------------------------------------
// The hours timesheet by shifts.

// The printed timesheet's query (owned by the layout TForm15).
using korvet::kHTabelSql;
// The rebuild's day query (parameter data).
inline const QString kShiftDaySql = QStringLiteral(
    " select smena, w_id, sum(time) as tim from accounts_dep.smena where data=:data group by "
    "smena,w_id;");
// Sets the month of a shift query H_Tabel_1 ... H_Tabel_3 (mnth, yea, date1, date2).
void bindShiftQuery(Dataset& q, const Month& m);
// The printed timesheet's period: "Март 2024 г.".
QString periodLabel(const Month& m);

// ---------------------------------------------------------------------------------------------
// The rebuilds. Each runs in one transaction: an error leaves the month as it was. `progress`
// is told (step, steps) after each step.
using Progress = std::function<void(int step, int steps)>;

// The production hours rows (smena > 0) of the month: one row per worker and shift code (4
// included) with records in the month, each day the sum of that day's hours, empty on days
// without records. Maintenance rows stay.
QString shiftRowsDeleteSql(const Month& m);
QString shiftRowsInsertSql(const Month& m);
void rebuildShiftHours(TDataModule6& dm, const Month& m, const Progress& progress = {});

// The time-paid hours rows (smena 0) of the month: one row per worker, kind of work, night flag
// and nomenclature group with time-paid records in the month, each day the sum of that day's
// hours. Production rows stay.
QString timePaidRowsDeleteSql(const Month& m);
QString timePaidRowsInsertSql(const Month& m);
void rebuildTimePaidHours(TDataModule6& dm, const Month& m, const Progress& progress = {});

// ---------------------------------------------------------------------------------------------
// The piece-work and summary timesheets.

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

inline const QString kYearsSql =
    QStringLiteral("select distinct ht.year from accounts_dep.h_tabel ht order by year");
extern const QString kPriceSql;         // "Сделка:"
extern const QString kPrice7Sql;        // "Хоз. работы:"
extern const QString kPrice8Sql;        // "Ср. сдел.:"
extern const QStringList kAllPriceSql;  // "Итого:"

// The years of the year list: those of the hours rows, and `today`'s year when it has none yet.
QList<int> yearList(const QList<int>& tableYears, int todayYear);

// Sets the month of a variant query (i_month, i_year, the odd dates to the next month's first
// day, the even ones to the month's first day) and of the department totals.
void bindVariantQuery(Dataset& q, const Month& m);
void bindTotalQuery(Dataset& q, const Month& m);

// ---------------------------------------------------------------------------------------------
// Exports. `rowDone(written, total)` runs after each written row.
using RowDone = std::function<void(int written, int total)>;

// The hours timesheet: H_Tabel of the month (already open) into sheet 1. False when the
// workbook could not be started (the user has been told).
bool writeShiftTimesheet(Dataset& hTabel, const Month& m, SpreadsheetWriter& writer,
                         const RowDone& rowDone = {});
// A piece-work or summary timesheet: the variant query's rows (already open).
bool writeVariantTimesheet(Dataset& q, Variant v, const Month& m, SpreadsheetWriter& writer,
                           const RowDone& rowDone = {});

// The caption of the export button while it writes: "Excel (k из N)".
QString exportCaption(int written, int total);

// ---------------------------------------------------------------------------------------------
// The timesheets by nomenclature groups (maintenance works 7777, average piece-rate work 7778).

struct NomenclatureVariant {
    QString caption;    // the window's caption
    QString kindTitle;  // heading of the first column of the export
};
NomenclatureVariant nomenclatureVariant(int kind);
// H_Tabel_7777, H_Tabel_7778.
QStringList nomenclatureSql(int kind);

// `rowDone(written)` runs after each record with the number of sheet rows written below row 2.
using SheetRowsDone = std::function<void(int written)>;
// The caption of the export button of the grouped timesheets: "Excel (k из ...)".
QString groupedExportCaption(int written);

// The export's columns: the group (and the kind's title), the name, day or night work, the days
// 1 ... 31, the month's hours, money and money per hour; the group totals and the grand total
// stand under "Итого (р.)".
constexpr int kNomDayColumn = 4;  // day 1
constexpr int kNomHoursColumn = 35;
constexpr int kNomMoneyColumn = 36;
constexpr int kNomHourPriceColumn = 37;
// A timesheet by nomenclature groups: the query's rows (already open) grouped by id_nom, each
// group with its total f_price_nom, and the grand total of the groups' totals.
bool writeNomenclatureTimesheet(Dataset& q, int kind, const Month& m, SpreadsheetWriter& writer,
                                const SheetRowsDone& rowDone = {});

// ---------------------------------------------------------------------------------------------
// The general payroll timesheet: each worker's money per nomenclature group in the month, with
// and without the р/к. The two kinds of money of a day are both counted, also when they are
// equal.
extern const QStringList kPayrollSql;
// data1, data3: the month's first day; data2, data4: the next month's first day.
void bindPayrollQuery(Dataset& q, const Month& m);
// Rows grouped by id_nom with the group sums of sum_all and sum_all_12 (the rounded row values
// added) and the grand sums.
bool writePayrollTimesheet(Dataset& q, const Month& m, SpreadsheetWriter& writer,
                           const SheetRowsDone& rowDone = {});

}  // namespace timesheets
}  // namespace korvet
